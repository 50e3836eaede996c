#!/usr/bin/env bash
# The programs of a build as their lessons' folders declare them, each once,
# in add_program(NAME ...) (cmake/Programs.cmake lists the parts of a
# declaration), read from the manifest that the build's configure writes
# (BUILD/programs.json, cmake/Manifest.cmake). BUILD is the build folder,
# build/ unless the environment names another; its lessons are the ones
# its options ONLY_APPS and EXTRA_LESSONS chose. A build folder not yet
# configured is configured first, with ONLY_APPS and EXTRA_LESSONS from the
# environment (default: every lesson of apps/); one whose lessons' files
# changed since is configured again, as its next build would be.
#
#   tools/programs.sh list         NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
#                                  line (FOLDER under apps/, SOURCES: its files,
#                                  blank-separated)
#   tools/programs.sh json         the manifest itself: every part of every
#                                  declaration and the index's groups
#   tools/programs.sh part PART    NAME|FOLDER|VALUE of one part (PAUSES,
#                                  SCREENSHOT...), one a line
#   tools/programs.sh check FILE...
#                                  fails when the FILEs (the build's programs)
#                                  are not the manifest's programs, one each,
#                                  or one of them is missing
#   tools/programs.sh path         the manifest's path
set -euo pipefail
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
manifest=$build/programs.json

usage() {
  sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
case "${1:-}" in list | json | part | check | path) ;; *) usage ;; esac

# The manifest, configured first where it is missing or out of date.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -DONLY_APPS="${ONLY_APPS:-}" -DEXTRA_LESSONS="${EXTRA_LESSONS:-}" \
    >"$log" 2>&1 || { cat "$log" >&2; echo "tools/programs.sh: $build does not configure" >&2; exit 1; }
else
  cmake --build "$build" --target programs_manifest >"$log" 2>&1 ||
    { cat "$log" >&2; echo "tools/programs.sh: $build does not configure" >&2; exit 1; }
fi
[ -f "$manifest" ] || { echo "tools/programs.sh: $build has no programs.json" >&2; exit 1; }

read_as() { cmake -DMANIFEST="$manifest" "$@" -P "$top/tools/programs.cmake"; }
case "$1" in
  list) read_as ;;
  json) cat "$manifest" ;;
  path) echo "$manifest" ;;
  part) read_as -DFORMAT=part "-DPART=${2:?which part}" ;;
  check)
    shift
    declared=$(read_as -DFORMAT=names | sort)
    built=$(for file in "$@"; do basename "$file" .exe; done | sort)
    if [ "$declared" != "$built" ]; then
      echo "The build's programs are not the ones its manifest ($manifest) lists:"
      diff <(echo "$declared") <(echo "$built") || true
      exit 1
    fi
    for file in "$@"; do
      [ -f "$file" ] || { echo "The program $file of the manifest is not built."; exit 1; }
    done
    ;;
esac
