# The manifest of a build: its programs, every part of each declaration
# (add_program, cmake/Programs.cmake), and the index's groups (add_group),
# written once at configure time as BUILD/programs.json. Every tool outside
# CMake reads the lessons from there: the site and its tests
# (web/programs.js), the scripts through tools/programs.sh, ./run, fuzz/,
# docs/ and packaging/. Its form:
#   {"only_apps": [...], "extra_lessons": [...]   the build's options
#    "groups": [{"id", "en", "bg"}...]            in the index's order
#    "programs": [{"name", "folder" (its folder's name), "dir" (its absolute
#      path), and every part of the declaration in lower case: "title",
#      "description", "description_bg", "group", "reads", "console" (a list
#      of paragraphs), "sources", "libs", "varies", "sounds", "screenshot"
#      ({"text", "index"}), "keeps_memory", "pauses"}...]}
# the programs in the suite's order (the folders' order, then their
# declarations'). The strings are written by CMake's own JSON writer, so
# that every character a declaration holds (tabs, quotes, backslashes, new
# lines, letters of any alphabet) reads back as it was declared.

# suite_json_string(OUT TEXT): TEXT as a JSON string, quotes around. The
# writer (string(JSON)) then checks it and writes it again in its own way.
function(suite_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  # Every control character as \u00XX (CMake's strings hold no NUL).
  foreach(code RANGE 1 31)
    string(ASCII ${code} char)
    string(FIND "${text}" "${char}" at)
    if(NOT at EQUAL -1)
      math(EXPR high "${code} / 16")
      math(EXPR low "${code} % 16")
      string(SUBSTRING "0123456789abcdef" ${low} 1 low)
      string(REPLACE "${char}" "\\u00${high}${low}" text "${text}")
    endif()
  endforeach()
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# suite_json_list(OUT ITEM...): a JSON list of the strings ITEM.
function(suite_json_list out)
  set(json "[]")
  set(at 0)
  foreach(item IN LISTS ARGN)
    suite_json_string(item "${item}")
    string(JSON json SET "${json}" ${at} "${item}")
    math(EXPR at "${at} + 1")
  endforeach()
  set(${out} "${json}" PARENT_SCOPE)
endfunction()

# suite_json_set(JSON_VAR KEY VALUE): the member KEY of the object in
# JSON_VAR set to VALUE (JSON text), stopping with CMake's own words for a
# value that is no JSON.
function(suite_json_set json_var key value)
  string(JSON json SET "${${json_var}}" "${key}" "${value}")
  set(${json_var} "${json}" PARENT_SCOPE)
endfunction()

# suite_program_manifest(NAME PREFIX DIR): the manifest's entry of the
# program NAME declared in DIR, its parts in PREFIX_PART (as
# suite_program_arguments parses them), kept in the global property
# SUITE_PROGRAM_<NAME>_JSON.
function(suite_program_manifest name prefix dir)
  set(json "{}")
  get_filename_component(folder ${dir} NAME)
  foreach(key IN ITEMS name folder dir)
    if(key STREQUAL "name")
      suite_json_string(value "${name}")
    elseif(key STREQUAL "folder")
      suite_json_string(value "${folder}")
    else()
      suite_json_string(value "${dir}")
    endif()
    suite_json_set(json ${key} "${value}")
  endforeach()
  foreach(part IN LISTS SUITE_PROGRAM_VALUES SUITE_PROGRAM_TEXTS)
    string(TOLOWER ${part} key)
    if(part STREQUAL "CONSOLE")
      # Its paragraphs, apart by blank lines.
      string(ASCII 30 apart)
      string(REGEX REPLACE "\n+$" "" text "${${prefix}_CONSOLE}")
      string(REGEX REPLACE "\n([ \t]*\n)+" "${apart}" text "${text}")
      set(value "[]")
      set(at 0)
      while(TRUE)
        string(FIND "${text}" "${apart}" end)
        if(end EQUAL -1)
          set(paragraph "${text}")
        else()
          string(SUBSTRING "${text}" 0 ${end} paragraph)
          math(EXPR end "${end} + 1")
          string(SUBSTRING "${text}" ${end} -1 text)
        endif()
        suite_json_string(paragraph "${paragraph}")
        string(JSON value SET "${value}" ${at} "${paragraph}")
        math(EXPR at "${at} + 1")
        if(end EQUAL -1)
          break()
        endif()
      endwhile()
    else()
      suite_json_string(value "${${prefix}_${part}}")
    endif()
    suite_json_set(json ${key} "${value}")
  endforeach()
  foreach(part IN ITEMS SOURCES LIBS VARIES SOUNDS)
    string(TOLOWER ${part} key)
    suite_json_list(value ${${prefix}_${part}})
    suite_json_set(json ${key} "${value}")
  endforeach()
  set(text "")
  set(index -1)
  if(${prefix}_SCREENSHOT)
    list(GET ${prefix}_SCREENSHOT 0 text)
    list(GET ${prefix}_SCREENSHOT 1 index)
  endif()
  suite_json_string(text "${text}")
  suite_json_set(json screenshot "{\"text\": ${text}, \"index\": ${index}}")
  foreach(part IN LISTS SUITE_PROGRAM_FLAGS)
    string(TOLOWER ${part} key)
    if(${prefix}_${part})
      suite_json_set(json ${key} true)
    else()
      suite_json_set(json ${key} false)
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY SUITE_PROGRAM_${name}_JSON "${json}")
endfunction()

# suite_write_manifest(FILE): the manifest of every program declared so far
# and of the groups, written to FILE when it differs from what FILE holds.
function(suite_write_manifest file)
  set(json "{}")
  suite_json_list(value ${ONLY_APPS})
  suite_json_set(json only_apps "${value}")
  suite_json_list(value ${EXTRA_LESSONS})
  suite_json_set(json extra_lessons "${value}")
  set(groups "[]")
  set(at 0)
  get_property(ids GLOBAL PROPERTY SUITE_GROUPS)
  foreach(id IN LISTS ids)
    get_property(en GLOBAL PROPERTY SUITE_GROUP_${id}_EN)
    get_property(bg GLOBAL PROPERTY SUITE_GROUP_${id}_BG)
    suite_json_string(id "${id}")
    suite_json_string(en "${en}")
    suite_json_string(bg "${bg}")
    string(JSON groups SET "${groups}" ${at} "{\"id\": ${id}, \"en\": ${en}, \"bg\": ${bg}}")
    math(EXPR at "${at} + 1")
  endforeach()
  suite_json_set(json groups "${groups}")
  # The programs' entries, each checked by the writer already, joined as
  # text (one may hold ';': not as a list).
  get_property(names GLOBAL PROPERTY SUITE_PROGRAMS)
  set(programs "")
  foreach(name IN LISTS names)
    get_property(entry GLOBAL PROPERTY SUITE_PROGRAM_${name}_JSON)
    if(programs STREQUAL "")
      set(programs "[\n${entry}")
    else()
      string(APPEND programs ",\n${entry}")
    endif()
  endforeach()
  if(programs STREQUAL "")
    set(programs "[]")
  else()
    string(APPEND programs "\n]")
  endif()
  suite_json_set(json programs "${programs}")
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL "${json}\n")
    file(WRITE ${file} "${json}\n")
  endif()
endfunction()
