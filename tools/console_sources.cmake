# The console layer's sources for the page's programs (wasm32-wasi), as
# console/CMakeLists.txt declares its libraries for that platform, read by
# CMake itself: LIBRARY|SOURCES, one a line, SOURCES blank-separated and
# relative to console/. The site build compiles these (web/compile/). Needs
# no build:
#   cmake -P tools/console_sources.cmake
cmake_minimum_required(VERSION 3.18)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The platform as a configure of the web build sees it (SUITE_WEB), with
# none of the tests; every command but add_library does nothing here, and
# a command not named here stops the list with CMake's own error.
set(SUITE_WEB ON)
set(SUITE_CONSOLE_BACKEND web)
set(SUITE_TESTS OFF)
set(CMAKE_CURRENT_SOURCE_DIR ${root}/console)
foreach(command IN ITEMS add_custom_command add_custom_target add_executable add_dependencies add_test add_unit_test find_package
                         install option set_property set_target_properties set_tests_properties
                         suite_cp1251 suite_transcript_command target_compile_definitions
                         target_compile_options target_include_directories
                         target_link_libraries target_link_options)
  cmake_language(EVAL CODE "function(${command})\nendfunction()")
endforeach()

set(libraries "")
function(add_library name)
  cmake_parse_arguments(L "STATIC;OBJECT;INTERFACE" "" "" ${ARGN})
  if(L_INTERFACE)
    return()
  endif()
  string(REPLACE ";" " " sources "${L_UNPARSED_ARGUMENTS}")
  set(libraries "${libraries}${name}|${sources}\n" PARENT_SCOPE)
endfunction()

include(${root}/console/CMakeLists.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${libraries}")
