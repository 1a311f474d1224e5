# SPDX-License-Identifier: MIT
# cmake --build build --target package: Debian 12 packages, written by
# CPack's DEB generator into build/, one per install component
# (cmake/Install.cmake, python/CMakeLists.txt):
#
#   cogen_VERSION-REV_ARCH.deb          component tools: cogen, cogen-batch,
#                                       cogen-sweep and their manual pages
#   libcogen-dev_VERSION-REV_ARCH.deb   component dev: the static libraries,
#                                       the public headers, the CMake package
#                                       and the pkg-config file
#   python3-cogen_VERSION-REV_ARCH.deb  component python: the Python package,
#                                       cogen-report and its manual page
#                                       (when the Python package is built)
#
# docs/packaging.md says why CPack and what each package holds. What dh_*
# would do is done here: the manual pages are compressed
# (cmake/PackageStage.cmake), each package has /usr/share/doc/PACKAGE/
# copyright and changelog.Debian.gz (made from CHANGELOG.md below), files
# are stripped, the Python package is byte-compiled on installation and
# cleaned on removal (cmake/debian/python3-cogen/).

set(COGEN_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the packages (VERSION-REVISION)")
set(COGEN_PACKAGE_MAINTAINER "cogen maintainers <maintainers@cogen.invalid>" CACHE STRING
  "Maintainer field and changelog signature of the Debian packages: set it to whoever builds and distributes them")
set(COGEN_PACKAGE_DISTRIBUTION bookworm CACHE STRING "Distribution of the Debian changelog entries")

# --- changelog.Debian.gz from CHANGELOG.md ---------------------------------
# Every "## X.Y.Z (YYYY-MM-DD)" heading is an entry X.Y.Z-REVISION of that
# day, its "- " items are the entry's "  * " items. The newest entry must be
# VERSION: one version, in one place, and a changelog that says what it is.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changelog_lines)
set(debian_changelog "")
set(newest "")
set(entry_open FALSE)
macro(cogen_close_entry)
  if(entry_open)
    string(APPEND debian_changelog "\n -- ${COGEN_PACKAGE_MAINTAINER}  ${entry_date}\n")
  endif()
endmacro()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    set(entry_version "${CMAKE_MATCH_1}")
    set(day "${CMAKE_MATCH_2}")
    cogen_close_entry()
    if(newest STREQUAL "")
      set(newest "${entry_version}")
    else()
      string(APPEND debian_changelog "\n")
    endif()
    execute_process(COMMAND date -u -R -d "${day}" OUTPUT_VARIABLE entry_date
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "CHANGELOG.md: ${day} of version ${entry_version} is not a date")
    endif()
    string(APPEND debian_changelog
      "cogen (${entry_version}-${COGEN_DEBIAN_REVISION}) ${COGEN_PACKAGE_DISTRIBUTION}; urgency=medium\n\n")
    set(entry_open TRUE)
  elseif(entry_open AND line MATCHES "^- (.*)$")
    string(APPEND debian_changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND line MATCHES "^  +(.*)$")
    string(APPEND debian_changelog "    ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND NOT line STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md: under a version, only \"- \" items and their indented lines: '${line}'")
  endif()
endforeach()
cogen_close_entry()
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is '${newest}', but VERSION is ${PROJECT_VERSION}: "
    "add a \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" entry that says what it changed")
endif()
set(package_doc "${PROJECT_BINARY_DIR}/package-doc")
file(MAKE_DIRECTORY "${package_doc}")
file(WRITE "${package_doc}/changelog.Debian" "${debian_changelog}")
# gzip -n: no name and time stamp, the same bytes on every build.
execute_process(COMMAND gzip -9 -n -c "${package_doc}/changelog.Debian"
  OUTPUT_FILE "${package_doc}/changelog.Debian.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of changelog.Debian failed")
endif()

# --- the packages --------------------------------------------------------
set(components tools dev)
if(TARGET cogen_python)
  list(APPEND components python)
endif()
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cogen)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libcogen-dev)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-cogen)

# Each package's /usr/share/doc/PACKAGE/ and lintian overrides (with their
# reasons beside them, in cmake/debian/PACKAGE.lintian-overrides): in the
# packages only, not in a plain cmake --install.
foreach(component IN LISTS components)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${package_doc}/changelog.Debian.gz"
    DESTINATION "share/doc/${package}" COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/${package}.lintian-overrides"
    DESTINATION share/lintian/overrides RENAME "${package}" COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cogen)
set(CPACK_PACKAGE_VENDOR "cogen developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${COGEN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "${COGEN_DEBIAN_REVISION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COGEN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE cogen)
# Depends from the ELF files (dpkg-shlibdeps), as dh_shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageStage.cmake")
# The packages go into the build directory, CPack's scratch space beside them.
set(CPACK_OUTPUT_FILE_PREFIX "${PROJECT_BINARY_DIR}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/_CPack_Packages_root")

set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
# The sweep's plots need gnuplot without a display: gnuplot-nox (gnuplot,
# which brings gnuplot-qt with Qt, GTK and Wayland, also does).
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
# CPack strips the last line of a description: a description that ends in
# a verbatim (indented) line ends with a line end, which it drops instead.
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
"steam turbine with one extraction: cogeneration coefficients
cogen computes two coefficients of a steam turbine with one extraction
(combined heat and power): a, the work lost by the condensing part of the
turbine per unit of heat delivered by the extracted steam, and b, that heat
per unit of work of the whole expansion. Every property of water and steam
comes from the project's own IAPWS-IF97 library, built from correctly
rounded arithmetic, so a result is the same to the last bit everywhere.

This package holds the programs and their manual pages:
 cogen        one case from the command line
 cogen-batch  many cases from a CSV file, over all CPUs
 cogen-sweep  a and b over the extraction temperatures, as CSV or a plot
")

set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
"IAPWS-IF97 steam properties and cogeneration model (development files)
The C++17 libraries of cogen: quelmarh2o, the IAPWS-IF97 water and steam
properties (regions 1 to 5, the saturation line, backward equations), and
cogen_model, the steam turbine with one extraction with its one entry point.
Results are the same to the last bit on every machine.

This package holds the static libraries, their public headers, the CMake
package Cogen (targets Cogen::quelmarh2o and Cogen::cogen_model) and the
pkg-config file cogen.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The extension is built for this python3 only (its ABI tag is in its name).
# Without the Python package (no pybind11, a sanitizer build) there is no
# python3-cogen, and nothing to depend on.
get_property(python_version GLOBAL PROPERTY COGEN_PYTHON_VERSION)
if(TARGET cogen_python AND python_version MATCHES "^[0-9]+\\.[0-9]+")
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+).*" "\\1;\\2" python_version "${python_version}")
  list(GET python_version 0 python_major)
  list(GET python_version 1 python_minor)
  math(EXPR next_minor "${python_minor} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${python_major}.${python_minor}~), python3 (<< ${python_major}.${next_minor}), python3-numpy, python3-matplotlib")
endif()
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/cmake/debian/python3-cogen/postinst;${PROJECT_SOURCE_DIR}/cmake/debian/python3-cogen/prerm")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
"steam turbine with one extraction and IAPWS-IF97 steam tables (Python 3)
The Python 3 package cogen computes a steam turbine with one extraction
(combined heat and power) for one case or for arrays of cases (numpy
arrays, pandas columns), with the same bits as the cogen program, and
offers the IAPWS-IF97 steam tables in SI units (cogen.h2o).

This package also holds cogen-report, which prints the states of a case as
a table (text, CSV or JSON) and draws the expansion in an h-s and a T-s
diagram, with its manual page.")

include(CPack)
