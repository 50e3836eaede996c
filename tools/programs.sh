#!/usr/bin/env bash
# The programs of the suite as their folders declare them, each once, in
# add_program(NAME ... TITLE "..." DESCRIPTION "...") in apps/*/CMakeLists.txt,
# and the tables made from those declarations. Needs no build.
#
#   tools/programs.sh list         NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
#                                  line (SOURCES: its files, blank-separated)
#   tools/programs.sh check [NAME...]
#                                  fails when the program table of README.md
#                                  or of docs/README.md is not the declared
#                                  one, or when NAMEs (the build's list) are
#                                  not the declared programs
#   tools/programs.sh write        writes both tables from the declarations
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

list() {
  local file
  for file in apps/*/CMakeLists.txt; do
    awk -v folder="$(basename "$(dirname "$file")")" '
      function field(key,   m) {
        if (!match(call, key "[ \t]+\"[^\"]*\"")) return ""
        m = substr(call, RSTART, RLENGTH)
        sub(key "[ \t]+\"", "", m)
        return substr(m, 1, length(m) - 1)
      }
      function sources(   rest, n, w, i, out) {
        if (!match(call, /SOURCES[ \t]+/)) return ""
        rest = substr(call, RSTART + RLENGTH)
        n = split(rest, w, /[ \t)]+/)
        out = ""
        for (i = 1; i <= n && w[i] ~ /\.(c|cpp|h)$/; i++) out = out (out == "" ? "" : " ") w[i]
        return out
      }
      /^[ \t]*add_program[ \t]*\(/ { call = ""; open = 1 }
      open {
        call = call " " $0
        quotes = call; n = gsub(/"/, "", quotes)
        if (n % 2 == 0 && $0 ~ /\)[ \t]*(#.*)?$/) {
          open = 0
          match(call, /add_program[ \t]*\([ \t]*[A-Za-z0-9_]+/)
          name = substr(call, RSTART, RLENGTH); sub(/.*\([ \t]*/, "", name)
          print name "|" folder "|" field("TITLE") "|" field("DESCRIPTION") "|" sources()
        }
      }' "$file"
  done
}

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
  check)
    shift
    status=0
    if [ $# -gt 0 ]; then
      declared=$(list | cut -d'|' -f1 | sort)
      built=$(printf '%s\n' "$@" | sort)
      if [ "$declared" != "$built" ]; then
        echo "The build's programs are not the ones tools/programs.sh reads:"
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
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
