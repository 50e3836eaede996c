# The programs of the suite as CMake itself reads their declarations
# (add_program in apps/*/CMakeLists.txt), with the build's own parse of them
# (cmake/Programs.cmake): NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a line,
# SOURCES blank-separated. Needs no build:
#   cmake -P tools/programs.cmake
cmake_minimum_required(VERSION 3.18)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${root}/cmake/Programs.cmake)

# Here a folder's file only declares its programs: what else it calls does
# nothing. A command not named here stops the list with CMake's own error,
# so the list never quietly differs from the build's.
foreach(command IN ITEMS add_library add_executable add_dependencies add_custom_target
                         add_test add_unit_test install suite_cp1251
                         set_target_properties set_tests_properties
                         target_compile_definitions target_compile_options
                         target_include_directories target_link_libraries
                         target_link_options target_sources)
  cmake_language(EVAL CODE "function(${command})\nendfunction()")
endforeach()

set(programs "")
function(add_program NAME)
  suite_program_arguments(P ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_LIST_DIR} NAME)
  string(REPLACE ";" " " sources "${P_SOURCES}")
  set(programs "${programs}${NAME}|${folder}|${P_TITLE}|${P_DESCRIPTION}|${sources}\n"
      PARENT_SCOPE)
endfunction()

file(GLOB lists ${root}/apps/*/CMakeLists.txt)
list(SORT lists)
foreach(list IN LISTS lists)
  include(${list})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${programs}")
