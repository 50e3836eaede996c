# Installation and the packages. Included at the end of the top-level
# CMakeLists.txt, when every program has been added.
set(CPACK_PACKAGE_NAME console-lessons)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Interactive console programs that teach C and C++ basics")

# A Windows build makes the Windows archive instead of the Debian package.
if(WIN32)
  include(${CMAKE_SOURCE_DIR}/packaging/windows/release.cmake)
  return()
endif()

# The Debian package: add_program installs the programs to bin; beside them go the sound files
# that they play (SOUNDS), a manual page per program (compressed, as Debian
# wants them), the program pages with their screenshots and an application
# menu entry per program that opens it in a terminal: the pages and manual
# pages as the build made them (cmake/Docs.cmake).
set(SUITE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/console-lessons)
set(SUITE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/console-lessons)
find_program(SUITE_GZIP gzip REQUIRED)
set(package_files)
# suite_gzip(SOURCE OUTPUT): OUTPUT made from SOURCE by gzip -9n (no name
# nor time stamp inside, so that the package builds the same every time).
function(suite_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${SUITE_GZIP} -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
endfunction()
set(staging ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${staging}/man ${staging}/applications)
get_property(suite_programs GLOBAL PROPERTY SUITE_PROGRAMS)
foreach(name IN LISTS suite_programs)
  get_property(dir GLOBAL PROPERTY SUITE_PROGRAM_${name}_DIR)
  get_property(sounds GLOBAL PROPERTY SUITE_PROGRAM_${name}_SOUNDS)
  foreach(sound IN LISTS sounds)
    install(FILES ${dir}/${sound} DESTINATION ${SUITE_DATA_DIR})
  endforeach()
  if(EXISTS ${SUITE_MAN_DIR}/${name}.1)
    suite_gzip(${SUITE_MAN_DIR}/${name}.1 ${staging}/man/${name}.1.gz)
    list(APPEND package_files ${staging}/man/${name}.1.gz)
    install(FILES ${staging}/man/${name}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  set(page ${SUITE_DOCS_DIR}/${name}.md)
  if(EXISTS ${page})
    install(FILES ${page} DESTINATION ${SUITE_DOC_DIR})
    # The page's heading, "# NAME: what it is", names the menu entry.
    file(STRINGS ${page} heading LIMIT_COUNT 1 REGEX "^# ")
    string(REGEX REPLACE "^# [^:]*: *" "" what "${heading}")
    set(DESKTOP_NAME "${name}: ${what}")
    set(DESKTOP_COMMENT "Console lesson: ${what}")
    set(DESKTOP_EXEC ${name})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/lesson.desktop.in
                   ${staging}/applications/console-lessons-${name}.desktop @ONLY)
    install(FILES ${staging}/applications/console-lessons-${name}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
  if(EXISTS ${SUITE_DOCS_DIR}/screenshots/${name}.png)
    install(FILES ${SUITE_DOCS_DIR}/screenshots/${name}.png
            DESTINATION ${SUITE_DOC_DIR}/screenshots)
  endif()
endforeach()
foreach(index IN ITEMS README.md README.bg.md)
  if(EXISTS ${SUITE_DOCS_DIR}/${index})
    install(FILES ${SUITE_DOCS_DIR}/${index} DESTINATION ${SUITE_DOC_DIR})
  endif()
endforeach()
suite_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog ${staging}/changelog.gz)
list(APPEND package_files ${staging}/changelog.gz)
install(FILES ${staging}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${SUITE_DOC_DIR})
add_custom_target(package_files ALL DEPENDS ${package_files})

# cpack -G DEB in the build folder makes the package.
set(CPACK_PACKAGE_CONTACT "Console Lessons Maintainers <maintainers@console-lessons.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/console-lessons/console-lessons)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
list(LENGTH suite_programs suite_program_count)
set(CPACK_PACKAGE_DESCRIPTION
    "${suite_program_count} small interactive console programs for the classroom: pointers,\n\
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

# The package checked as Debian checks it, where lintian is installed (the
# test command installs it); not for a sanitized build, which is never
# packaged, nor for a cross build, which this package does not hold.
find_program(SUITE_LINTIAN lintian)
if(SUITE_LINTIAN AND SUITE_TESTS AND NOT SANITIZE)
  add_test(NAME package.lintian
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/check_package.sh ${CMAKE_BINARY_DIR} ${SUITE_LINTIAN})
  set_tests_properties(package.lintian PROPERTIES LABELS package TIMEOUT 600)
endif()
