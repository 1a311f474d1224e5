# SPDX-License-Identifier: MIT
# The one test registered when MPFR was not found at configure time: it fails
# and says what to install.
message(FATAL_ERROR "the tests of the powers and the logarithm were not built: MPFR is missing. "
  "Install the Debian package libmpfr-dev (apt-get install libmpfr-dev), "
  "then configure and build again.")
