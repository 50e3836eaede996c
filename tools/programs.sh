#!/usr/bin/env bash
# The programs of the suite as their folders declare them, each once, in
# add_program(NAME ... TITLE "..." DESCRIPTION "...") in apps/*/CMakeLists.txt,
# read by CMake (tools/programs.cmake), and the tables made from those
# declarations. Needs no build, only cmake.
#
#   tools/programs.sh list         NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
#                                  line (FOLDER under apps/, SOURCES: its files,
#                                  blank-separated)
#   tools/programs.sh json         every part of every declaration, and the
#                                  index's groups (tools/programs.cmake says how)
#   tools/programs.sh part PART    NAME|FOLDER|VALUE of one part (PAUSES,
#                                  SCREENSHOT...), one a line
#   tools/programs.sh check [NAME...]
#                                  fails when the program table of README.md
#                                  or of docs/README.md is not the declared
#                                  one, or when NAMEs (the build's list) are
#                                  not the declared programs
#   tools/programs.sh write        writes both tables from the declarations
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

# CMake reads the declarations itself, with the build's own parse of them.
# The lessons are those of apps/ and of EXTRA_LESSONS, limited by ONLY_APPS,
# both from the environment as the build's options of those names.
list() { cmake -P tools/programs.cmake; }
json() { cmake -DFORMAT=json -P tools/programs.cmake; }

# The rows of each table.
readme_rows() { list | awk -F'|' '{ printf "| `%s` | %s |\n", $1, $4 }'; }
docs_rows() { list | awk -F'|' '{ printf "| [`%s`](%s.md) | %s |\n", $1, $1, $3 }'; }

# FILE with the rows that begin with PREFIX (one block of them) replaced by
# the rows in ROWS_FILE.
with_rows() {
  local file=$1 prefix=$2 rows=$3
  awk -v prefix="$prefix" -v rows="$rows" '
    index($0, prefix) == 1 {
      if (!done) { while ((getline line < rows) > 0) print line; done = 1 }
      next
    }
    { print }' "$file"
}

tables() {  # what README.md and docs/README.md would be: into $1 and $2
  local tmp
  tmp=$(mktemp)
  readme_rows >"$tmp"
  with_rows README.md '| `' "$tmp" >"$1"
  docs_rows >"$tmp"
  with_rows docs/README.md '| [`' "$tmp" >"$2"
  rm -f "$tmp"
}

case "${1:-}" in
  list)
    list
    ;;
  json)
    json
    ;;
  part)
    cmake -DFORMAT=part "-DPART=${2:?which part}" -P tools/programs.cmake
    ;;
  check)
    shift
    status=0
    if [ $# -gt 0 ]; then
      declared=$(list | cut -d'|' -f1 | sort)
      built=$(printf '%s\n' "$@" | sort)
      if [ "$declared" != "$built" ]; then
        echo "The build's programs are not the ones tools/programs.cmake reads:"
        diff <(echo "$declared") <(echo "$built") || true
        status=1
      fi
    fi
    readme=$(mktemp) docs=$(mktemp)
    tables "$readme" "$docs"
    for pair in "README.md:$readme" "docs/README.md:$docs"; do
      file=${pair%%:*} want=${pair#*:}
      if ! diff -u "$file" "$want" >/dev/null; then
        echo "$file: its program table is not the declared one (tools/programs.sh write):"
        diff -u "$file" "$want" || true
        status=1
      fi
    done
    rm -f "$readme" "$docs"
    exit $status
    ;;
  write)
    readme=$(mktemp) docs=$(mktemp)
    tables "$readme" "$docs"
    cat "$readme" >README.md
    cat "$docs" >docs/README.md
    rm -f "$readme" "$docs"
    ;;
  *)
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
