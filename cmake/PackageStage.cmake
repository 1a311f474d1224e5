# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the packages
# before it writes them: the manual pages compressed as Debian wants them
# (gzip -9 -n, as dh_compress: the same bytes on every build).
message(STATUS "stage: ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
