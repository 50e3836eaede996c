# Installation and the Debian package. Included at the end of the
# top-level CMakeLists.txt, when every program has been added.

# add_program installs the programs to bin; beside them go the sound file
# that fifolifo plays and a manual page per program.
set(SUITE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/console-lessons)
if(EXISTS ${CMAKE_SOURCE_DIR}/apps/fifolifo/start.wav)
  install(FILES ${CMAKE_SOURCE_DIR}/apps/fifolifo/start.wav DESTINATION ${SUITE_DATA_DIR})
endif()
get_property(suite_programs GLOBAL PROPERTY SUITE_PROGRAMS)
foreach(name IN LISTS suite_programs)
  if(EXISTS ${CMAKE_SOURCE_DIR}/man/${name}.1)
    install(FILES ${CMAKE_SOURCE_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# cpack -G DEB in the build folder makes the package.
set(CPACK_PACKAGE_NAME console-lessons)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Console lessons team <console-lessons@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Interactive console programs that teach C and C++ basics")
set(CPACK_PACKAGE_DESCRIPTION
    "Twenty-one small interactive console programs for the classroom: pointers,\n\
arrays, strings, records, objects, memory obtained at run time, sequence\n\
containers and sorting, with colours, tones and Cyrillic text in any terminal.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY console-lessons)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link with, sound (libasound2) among them, as
# dpkg-shlibdeps finds them; without it (no dpkg-dev), named here.
find_program(SUITE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SUITE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libasound2, libc6, libgcc-s1, libstdc++6")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
