# The check of the rooms (console/rooms.cmake) on a small layer of the same
# shape, written here into FIXTURE: one file of each kind of crossing, and
# beside them the includes that the map allows; the check must fail and
# name exactly the crossings.
#   cmake -DFIXTURE=folder -P console/testing/rooms_test.cmake
cmake_minimum_required(VERSION 3.16)
file(REMOVE_RECURSE "${FIXTURE}")
function(put path)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(WRITE "${FIXTURE}/${path}" "${text}\n")
endfunction()
put(include/console.h "#pragma once")
put(core/backend.h "#pragma once")
put(core/platform.h "#pragma once")
put(text/cp1251.h "#pragma once")
put(core/console.cpp "#include \"console.h\"" "#include \"core/backend.h\"" "#include <cstdio>"
    "#include \"text/cp1251.h\"")
put(text/transcode.cpp "#include \"text/cp1251.h\"" "#include \"core/backend.h\""
    "  #  include <core/platform.h>")
put(sound/wav.cpp "#include \"core/platform.h\"" "#include \"wav_tables.h\"")
put(include/input.h "#include \"console.h\"" "#include \"core/backend.h\"")
put(core/console_test.cpp "#include \"text/cp1251.h\"" "#include \"test_helpers.h\"")
put(testing/probe.cpp "#include \"text/cp1251.h\"" "#include \"process.h\"")
put(stray.cpp "#include \"console.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${FIXTURE} -P ${CMAKE_CURRENT_LIST_DIR}/../rooms.cmake
                RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
set(expected
    "core/console.cpp: includes text/cp1251.h, where core/ may use include"
    "include/input.h: includes core/backend.h, where include/ may use nothing of the layer"
    "sound/wav.cpp: includes \"wav_tables.h\", which is no header of the layer"
    "stray.cpp: in no room of the map"
    "text/transcode.cpp: includes core/platform.h, where text/ may use core/backend.h")
string(REGEX MATCHALL "[^ \n]+: (includes|in no room)[^\n]*" found "${said}")
if(status EQUAL 0 OR NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "status ${status}; expected the crossings\n  ${expected}\nbut the check said:\n${said}")
endif()
message(STATUS "the check names the five crossings, and nothing that the map allows")
