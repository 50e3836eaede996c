# How a program is declared: the arguments of add_program(NAME ...), parsed
# the same way by the build (Suite.cmake) and by the list of programs that
# scripts, tables and the site are made from (tools/programs.cmake).
macro(suite_program_arguments prefix)
  cmake_parse_arguments(${prefix} "KEEPS_MEMORY" "TITLE" "SOURCES;LIBS;DESCRIPTION"
                        ${ARGN})
  # A ';' in the description splits it into list items: joined again.
  string(JOIN ";" ${prefix}_DESCRIPTION ${${prefix}_DESCRIPTION})
endmacro()
