# The programs of the suite as CMake itself reads their declarations
# (add_program in each lesson folder's CMakeLists.txt), with the build's own
# parse and checks of them (cmake/Programs.cmake). Needs no build:
#   cmake [-DFORMAT=json] [-DONLY_APPS=a;b] [-DEXTRA_LESSONS=dir;...] -P tools/programs.cmake
# FORMAT list (the default): NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
# line, FOLDER relative to apps/, SOURCES blank-separated.
# FORMAT json: {"groups": [{"id", "en", "bg"}...], "programs": [{"name",
# "folder" (its name), "dir" (its absolute path), and every part of the
# declaration in lower case: "title", "description", "description_bg",
# "group", "reads", "console" (a list of paragraphs), "sources", "libs",
# "varies", "sounds", "screenshot" ({"text", "index"}), "keeps_memory",
# "pauses"}...]}, the programs in the suite's order (the folders' order,
# then their declarations').
# FORMAT part, with -DPART=NAME_OF_A_PART (PAUSES, SCREENSHOT...):
# NAME|FOLDER|VALUE, one a line; a flag's value 1 or 0, a list's
# blank-separated.
# ONLY_APPS and EXTRA_LESSONS are the build's options of those names; where
# they are not given, the environment's variables of the same names.
cmake_minimum_required(VERSION 3.18)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${root}/cmake/Programs.cmake)
foreach(option IN ITEMS ONLY_APPS EXTRA_LESSONS)
  if(NOT DEFINED ${option})
    set(${option} "$ENV{${option}}")
  endif()
endforeach()
if(NOT DEFINED FORMAT)
  set(FORMAT list)
endif()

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

# A JSON string of TEXT.
function(json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
# A JSON list of the strings of the CMake list named by LIST_VAR.
function(json_list out list_var)
  set(items)
  foreach(item IN LISTS ${list_var})
    json_string(item "${item}")
    list(APPEND items "${item}")
  endforeach()
  string(JOIN ", " items ${items})
  set(${out} "[${items}]" PARENT_SCOPE)
endfunction()

set(programs "")
set(entries "")
set(parts "")
function(add_program NAME)
  suite_program_arguments(P ${ARGN})
  suite_program_check(${NAME} P ${CMAKE_CURRENT_LIST_DIR})
  get_filename_component(folder ${CMAKE_CURRENT_LIST_DIR} NAME)
  file(RELATIVE_PATH from_apps ${root}/apps ${CMAKE_CURRENT_LIST_DIR})
  string(REPLACE ";" " " sources "${P_SOURCES}")
  set(programs "${programs}${NAME}|${from_apps}|${P_TITLE}|${P_DESCRIPTION}|${sources}\n"
      PARENT_SCOPE)
  if(DEFINED PART)
    if(PART IN_LIST SUITE_PROGRAM_FLAGS)
      if(P_${PART})
        set(value 1)
      else()
        set(value 0)
      endif()
    else()
      string(REPLACE ";" " " value "${P_${PART}}")
    endif()
    set(parts "${parts}${NAME}|${from_apps}|${value}\n" PARENT_SCOPE)
  endif()

  json_string(name "${NAME}")
  json_string(folder "${folder}")
  json_string(dir "${CMAKE_CURRENT_LIST_DIR}")
  set(json "{\"name\": ${name}, \"folder\": ${folder}, \"dir\": ${dir}")
  foreach(part IN LISTS SUITE_PROGRAM_VALUES SUITE_PROGRAM_TEXTS)
    string(TOLOWER ${part} key)
    if(part STREQUAL "CONSOLE")
      # Its paragraphs, apart by blank lines.
      json_string(value "${P_CONSOLE}")
      string(REGEX REPLACE "(\\\\n)+$" "" value "${value}")
      string(REGEX REPLACE "\\\\n([ \t]*\\\\n)+" "\", \"" value "${value}")
      set(value "[${value}]")
    else()
      json_string(value "${P_${part}}")
    endif()
    string(APPEND json ", \"${key}\": ${value}")
  endforeach()
  foreach(part IN ITEMS SOURCES LIBS VARIES SOUNDS)
    string(TOLOWER ${part} key)
    json_list(value P_${part})
    string(APPEND json ", \"${key}\": ${value}")
  endforeach()
  if(P_SCREENSHOT)
    list(GET P_SCREENSHOT 0 text)
    list(GET P_SCREENSHOT 1 index)
  else()
    set(text "")
    set(index -1)
  endif()
  json_string(text "${text}")
  string(APPEND json ", \"screenshot\": {\"text\": ${text}, \"index\": ${index}}")
  foreach(part IN LISTS SUITE_PROGRAM_FLAGS)
    string(TOLOWER ${part} key)
    if(P_${part})
      string(APPEND json ", \"${key}\": true")
    else()
      string(APPEND json ", \"${key}\": false")
    endif()
  endforeach()
  string(APPEND json "}")
  if(entries STREQUAL "")
    set(entries "  ${json}" PARENT_SCOPE)
  else()
    set(entries "${entries},\n  ${json}" PARENT_SCOPE)
  endif()
endfunction()

suite_lesson_folders(folders ${root} "${ONLY_APPS}" "${EXTRA_LESSONS}")
foreach(dir IN LISTS folders)
  # CMAKE_CURRENT_LIST_DIR is the folder while its file is read.
  include(${dir}/CMakeLists.txt)
endforeach()

if(FORMAT STREQUAL "json")
  set(groups "")
  foreach(group IN LISTS SUITE_GROUPS)
    string(REPLACE "|" ";" group "${group}")
    list(GET group 0 id)
    list(GET group 1 en)
    list(GET group 2 bg)
    foreach(part IN ITEMS id en bg)
      json_string(${part} "${${part}}")
    endforeach()
    list(APPEND groups "  {\"id\": ${id}, \"en\": ${en}, \"bg\": ${bg}}")
  endforeach()
  string(JOIN ",\n" groups ${groups})
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
                  "{\"groups\": [\n${groups}\n],\n\"programs\": [\n${entries}\n]}")
elseif(FORMAT STREQUAL "part")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${parts}")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${programs}")
endif()
