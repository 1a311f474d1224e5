# SPDX-License-Identifier: MIT
# Run-time checking builds, added to every target through cogen_flags.
#
#   -DCOGEN_SANITIZE=ON   AddressSanitizer (with LeakSanitizer) and
#                         UndefinedBehaviorSanitizer on the library, the
#                         program and the tests; the first report ends the
#                         program with a failure (-fno-sanitize-recover=all).
#   -DCOGEN_SANITIZE=thread  ThreadSanitizer instead (it cannot be combined
#                         with AddressSanitizer); TSAN_OPTIONS=halt_on_error=1
#                         ends the program at the first report.
#   -DCOGEN_FUZZ=ON       the libFuzzer targets in fuzz/ (Clang with its
#                         compiler-rt only); implies COGEN_SANITIZE and adds
#                         coverage instrumentation to every target.
#
# The bit-exact floating-point flags of cogen_flags stay as they are: the
# sanitizers only add checks, so the test suite's exact comparisons of
# printed results hold in these builds too.
set(COGEN_SANITIZE OFF CACHE STRING
  "Build with sanitizers: ON (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer), thread (ThreadSanitizer) or OFF")
set_property(CACHE COGEN_SANITIZE PROPERTY STRINGS OFF ON thread)
option(COGEN_FUZZ "Build the libFuzzer targets (needs Clang and its compiler-rt; implies COGEN_SANITIZE)" OFF)

if(COGEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "COGEN_FUZZ needs Clang (e.g. -DCMAKE_CXX_COMPILER=clang++-14), not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  target_compile_options(cogen_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(COGEN_SANITIZE OR COGEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "COGEN_SANITIZE needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
  endif()
  # float-cast-overflow is not part of GCC's "undefined" group. Floating-point
  # division by zero is left out on purpose: IEEE 754 defines it and the
  # property equations take any double (1 / 0 is inf, not a fault).
  set(COGEN_SANITIZERS address,undefined,float-cast-overflow)
  set(recover -fno-sanitize-recover=all)
  if(COGEN_SANITIZE STREQUAL "thread")
    if(COGEN_FUZZ)
      message(FATAL_ERROR "COGEN_FUZZ needs COGEN_SANITIZE=ON, not thread")
    endif()
    set(COGEN_SANITIZERS thread)
    set(recover)
  endif()
  # The sanitizer runtimes need a dynamically linked program: a build that
  # offers a static cogen (COGEN_STATIC) gets the dynamic one here.
  set(COGEN_STATIC OFF CACHE BOOL "Link the cogen executable statically" FORCE)
  target_compile_options(cogen_flags INTERFACE
    -fsanitize=${COGEN_SANITIZERS} ${recover} -fno-omit-frame-pointer -g)
  target_link_options(cogen_flags INTERFACE -fsanitize=${COGEN_SANITIZERS} ${recover})
endif()
