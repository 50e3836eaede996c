# The functions every folder of the suite builds with.

# The programs' narrow literals hold Windows-1251 bytes, as on the console
# they were written for: every letter is one char. The sources stay UTF-8.
#
# suite_cp1251(TARGET) gives a target such literals. g++ converts by itself
# (-fexec-charset) and MSVC by its charset options. Any other compiler
# (clang) keeps a literal's bytes as they stand in the source, so the
# target's sources, and every header beside them, are converted to
# Windows-1251 with iconv into ${CMAKE_BINARY_DIR}/cp1251/ and compiled
# from there. A "#line" at the top of each copy names the original file, so
# diagnostics and debug information point at the source a learner reads;
# the copies are made again whenever an original changes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(SUITE_CHARSET_MODE gnu)
  set(SUITE_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=CP1251)
elseif(MSVC)
  set(SUITE_CHARSET_MODE msvc)
  set(SUITE_CHARSET_FLAGS /source-charset:utf-8 /execution-charset:windows-1251)
else()
  set(SUITE_CHARSET_MODE convert)
  set(SUITE_CHARSET_FLAGS -Wno-invalid-source-encoding)
  find_program(SUITE_ICONV iconv)
  if(NOT SUITE_ICONV)
    message(FATAL_ERROR
      "Building with ${CMAKE_CXX_COMPILER_ID} needs iconv, to convert the UTF-8 "
      "sources to Windows-1251 (Debian/Ubuntu: it comes with libc-bin).")
  endif()
endif()
set(SUITE_CP1251_DIR ${CMAKE_BINARY_DIR}/cp1251)

# Writes the Windows-1251 copy of FILE (UTF-8) to COPY, only when it changed.
function(suite_cp1251_copy file copy)
  execute_process(COMMAND ${SUITE_ICONV} -f UTF-8 -t CP1251 ${file}
                  OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file} has text that Windows-1251 cannot hold: ${error}")
  endif()
  set(text "#line 1 \"${file}\"\n${text}")
  set(old "")
  if(EXISTS ${copy})
    file(READ ${copy} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${copy} "${text}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
endfunction()

# The path of FILE's copy under SUITE_CP1251_DIR, by its place in the tree.
function(suite_cp1251_path file out)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${file})
  set(${out} ${SUITE_CP1251_DIR}/${relative} PARENT_SCOPE)
endfunction()

