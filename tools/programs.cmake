# The programs of a build as its manifest lists them (BUILD/programs.json,
# written by the build's configure: cmake/Manifest.cmake), in the forms that
# the scripts read; tools/programs.sh runs it.
#   cmake -DMANIFEST=BUILD/programs.json [-DFORMAT=list|part|names] [-DPART=NAME] -P tools/programs.cmake
# FORMAT list (the default): NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
# line, FOLDER relative to apps/, SOURCES blank-separated.
# FORMAT part, with -DPART=NAME_OF_A_PART (PAUSES, SCREENSHOT...):
# NAME|FOLDER|VALUE, one a line; a flag's value 1 or 0, a list's
# blank-separated, SCREENSHOT's its text and its index (none: empty).
# FORMAT names: NAME, one a line.
# A value's new lines are given as blanks, so that each program keeps one
# line.
cmake_minimum_required(VERSION 3.19)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
if(NOT DEFINED FORMAT)
  set(FORMAT list)
endif()
file(READ "${MANIFEST}" manifest)

# VALUE_VAR set to the member KEY of the entry ENTRY, as one line: a list's
# items blank-separated, true and false as 1 and 0.
function(member value_var entry key)
  string(JSON type TYPE "${entry}" ${key})
  if(type STREQUAL "ARRAY")
    string(JSON count LENGTH "${entry}" ${key})
    set(items)
    if(count GREATER 0)
      math(EXPR last "${count} - 1")
      foreach(at RANGE ${last})
        string(JSON item GET "${entry}" ${key} ${at})
        list(APPEND items "${item}")
      endforeach()
    endif()
    string(JOIN " " value ${items})
  elseif(type STREQUAL "OBJECT")
    string(JSON text GET "${entry}" ${key} text)
    string(JSON index GET "${entry}" ${key} index)
    set(value "")
    if(NOT text STREQUAL "")
      set(value "${text} ${index}")
    endif()
  elseif(type STREQUAL "BOOLEAN")
    string(JSON value GET "${entry}" ${key})
    if(value)
      set(value 1)
    else()
      set(value 0)
    endif()
  else()
    string(JSON value GET "${entry}" ${key})
  endif()
  string(REGEX REPLACE "[\r\n]" " " value "${value}")
  set(${value_var} "${value}" PARENT_SCOPE)
endfunction()

set(out "")
string(JSON count LENGTH "${manifest}" programs)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(at RANGE ${last})
    string(JSON entry GET "${manifest}" programs ${at})
    member(name "${entry}" name)
    member(dir "${entry}" dir)
    file(RELATIVE_PATH folder ${root}/apps ${dir})
    if(FORMAT STREQUAL "names")
      string(APPEND out "${name}\n")
    elseif(FORMAT STREQUAL "part")
      string(TOLOWER "${PART}" key)
      member(value "${entry}" ${key})
      string(APPEND out "${name}|${folder}|${value}\n")
    else()
      member(title "${entry}" title)
      member(description "${entry}" description)
      member(sources "${entry}" sources)
      string(APPEND out "${name}|${folder}|${title}|${description}|${sources}\n")
    endif()
  endforeach()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${out}")
