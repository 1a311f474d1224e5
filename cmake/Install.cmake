# SPDX-License-Identifier: MIT
# cmake --install for cogen:
#
#   bin/cogen, bin/cogen-sweep                 the program and the sweep tool
#   bin/cogen-batch                            many cases from CSV in one run
#   lib/libquelmarh2o.a                        the IAPWS-IF97 property library
#   lib/libcogen_model.a                       the cogeneration model
#   include/cogen/                             their public headers (the lists
#                                              in h2o/ and model/CMakeLists.txt;
#                                              never those of h2o/internal/)
#   lib/cmake/Cogen/                           CMake package Cogen: targets
#                                              Cogen::quelmarh2o and
#                                              Cogen::cogen_model, version file
#   lib/pkgconfig/cogen.pc                     pkg-config package cogen
#   share/man/man1/cogen.1, cogen-sweep.1,
#   cogen-batch.1      the manual pages
#
# and, when the Python package is built (python/CMakeLists.txt):
#
#   lib/python3.X/dist-packages/cogen/         the Python package (under /usr:
#                                              lib/python3/dist-packages/cogen/)
#   bin/cogen-report, share/man/man1/cogen-report.1
#
# Each rule belongs to one install component, which is one Debian package
# (cmake/Package.cmake): tools (cogen), dev (libcogen-dev), python
# (python3-cogen).
#
# (lib/ is CMAKE_INSTALL_LIBDIR from GNUInstallDirs.) The installed tree is
# relocatable: the CMake package and cogen.pc find the prefix from their own
# location, so a prefix may be moved or staged with DESTDIR.
# On Debian the libraries, the CMake package and cogen.pc go into the
# multiarch directory lib/<triplet> under any prefix (GNUInstallDirs chooses
# it for /usr only); CMake and pkg-config look there, cross builds too.
if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE AND EXISTS /etc/debian_version)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries (lib)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(COGEN_INSTALL_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}/cogen")
set(COGEN_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Cogen")
set(COGEN_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

install(TARGETS cogen cogen-batch cogen-sweep RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)

# The public headers all go into include/cogen/, and a program includes them
# by that name, #include <cogen/Model.h>: the include directory of the
# exported targets and of cogen.pc is include/. They include each other by
# plain name, which finds the one beside. Only the listed ones: the internal
# headers stay in the source tree (.ci/steps/50-install checks both).
install(TARGETS quelmarh2o cogen_model EXPORT CogenTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
list(TRANSFORM QUELMAR_H2O_PUBLIC_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/h2o/" OUTPUT_VARIABLE h2o_headers)
list(TRANSFORM COGEN_MODEL_PUBLIC_HEADERS PREPEND "${PROJECT_SOURCE_DIR}/model/" OUTPUT_VARIABLE model_headers)
install(FILES ${h2o_headers} ${model_headers} DESTINATION "${COGEN_INSTALL_INCLUDEDIR}" COMPONENT dev)

# CMake package: find_package(Cogen CONFIG REQUIRED), then link
# Cogen::quelmarh2o (the property library) or Cogen::cogen_model (the model,
# which brings the library).
install(EXPORT CogenTargets NAMESPACE Cogen:: DESTINATION "${COGEN_INSTALL_CMAKEDIR}" COMPONENT dev)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/CogenConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/CogenConfig.cmake"
  INSTALL_DESTINATION "${COGEN_INSTALL_CMAKEDIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/CogenConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/CogenConfig.cmake" "${PROJECT_BINARY_DIR}/CogenConfigVersion.cmake"
  DESTINATION "${COGEN_INSTALL_CMAKEDIR}" COMPONENT dev)

# pkg-config package cogen. With relative install directories the prefix is
# found from the location of cogen.pc (${pcfiledir}); absolute ones are
# written as they are.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(COGEN_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(COGEN_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(COGEN_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH COGEN_PC_UP "/prefix/${COGEN_INSTALL_PKGCONFIGDIR}" "/prefix")
  string(REGEX REPLACE "/$" "" COGEN_PC_UP "${COGEN_PC_UP}")
  set(COGEN_PC_PREFIX "\${pcfiledir}/${COGEN_PC_UP}")
  set(COGEN_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(COGEN_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/cogen.pc.in" "${PROJECT_BINARY_DIR}/cogen.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/cogen.pc" DESTINATION "${COGEN_INSTALL_PKGCONFIGDIR}" COMPONENT dev)

install(FILES "${PROJECT_SOURCE_DIR}/man/cogen.1" "${PROJECT_SOURCE_DIR}/man/cogen-sweep.1"
  "${PROJECT_SOURCE_DIR}/man/cogen-batch.1"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tools)