function(suite_cp1251 target)
  target_compile_options(${target} PRIVATE ${SUITE_CHARSET_FLAGS})
  if(NOT SUITE_CHARSET_MODE STREQUAL "convert")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(converted)
  foreach(source IN LISTS sources)
    get_filename_component(file ${source} ABSOLUTE BASE_DIR ${source_dir})
    string(FIND "${file}" "${CMAKE_BINARY_DIR}/" in_build)
    if(NOT in_build EQUAL 0 AND source MATCHES "\\.(c|cc|cpp|cxx)$")
      suite_cp1251_path(${file} copy)
      suite_cp1251_copy(${file} ${copy})
      # A header included by its plain name is found beside the copy.
      get_filename_component(dir ${file} DIRECTORY)
      file(GLOB headers ${dir}/*.h)
      foreach(header IN LISTS headers)
        suite_cp1251_path(${header} header_copy)
        suite_cp1251_copy(${header} ${header_copy})
      endforeach()
      list(APPEND converted ${copy})
    else()
      list(APPEND converted ${source})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${converted})
endfunction()

# A compiler that cannot give one byte per letter stops the build here.
set(SUITE_CHARSET_PROBE ${CMAKE_BINARY_DIR}/CMakeFiles/cp1251_probe)
file(WRITE ${SUITE_CHARSET_PROBE}/probe.cpp [=[
static_assert(sizeof("Я") == 2 && static_cast<unsigned char>("Я"[0]) == 0xDF, "");
static_assert(sizeof("Край") == 5, "");
int main() { return 0; }
]=])
set(probe_source ${SUITE_CHARSET_PROBE}/probe.cpp)
if(SUITE_CHARSET_MODE STREQUAL "convert")
  set(SUITE_ICONV_FOR_PROBE ${SUITE_ICONV})
  set(probe_source ${SUITE_CHARSET_PROBE}/probe_cp1251.cpp)
  execute_process(COMMAND ${SUITE_ICONV} -f UTF-8 -t CP1251 ${SUITE_CHARSET_PROBE}/probe.cpp
                  OUTPUT_FILE ${probe_source})
endif()
string(REPLACE ";" " " probe_flags "${SUITE_CHARSET_FLAGS}")
try_compile(SUITE_COMPILER_HAS_CP1251 ${SUITE_CHARSET_PROBE}/build
            SOURCES ${probe_source}
            COMPILE_DEFINITIONS ${probe_flags}
            CXX_STANDARD 17
            OUTPUT_VARIABLE probe_output)
if(NOT SUITE_COMPILER_HAS_CP1251)
  message(FATAL_ERROR
    "The compiler ${CMAKE_CXX_COMPILER} (${CMAKE_CXX_COMPILER_ID}) does not give "
    "Windows-1251 narrow literals, one byte per letter, from the UTF-8 sources. "
    "Use g++ built with iconv support, or clang with iconv installed "
    "(Debian/Ubuntu: apt-get install g++ or clang).\n${probe_output}")
endif()

# Every transcript case also runs under valgrind's memcheck where valgrind
# is installed and the build is not sanitized (the two do not mix).
find_program(SUITE_VALGRIND valgrind)
set(SUITE_MEMCHECK OFF)
if(SUITE_VALGRIND AND NOT SANITIZE AND NOT CMAKE_CROSSCOMPILING AND NOT SUITE_WEB)
  set(SUITE_MEMCHECK ON)
endif()

# suite_transcript_command(OUT): the words that run one transcript case,
# before its program, input and expected output: this build's runner, or for
# a cross build and the web build the native build's runner
# (SUITE_TRANSCRIPT_RUNNER) starting the program through the build's
# emulator (wine; node with the page's runtime); empty without a native
# runner.
function(suite_transcript_command out)
  if(NOT CMAKE_CROSSCOMPILING AND NOT SUITE_WEB)
    set(${out} transcript PARENT_SCOPE)
    return()
  endif()
  set(command)
  if(SUITE_TRANSCRIPT_RUNNER)
    set(command ${SUITE_TRANSCRIPT_RUNNER})
    foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
      list(APPEND command --wrapper ${word})
    endforeach()
  endif()
  set(${out} ${command} PARENT_SCOPE)
endfunction()

# add_program(NAME ...): the one declaration of a program, its manifest
# (cmake/Programs.cmake lists its parts). ./run's list, the indexes, tables
# and manual pages made in the build, the site and the checks over every
# program all come from it, through the build's manifest (programs.json,
# cmake/Manifest.cmake) or the properties below. Builds the program NAME on the terminal backend and its twin
# NAME_scripted on the scripted backend (tests only), and registers one
# transcript test for every transcripts/NAME/CASE.out beside this folder's
# CMakeLists.txt: NAME_scripted runs with CASE.in (if present) as its
# standard input and its whole output must equal CASE.out. KEEPS_MEMORY
# names a program that holds memory to its end on purpose, so the leak
# checker leaves it alone. With memcheck on, each case is registered a
# second time as NAME.CASE.memcheck. The programs are also listed in the
# global property SUITE_PROGRAMS, with SUITE_PROGRAM_<NAME>_DIR (this
# folder), SUITE_PROGRAM_<NAME>_KEEPS (0 or 1) and SUITE_PROGRAM_<NAME>_<PART>
# for every other part of the declaration (SOURCES among them), for what is
# made over every program (docs/, robustness/, the packages, the lessons
# edited to break in testing/faults/).
include(${CMAKE_CURRENT_LIST_DIR}/Programs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Manifest.cmake)
# Where the build puts the pages, indexes and manual pages it makes from the
# lessons (cmake/Docs.cmake).
set(SUITE_DOCS_DIR ${CMAKE_BINARY_DIR}/pages)
set(SUITE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
function(add_program NAME)
  suite_program_arguments(P)
  suite_program_check(${NAME} P ${CMAKE_CURRENT_SOURCE_DIR})
  if(SUITE_WEB AND P_LIBS)
    message(FATAL_ERROR "add_program(${NAME}) in ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt: "
            "LIBS ${P_LIBS} cannot be linked in the web build: the page compiles a program "
            "from its SOURCES alone, as a learner edits them. Name the library's sources in "
            "SOURCES instead (as deckdeal names cards.cpp).")
  endif()
  suite_program_manifest(${NAME} P ${CMAKE_CURRENT_SOURCE_DIR})
  if(SUITE_WEB)
    # Both are compiled by the site build (web/CMakeLists.txt), into SUITE_WEB_BIN.
    set(twin ${SUITE_WEB_BIN}/${NAME}_scripted.wasm)
  else()
    set(twin $<TARGET_FILE:${NAME}_scripted>)
    foreach(variant IN ITEMS ${SUITE_CONSOLE_BACKEND} script)
      if(NOT variant STREQUAL "script")
        set(target ${NAME})
      else()
        set(target ${NAME}_scripted)
      endif()
      add_executable(${target} ${P_SOURCES})
      suite_cp1251(${target})
      target_link_libraries(${target} PRIVATE console_common console_${variant} ${P_LIBS})
    endforeach()
    install(TARGETS ${NAME} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_PROGRAMS ${NAME})
  set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(P_KEEPS_MEMORY)
    set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_KEEPS 1)
  else()
    set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_KEEPS 0)
  endif()
  foreach(part IN LISTS SUITE_PROGRAM_FLAGS SUITE_PROGRAM_VALUES SUITE_PROGRAM_LISTS
                        SUITE_PROGRAM_TEXTS)
    set_property(GLOBAL PROPERTY SUITE_PROGRAM_${NAME}_${part} "${P_${part}}")
  endforeach()

  set(runner_flags)
  if(P_KEEPS_MEMORY)
    set(runner_flags --keeps-memory)
  endif()
  suite_transcript_command(runner)
  if(NOT runner)
    return()
  endif()
  file(GLOB cases CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/transcripts/${NAME}/*.out)
  foreach(expected IN LISTS cases)
    get_filename_component(case ${expected} NAME_WE)
    get_filename_component(dir ${expected} DIRECTORY)
    add_test(NAME ${NAME}.${case}
             COMMAND ${runner} ${runner_flags} ${twin} ${dir}/${case}.in ${expected}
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
if(SUITE_TESTS)
  file(WRITE ${CMAKE_BINARY_DIR}/suite_pch.cpp "// The precompiled GoogleTest header's own unit.\n")
  foreach(charset IN ITEMS cp1251 utf8)
    add_library(suite_gtest_pch_${charset} STATIC ${CMAKE_BINARY_DIR}/suite_pch.cpp)
    if(charset STREQUAL "utf8")
      target_compile_options(suite_gtest_pch_${charset} PRIVATE ${SUITE_TEST_OPTIONS})
    else()
      suite_cp1251(suite_gtest_pch_${charset})
      target_compile_options(suite_gtest_pch_${charset} PRIVATE ${SUITE_TEST_OPTIONS})
    endif()
    target_link_libraries(suite_gtest_pch_${charset} PUBLIC GTest::gtest)
    target_precompile_headers(suite_gtest_pch_${charset} PRIVATE <gtest/gtest.h> <string> <vector>)
  endforeach()
endif()

function(add_unit_test NAME)
  cmake_parse_arguments(T "UTF8" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${T_SOURCES})
  if(T_UTF8)
    target_precompile_headers(${NAME} REUSE_FROM suite_gtest_pch_utf8)
    target_compile_options(${NAME} PRIVATE ${SUITE_TEST_OPTIONS})
  else()
    target_precompile_headers(${NAME} REUSE_FROM suite_gtest_pch_cp1251)
    suite_cp1251(${NAME})
    target_compile_options(${NAME} PRIVATE ${SUITE_TEST_OPTIONS})
  endif()
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testing)  # test_helpers.h
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES LABELS unit TIMEOUT 300)
endfunction()
