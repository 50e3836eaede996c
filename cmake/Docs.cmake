# The documents made from the lessons' folders, when the build is
# configured: nobody writes them by hand. Included at the end of the
# top-level CMakeLists.txt, when every program has been added; the packages
# install them from here.
#
#   BUILD/pages/NAME.md          a program's page (NAME.md of its folder),
#                                its picture under screenshots/
#   BUILD/pages/screenshots/NAME.png
#   BUILD/pages/README.md        the index: docs/README.md with the table of
#                                the programs, from their declarations
#   BUILD/pages/README.bg.md     the Bulgarian index: docs/README.bg.md with
#                                the table (DESCRIPTION_BG) and every
#                                program's lines for the teacher (the
#                                section "За преподавателя" of NAME.bg.md)
#   BUILD/man/NAME.1             a program's manual page: its name and
#                                title, the opening paragraph of its page,
#                                what it reads and does at the console
#                                (READS, CONSOLE)
#
# A piece a person has not written yet (a page, a picture, the Bulgarian
# lines) is left out here; the test docs.pages names it.
# (SUITE_DOCS_DIR and SUITE_MAN_DIR, the folders, are set in Suite.cmake.)

# Text as roff reads it: backslashes and hyphens escaped, no line taken for a
# request.
function(suite_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A page's text for the index folder: its picture under screenshots/, and the
# pictures of other programs that an index shows from their folders
# (../apps/FOLDER/NAME.png) there too.
function(suite_docs_links out text)
  string(REGEX REPLACE "\\]\\(([a-z0-9_]+)\\.png\\)" "](screenshots/\\1.png)" text "${text}")
  string(REGEX REPLACE "\\]\\(\\.\\./apps/[^/)]+/([a-z0-9_]+)\\.png\\)" "](screenshots/\\1.png)"
         text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(suite_read_source out file)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(suite_make_docs)
  get_property(programs GLOBAL PROPERTY SUITE_PROGRAMS)
  file(REMOVE_RECURSE ${SUITE_DOCS_DIR} ${SUITE_MAN_DIR})
  file(MAKE_DIRECTORY ${SUITE_DOCS_DIR}/screenshots ${SUITE_MAN_DIR})
  set(table_en "| program | what it teaches |\n|---|---|\n")
  set(table_bg "| програма | какво показва |\n|---|---|\n")
  set(lines_bg "")
  foreach(name IN LISTS programs)
    get_property(dir GLOBAL PROPERTY SUITE_PROGRAM_${name}_DIR)
    foreach(part IN ITEMS TITLE DESCRIPTION_BG READS CONSOLE)
      get_property(${part} GLOBAL PROPERTY SUITE_PROGRAM_${name}_${part})
    endforeach()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    # A page or picture written later makes the build configure again.
    file(GLOB written CONFIGURE_DEPENDS ${dir}/*.md ${dir}/*.png)
    string(APPEND table_en "| [`${name}`](${name}.md) | ${TITLE} |\n")
    string(APPEND table_bg "| [`${name}`](${name}.md) | ${DESCRIPTION_BG} |\n")

    if(EXISTS ${dir}/${name}.png)
      configure_file(${dir}/${name}.png ${SUITE_DOCS_DIR}/screenshots/${name}.png COPYONLY)
    endif()
    if(EXISTS ${dir}/${name}.bg.md)
      # The Bulgarian lesson's lines for the teacher, its last section.
      suite_read_source(bg ${dir}/${name}.bg.md)
      string(FIND "${bg}" "\n## За преподавателя\n" at)
      if(at GREATER_EQUAL 0)
        string(SUBSTRING "${bg}" ${at} -1 bg)
        string(REGEX REPLACE "^\n## [^\n]*\n" "" bg "${bg}")
      endif()
      string(STRIP "${bg}" bg)
      string(APPEND lines_bg "### ${name}\n\n${bg}\n\n![${name}](screenshots/${name}.png)\n\n")
    endif()
    if(NOT EXISTS ${dir}/${name}.md)
      continue()
    endif()
    suite_read_source(page ${dir}/${name}.md)
    suite_docs_links(staged "${page}")
    string(STRIP "${staged}" staged)
    file(WRITE ${SUITE_DOCS_DIR}/${name}.md "${staged}\n\n[All programs](README.md)\n")

    # The manual page. Its description is the page's opening paragraph.
    string(REGEX MATCH "^#[^\n]*\n\n([^\n]+(\n[^\n]+)*)" lead "${page}")
    suite_roff(lead "${CMAKE_MATCH_1}")
    suite_roff(reads "${READS}")
    suite_roff(title "${TITLE}")
    string(TOUPPER ${name} upper)
    set(console "")
    if(NOT READS STREQUAL "It reads nothing.")
      string(APPEND console "Answers end with Enter. At a terminal Ctrl+D at the start of a line ends the input\n"
             "(Ctrl+Z as well, as on the console the programs were written for);\n"
             "the program then goes on to its end.\n.PP\n")
    endif()
    suite_roff(paragraphs "${CONSOLE}")
    string(STRIP "${paragraphs}" paragraphs)
    string(REGEX REPLACE "\n[ \t]*\n[ \t\n]*" "\n.PP\n" paragraphs "${paragraphs}")
    string(APPEND console "${paragraphs}")
    if(folder MATCHES "^\\.\\./")
      set(source "${name}.md in its lesson's folder")
    else()
      set(source "${folder}/${name}.md of the source")
    endif()
    suite_roff(source "${source}")
    file(WRITE ${SUITE_MAN_DIR}/${name}.1
".TH ${upper} 1 \"2025\" \"console-lessons 1.0\" \"Console lessons\"
.SH NAME
${name} \\- ${title}
.SH SYNOPSIS
.B ${name}
.SH DESCRIPTION
${lead}
.PP
${reads}
It takes no options and no arguments.
.SH CONSOLE
${console}
.PP
Text is written in UTF\\-8; typed Cyrillic letters are understood.
With input piped in nothing waits for a key and only the texts are written,
without colours or other escapes.
Whatever the program changed at the terminal (modes, colours, title) is
put back when it ends, also on Ctrl+C.
Nothing is written to standard error; the exit status is 0.
.SH SEE ALSO
The program page with a sample session and a screenshot:
/usr/share/doc/console\\-lessons/${name}.md when installed from the package
(${source}).
")
  endforeach()

  # The indexes: the hand-written introductions with what is made put in
  # at their marks.
  suite_read_source(index ${CMAKE_SOURCE_DIR}/docs/README.md)
  string(REPLACE "<!-- the programs -->\n" "${table_en}" index "${index}")
  suite_docs_links(index "${index}")
  file(WRITE ${SUITE_DOCS_DIR}/README.md "${index}")
  suite_read_source(index ${CMAKE_SOURCE_DIR}/docs/README.bg.md)
  string(REPLACE "<!-- the programs -->\n" "${table_bg}" index "${index}")
  string(REPLACE "<!-- the teacher's lines -->\n" "${lines_bg}" index "${index}")
  suite_docs_links(index "${index}")
  file(WRITE ${SUITE_DOCS_DIR}/README.bg.md "${index}")
endfunction()
suite_make_docs()
