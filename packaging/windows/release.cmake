# The Windows release: one ZIP archive that a learner downloads, unpacks and
# runs. In the Windows build folder,
#   cmake --build build-windows --target package    (or: cpack -G ZIP)
# makes console-lessons-VERSION-windows-x86_64.zip, one folder of that name
# holding the stripped programs, start.wav beside fifolifo.exe (a program
# double-clicked starts in its own folder, where fifolifo looks for it),
# README.txt (English and Bulgarian), copyright.txt and the program pages
# with their screenshots in docs/, as the build made them (cmake/Docs.cmake).
#
# These files are the install component "release", which only the archive
# installs: a plain `cmake --install` of this build gives bin/ as it is.
get_property(suite_programs GLOBAL PROPERTY SUITE_PROGRAMS)
set(release_files)  # the archive's files, for its check
foreach(name IN LISTS suite_programs)
  install(TARGETS ${name} RUNTIME DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
  list(APPEND release_files ${name}.exe docs/${name}.md docs/screenshots/${name}.png)
  install(FILES ${SUITE_DOCS_DIR}/${name}.md
          DESTINATION docs COMPONENT release EXCLUDE_FROM_ALL OPTIONAL)
  install(FILES ${SUITE_DOCS_DIR}/screenshots/${name}.png
          DESTINATION docs/screenshots COMPONENT release EXCLUDE_FROM_ALL OPTIONAL)
  # Its sound files beside it, where a program double-clicked looks.
  get_property(dir GLOBAL PROPERTY SUITE_PROGRAM_${name}_DIR)
  get_property(sounds GLOBAL PROPERTY SUITE_PROGRAM_${name}_SOUNDS)
  foreach(sound IN LISTS sounds)
    install(FILES ${dir}/${sound} DESTINATION . COMPONENT release EXCLUDE_FROM_ALL)
    list(APPEND release_files ${sound})
  endforeach()
endforeach()
install(FILES ${SUITE_DOCS_DIR}/README.md ${SUITE_DOCS_DIR}/README.bg.md
        DESTINATION docs COMPONENT release EXCLUDE_FROM_ALL OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt
        COMPONENT release EXCLUDE_FROM_ALL)
list(APPEND release_files README.txt copyright.txt docs/README.md docs/README.bg.md)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(release_arch x86_64)
else()
  set(release_arch x86)
endif()
set(release_name console-lessons-${CPACK_PACKAGE_VERSION}-windows-${release_arch})
set(CPACK_PACKAGE_FILE_NAME ${release_name})

# README.txt as Notepad reads it best: lines ending in CR LF, UTF-8 marked
# by its byte order mark.
set(readme ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
file(READ ${readme} text)
list(LENGTH suite_programs suite_program_count)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${CMAKE_BINARY_DIR}/release/README.txt "${bom}${text}")
install(FILES ${CMAKE_BINARY_DIR}/release/README.txt DESTINATION . COMPONENT release
        EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_VENDOR "The console lessons authors")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};release;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)

# The archive as a learner meets it: made, unpacked into a fresh folder, its
# list of files checked and two programs run from there under Wine.
if(SUITE_WINE)
  get_property(fifolifo_dir GLOBAL PROPERTY SUITE_PROGRAM_fifolifo_DIR)
  get_property(markbook2_dir GLOBAL PROPERTY SUITE_PROGRAM_markbook2_DIR)
  if(fifolifo_dir AND markbook2_dir)
    list(SORT release_files)
    string(REPLACE ";" "\n" listing "${release_files}")
    file(WRITE ${CMAKE_BINARY_DIR}/release/files.txt "${listing}\n")
    add_test(NAME release.archive
             COMMAND ${CMAKE_SOURCE_DIR}/packaging/windows/check_archive.sh
                     ${CMAKE_BINARY_DIR} ${SUITE_WINE} ${release_name}
                     ${CMAKE_BINARY_DIR}/release/files.txt
                     ${fifolifo_dir}/transcripts/fifolifo/several_lines
                     ${markbook2_dir}/transcripts/markbook2/ten_students)
    set_tests_properties(release.archive PROPERTIES LABELS package TIMEOUT 300)
  endif()
endif()
