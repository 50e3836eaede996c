# How a lesson is declared, read the same way by the build (Suite.cmake) and
# by the list of programs that the scripts, the tests, the documents and the
# site are made from (tools/programs.cmake).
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

# The groups of the index, in its order: the word a manifest names in GROUP,
# the group's name in English and in Bulgarian.
set(SUITE_GROUPS
  "pointers|Pointers|Указатели"
  "arrays|Arrays and strings|Масиви и низове"
  "records|Records and objects|Записи и обекти"
  "memory|Memory obtained at run time|Динамична памет"
  "containers|Containers|Контейнери"
  "sorting|Sorting|Сортиране")

# The kinds of text that may change from one run to the next (VARIES), which
# the comparisons of two runs take by kind only.
set(SUITE_VARYING_KINDS addresses cards)

# add_program(NAME
#   SOURCES file...          its sources, the first holding main
#   [LIBS lib...]            libraries of the build it links with
#   [KEEPS_MEMORY]           it holds memory to its end on purpose (the leak
#                            checks leave it alone)
#   GROUP word               its group in the index (SUITE_GROUPS)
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
macro(suite_program_arguments prefix)
  cmake_parse_arguments(${prefix} "${SUITE_PROGRAM_FLAGS}" "${SUITE_PROGRAM_VALUES}"
                        "${SUITE_PROGRAM_LISTS};${SUITE_PROGRAM_TEXTS}" ${ARGN})
  # A ';' in a text splits it into list items: joined again.
  foreach(_text IN LISTS SUITE_PROGRAM_TEXTS)
    string(JOIN ";" ${prefix}_${_text} ${${prefix}_${_text}})
  endforeach()
endmacro()

# suite_program_check(NAME PREFIX FOLDER): stops with a sentence naming
# what the declaration of NAME in FOLDER lacks or gets wrong.
function(suite_program_check name prefix folder)
  set(where "add_program(${name}) in ${folder}/CMakeLists.txt")
  set(wanted
    "SOURCES|its source files"
    "GROUP|its group in the index, one of the words of SUITE_GROUPS in cmake/Programs.cmake"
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
  set(groups)
  foreach(group IN LISTS SUITE_GROUPS)
    string(REGEX REPLACE "\\|.*" "" group "${group}")
    list(APPEND groups ${group})
  endforeach()
  if(NOT ${prefix}_GROUP IN_LIST groups)
    message(FATAL_ERROR "${where}: GROUP ${${prefix}_GROUP} is none of the index's groups "
            "(${groups}, SUITE_GROUPS in cmake/Programs.cmake).")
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
  if(NOT shot EQUAL 0 AND NOT shot EQUAL 2)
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
