# How a lesson is declared, read once, by the build (Suite.cmake), which
# writes every declaration out as its manifest (BUILD/programs.json,
# Manifest.cmake): the scripts, the tests, the documents and the site are
# made from that.
#
# A lesson is a folder: apps/FOLDER/, or one named in EXTRA_LESSONS. Its
# CMakeLists.txt declares each of its programs with add_program(NAME ...),
# the program's manifest (below); beside it lie what a person writes for
# each program NAME:
#   its sources
#   NAME.md                         its page (docs/README.md says what it holds)
#   NAME.bg.md                      its page in Bulgarian, without the sample (the
#                                   same headings and links as NAME.md)
#   NAME.png                        its screenshot (docs/make_screenshots.sh)
#   transcripts/NAME/CASE.in, .out  its whole runs, input and output
#   transcripts/NAME/answers.txt    its good answers, one a line, for the
#                                   bad-input matrix (empty: it reads nothing)
#   transcripts/NAME/sample.txt     the answers of its page's sample session
#                                   (none: it reads nothing)
# Everything else (the indexes, the tables, the manual pages, the site) is
# made from these (cmake/Docs.cmake, web/make_site.js).

# add_group(ID EN "name" BG "name"): a group of the index, one declaration
# each: ID is the word a manifest names in GROUP, EN and BG the group's name
# in English and in Bulgarian, as the index's headings and its introduction
# show them. The index shows the groups in the order of their declarations:
# the suite's below, then any that a lesson's folder declares (before its
# programs name it).
function(add_group id)
  cmake_parse_arguments(PARSE_ARGV 1 G "" "EN;BG" "")
  set(where "add_group(${id})")
  if(NOT id MATCHES "^[a-z][a-z0-9_]*$")
    message(FATAL_ERROR "${where}: a group's word is small letters, digits and _, "
            "a letter first.")
  endif()
  if(G_UNPARSED_ARGUMENTS OR G_EN STREQUAL "" OR G_BG STREQUAL "")
    message(FATAL_ERROR "${where} takes EN \"its name in English\" and "
            "BG \"its name in Bulgarian\", and nothing else.")
  endif()
  get_property(ids GLOBAL PROPERTY SUITE_GROUPS)
  if(id IN_LIST ids)
    message(FATAL_ERROR "${where}: the group ${id} is declared already.")
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_GROUPS ${id})
  set_property(GLOBAL PROPERTY SUITE_GROUP_${id}_EN "${G_EN}")
  set_property(GLOBAL PROPERTY SUITE_GROUP_${id}_BG "${G_BG}")
endfunction()

# The suite's groups, in the index's order (declared once, however often
# this file is included).
get_property(suite_groups_declared GLOBAL PROPERTY SUITE_GROUPS SET)
if(NOT suite_groups_declared)
  add_group(pointers EN "Pointers" BG "Указатели")
  add_group(arrays EN "Arrays and strings" BG "Масиви и низове")
  add_group(records EN "Records and objects" BG "Записи и обекти")
  add_group(memory EN "Memory obtained at run time" BG "Динамична памет")
  add_group(containers EN "Containers" BG "Контейнери")
  add_group(sorting EN "Sorting" BG "Сортиране")
endif()

# The kinds of text that may change from one run to the next (VARIES), which
# the comparisons of two runs take by kind only.
set(SUITE_VARYING_KINDS addresses cards)

# add_program(NAME
#   SOURCES file...          its sources, the first holding main
#   [LIBS lib...]            libraries of the build it links with (not in a
#                            web build: the page compiles a program from its
#                            SOURCES alone, as a learner edits them)
#   [KEEPS_MEMORY]           it holds memory to its end on purpose (the leak
#                            checks leave it alone)
#   GROUP word               its group in the index (add_group)
#   TITLE "short title"      the page's and the manual page's title
#   DESCRIPTION "..."        what it does, in one line, in English
#   DESCRIPTION_BG "..."     the same in Bulgarian
#   READS "..."              for its manual page: what it reads, in a
#                            sentence or two ("It reads nothing." when nothing)
#   CONSOLE "..."            for its manual page: what it does at the console
#                            (colours, pauses, title...); paragraphs apart by
#                            a blank line
#   [VARIES kind...]         text that changes from run to run: addresses, cards
#   [PAUSES]                 it waits on a clock (pauses or tones)
#   [SOUNDS file...]         sound files of its folder that it plays
#   [SCREENSHOT text index]  the moment of its screenshot: the index-th
#                            moment showing text (1 the first, -1 the last;
#                            default the last moment of the run)
# )
set(SUITE_PROGRAM_FLAGS KEEPS_MEMORY PAUSES)
set(SUITE_PROGRAM_VALUES GROUP TITLE)
set(SUITE_PROGRAM_LISTS SOURCES LIBS VARIES SOUNDS SCREENSHOT)
set(SUITE_PROGRAM_TEXTS DESCRIPTION DESCRIPTION_BG READS CONSOLE)
# suite_program_arguments(PREFIX), in add_program(NAME ...): the parts of
# the declaration, PREFIX_PART each. They are taken from add_program's own
# arguments as given (PARSE_ARGV), so that a text keeps every character it
# was declared with: its ';', backslashes and new lines.
macro(suite_program_arguments prefix)
  cmake_parse_arguments(PARSE_ARGV 1 ${prefix} "${SUITE_PROGRAM_FLAGS}"
                        "${SUITE_PROGRAM_VALUES};${SUITE_PROGRAM_TEXTS}" "${SUITE_PROGRAM_LISTS}")
