# The console layer's map of rooms (README.md draws it), and the check that
# every source keeps to it: what each room's files may include of the
# layer. The build runs it before any of the layer compiles, and again
# whenever a source of the layer changes; a stray include fails the build:
#   cmake -DLAYER=console -P console/rooms.cmake
# LAYER is the folder to check (the layer itself, or a small tree of the
# same shape for the check's own test).
cmake_minimum_required(VERSION 3.16)

# The rooms, the deeper before the shallower that hold them.
set(rooms backends/escapes backends/terminal backends/windows backends/web backends/script
          include core text sound posix windows testing)

# What each room may use besides itself: whole rooms, or single headers.
set(may_include "")
set(may_core include)
set(may_text core/backend.h)
set(may_sound core/platform.h)
set(may_posix core text)
set(may_windows core text)
set(may_backends/escapes core text)
set(may_backends/terminal backends/escapes core text sound posix)
set(may_backends/windows core text sound)
set(may_backends/web backends/escapes core text)
set(may_backends/script core/backend.h)
set(may_testing ALL)  # the probes and the tests of the backends against each other

if(NOT LAYER)
  message(FATAL_ERROR "rooms.cmake: say which folder to check (-DLAYER=...)")
endif()
get_filename_component(layer "${LAYER}" ABSOLUTE)

# The map itself: no two rooms use each other (a header named alone counts
# for its room; testing/, which uses everything, is used by none).
foreach(room IN LISTS rooms)
  foreach(may IN LISTS may_${room})
    foreach(other IN LISTS rooms)
      if(may STREQUAL other OR may MATCHES "^${other}/[^/]+$")
        foreach(back IN LISTS may_${other})
          if(back STREQUAL room OR back MATCHES "^${room}/[^/]+$")
            message(FATAL_ERROR "rooms.cmake: ${room}/ and ${other}/ use each other")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

# The room of `path` (relative to the layer), or "" for a file outside them.
function(room_of path out)
  foreach(room IN LISTS rooms)
    string(LENGTH "${room}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${room}/")
      set(${out} ${room} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${layer}" "${layer}/*.h" "${layer}/*.cpp")
list(SORT files)
set(stray "")
foreach(file IN LISTS files)
  room_of("${file}" room)
  if(room STREQUAL "")
    string(APPEND stray "  ${file}: in no room of the map\n")
    continue()
  endif()
  # A test stands beside what it checks and may use everything, as
  # testing/ may.
  if(file MATCHES "_test\\.cpp$" OR may_${room} STREQUAL "ALL")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${layer}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*$" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 name)
    # Where the compiler finds it: beside the file (quoted only), from the
    # layer's root, or among the programs' headers (include/).
    set(target "")
    if(quote STREQUAL "\"" AND EXISTS "${layer}/${dir}/${name}")
      file(RELATIVE_PATH target "${layer}" "${layer}/${dir}/${name}")
    elseif(EXISTS "${layer}/${name}" AND NOT IS_DIRECTORY "${layer}/${name}")
      set(target "${name}")
    elseif(EXISTS "${layer}/include/${name}")
      set(target "include/${name}")
    elseif(quote STREQUAL "\"")
      string(APPEND stray "  ${file}: includes \"${name}\", which is no header of the layer\n")
      continue()
    else()
      continue()  # the system's own
    endif()
    room_of("${target}" used)
    if(used STREQUAL room)
      continue()
    endif()
    set(allowed FALSE)
    foreach(may IN LISTS may_${room})
      if(may STREQUAL used OR may STREQUAL target)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      set(what "nothing of the layer")
      if(may_${room})
        string(REPLACE ";" ", " what "${may_${room}}")
      endif()
      string(APPEND stray "  ${file}: includes ${target}, where ${room}/ may use ${what}\n")
    endif()
  endforeach()
endforeach()

if(NOT stray STREQUAL "")
  message(FATAL_ERROR "The console layer's rooms (console/README.md) are crossed:\n${stray}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
