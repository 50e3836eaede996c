# The functions every folder of the suite builds with.
include(CheckCXXSourceCompiles)

# The programs' narrow literals hold Windows-1251 bytes, as on the console
# they were written for: every letter is one char.
set(SUITE_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=CP1251)
set(CMAKE_REQUIRED_FLAGS "-finput-charset=UTF-8 -fexec-charset=CP1251")
check_cxx_source_compiles([=[
static_assert(sizeof("Я") == 2 && static_cast<unsigned char>("Я"[0]) == 0xDF, "");
int main() { return 0; }
]=] SUITE_COMPILER_HAS_CP1251)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT SUITE_COMPILER_HAS_CP1251)
  message(FATAL_ERROR
    "The compiler ${CMAKE_CXX_COMPILER} cannot compile UTF-8 sources into "
    "Windows-1251 literals (-finput-charset=UTF-8 -fexec-charset=CP1251). "
    "Use g++ built with iconv support (Debian/Ubuntu: apt-get install g++).")
endif()

# Every transcript case also runs under valgrind's memcheck where valgrind
# is installed and the build is not sanitized (the two do not mix).
find_program(SUITE_VALGRIND valgrind)
set(SUITE_MEMCHECK OFF)
if(SUITE_VALGRIND AND NOT SANITIZE)
  set(SUITE_MEMCHECK ON)
endif()

# add_program(NAME SOURCES file... [DEFINES def...] [LIBS lib...] [KEEPS_MEMORY]
#             TITLE "short title" DESCRIPTION "what it does, in one line")
#
# The one declaration of a program: ./run's list, the program tables of
# README.md and docs/README.md (tools/programs.sh, checked by the test
# programs.tables) and the checks over every program all come from it.
# Builds the program NAME on the terminal backend and its twin NAME_scripted
# on the scripted backend (tests only), and registers one transcript test
# for every transcripts/NAME/CASE.out beside this folder's CMakeLists.txt:
# NAME_scripted runs with CASE.in (if present) as its standard input and its
# whole output must equal CASE.out. KEEPS_MEMORY names a program that holds
# memory to its end on purpose, so the leak checker leaves it alone. With
# memcheck on, each case is registered a second time as NAME.CASE.memcheck.
# The programs are also listed in the global property SUITE_PROGRAMS, with
# SUITE_PROGRAM_<NAME>_DIR (this folder) and SUITE_PROGRAM_<NAME>_KEEPS,
# for the checks that run over every program (robustness/).
function(add_program NAME)
  cmake_parse_arguments(P "KEEPS_MEMORY" "TITLE;DESCRIPTION" "SOURCES;DEFINES;LIBS" ${ARGN})
  if(NOT P_TITLE OR NOT P_DESCRIPTION)
    message(FATAL_ERROR "add_program(${NAME}): TITLE and DESCRIPTION are required")
  endif()
  foreach(variant IN ITEMS terminal script)
    if(variant STREQUAL "terminal")
      set(target ${NAME})
    else()
      set(target ${NAME}_scripted)
    endif()
    add_executable(${target} ${P_SOURCES})
    target_compile_definitions(${target} PRIVATE ${P_DEFINES})
    target_compile_options(${target} PRIVATE ${SUITE_CHARSET_FLAGS})
    target_link_libraries(${target} PRIVATE console_common console_${variant} ${P_LIBS})
  endforeach()
  install(TARGETS ${NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${NAME})
  set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(P_KEEPS_MEMORY)
    set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_KEEPS 1)
  else()
    set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_KEEPS 0)
  endif()

  set(runner_flags)
  if(P_KEEPS_MEMORY)
    set(runner_flags --keeps-memory)
  endif()
  file(GLOB cases CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/${NAME}/*.out)
  foreach(expected IN LISTS cases)
    get_filename_component(case ${expected} NAME_WE)
    get_filename_component(dir ${expected} DIRECTORY)
    add_test(NAME ${NAME}.${case}
             COMMAND transcript ${runner_flags} $<TARGET_FILE:${NAME}_scripted>
                     ${dir}/${case}.in ${expected}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${NAME}.${case} PROPERTIES LABELS transcript TIMEOUT 60)
    if(SUITE_MEMCHECK)
      add_test(NAME ${NAME}.${case}.memcheck
               COMMAND transcript --valgrind ${SUITE_VALGRIND} ${runner_flags}
                       $<TARGET_FILE:${NAME}_scripted> ${dir}/${case}.in ${expected}
               WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${NAME}.${case}.memcheck PROPERTIES LABELS memcheck TIMEOUT 120)
    endif()
  endforeach()
endfunction()

# add_unit_test(NAME SOURCES file... [LIBS lib...] [UTF8]): a GoogleTest
# binary, compiled like the programs so that its literals match theirs;
# UTF8 keeps its literals UTF-8 instead, for tests that compare what a
# terminal shows.
#
# The test binaries themselves are compiled without sanitizers and without
# debug information, and share one precompiled GoogleTest header: the code
# under test (the libraries they link) keeps its instrumentation, and the
# tests build in a fraction of the time on a small machine.
set(SUITE_TEST_OPTIONS -g0)
if(SANITIZE)
  list(APPEND SUITE_TEST_OPTIONS -fno-sanitize=all)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/suite_pch.cpp "// The precompiled GoogleTest header's own unit.\n")
foreach(charset IN ITEMS cp1251 utf8)
  add_library(suite_gtest_pch_${charset} STATIC ${CMAKE_BINARY_DIR}/suite_pch.cpp)
  if(charset STREQUAL "utf8")
    target_compile_options(suite_gtest_pch_${charset} PRIVATE ${SUITE_TEST_OPTIONS})
  else()
    target_compile_options(suite_gtest_pch_${charset} PRIVATE ${SUITE_CHARSET_FLAGS} ${SUITE_TEST_OPTIONS})
  endif()
  target_link_libraries(suite_gtest_pch_${charset} PUBLIC GTest::gtest)
  target_precompile_headers(suite_gtest_pch_${charset} PRIVATE <gtest/gtest.h> <string> <vector>)
endforeach()

function(add_unit_test NAME)
  cmake_parse_arguments(T "UTF8" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_UTF8)
    target_precompile_headers(${NAME} REUSE_FROM suite_gtest_pch_utf8)
    target_compile_options(${NAME} PRIVATE ${SUITE_TEST_OPTIONS})
  else()
    target_precompile_headers(${NAME} REUSE_FROM suite_gtest_pch_cp1251)
    target_compile_options(${NAME} PRIVATE ${SUITE_CHARSET_FLAGS} ${SUITE_TEST_OPTIONS})
  endif()
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testing)  # test_helpers.h
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES LABELS unit TIMEOUT 300)
endfunction()
