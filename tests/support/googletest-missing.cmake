# SPDX-License-Identifier: MIT
# The one test registered when GoogleTest was not found at configure time: it
# fails and says what to install.
message(FATAL_ERROR "the unit tests were not built: GoogleTest is missing. "
  "Install the Debian package libgtest-dev (apt-get install libgtest-dev), "
  "then configure and build again.")