endmacro()

# suite_program_check(NAME PREFIX FOLDER): stops with a sentence naming
# what the declaration of NAME in FOLDER lacks or gets wrong.
function(suite_program_check name prefix folder)
  set(where "add_program(${name}) in ${folder}/CMakeLists.txt")
  set(wanted
    "SOURCES|its source files"
    "GROUP|its group in the index, one of the words that add_group declares (cmake/Programs.cmake)"
    "TITLE|its short title, for its page and its manual page"
    "DESCRIPTION|what it does, in one line in English, for the index and the tables"
    "DESCRIPTION_BG|what it does, in one line in Bulgarian, for the Bulgarian index"
    "READS|what it reads, in a sentence for its manual page (\"It reads nothing.\" when nothing)"
    "CONSOLE|what it does at the console, in a sentence for its manual page")
  foreach(entry IN LISTS wanted)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 field)
    list(GET entry 1 what)
    if("${${prefix}_${field}}" STREQUAL "")
      message(FATAL_ERROR "${where} has no ${field}: ${what}.")
    endif()
  endforeach()
  if(${prefix}_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: \"${${prefix}_UNPARSED_ARGUMENTS}\" is no part of a "
            "declaration (cmake/Programs.cmake lists them).")
  endif()
  get_property(groups GLOBAL PROPERTY SUITE_GROUPS)
  if(NOT ${prefix}_GROUP IN_LIST groups)
    message(FATAL_ERROR "${where}: GROUP ${${prefix}_GROUP} is none of the index's groups "
            "(${groups}: add_group in cmake/Programs.cmake, or in the lesson's folder "
            "before its programs).")
  endif()
  foreach(kind IN LISTS ${prefix}_VARIES)
    if(NOT kind IN_LIST SUITE_VARYING_KINDS)
      message(FATAL_ERROR "${where}: VARIES ${kind} is none of the kinds the comparisons know "
              "(${SUITE_VARYING_KINDS}).")
    endif()
  endforeach()
  foreach(file IN LISTS ${prefix}_SOURCES ${prefix}_SOUNDS)
    if(NOT EXISTS ${folder}/${file})
      message(FATAL_ERROR "${where} names ${file}, which is not in its folder.")
    endif()
  endforeach()
  list(LENGTH ${prefix}_SCREENSHOT shot)
  set(index "")
  if(shot EQUAL 2)
    list(GET ${prefix}_SCREENSHOT 1 index)
  endif()
  if(NOT shot EQUAL 0 AND NOT index MATCHES "^-?[1-9][0-9]*$")
    message(FATAL_ERROR "${where}: SCREENSHOT takes a text and an index (1 the first "
            "moment showing the text, -1 the last).")
  endif()
endfunction()

# suite_lesson_folders(OUT TOP ONLY EXTRA): the lesson folders, each holding a
# CMakeLists.txt: TOP/apps/*/ in order of their names, then the folders of
# the list EXTRA; of these only those whose folder name is in the list ONLY,
# when it is not empty.
function(suite_lesson_folders out top only extra)
  file(GLOB lists ${top}/apps/*/CMakeLists.txt)
  list(SORT lists)
  set(folders)
  foreach(list IN LISTS lists)
    get_filename_component(dir ${list} DIRECTORY)
    list(APPEND folders ${dir})
  endforeach()
  foreach(dir IN LISTS extra)
    get_filename_component(dir ${dir} ABSOLUTE)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      message(FATAL_ERROR "The lesson folder ${dir} (EXTRA_LESSONS) has no CMakeLists.txt.")
    endif()
    list(APPEND folders ${dir})
  endforeach()
  set(chosen)
  foreach(dir IN LISTS folders)
    get_filename_component(name ${dir} NAME)
    if("${only}" STREQUAL "" OR name IN_LIST only)
      list(APPEND chosen ${dir})
    endif()
  endforeach()
  set(${out} ${chosen} PARENT_SCOPE)
endfunction()
