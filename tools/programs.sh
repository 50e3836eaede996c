#!/usr/bin/env bash
# The programs of the suite as their lessons' folders declare them, each
# once, in add_program(NAME ...) in apps/*/CMakeLists.txt (cmake/Programs.cmake
# lists the parts of a declaration), read by CMake (tools/programs.cmake).
# Needs no build, only cmake. The lessons are those of apps/ and of
# EXTRA_LESSONS, limited by ONLY_APPS, both from the environment as the
# build's options of those names.
#
#   tools/programs.sh list         NAME|FOLDER|TITLE|DESCRIPTION|SOURCES, one a
#                                  line (FOLDER under apps/, SOURCES: its files,
#                                  blank-separated)
#   tools/programs.sh json         every part of every declaration, and the
#                                  index's groups (tools/programs.cmake says how)
#   tools/programs.sh part PART    NAME|FOLDER|VALUE of one part (PAUSES,
#                                  SCREENSHOT...), one a line
#   tools/programs.sh check NAME...
#                                  fails when NAMEs (the build's list) are not
#                                  the declared programs
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

case "${1:-}" in
  list)
    cmake -P tools/programs.cmake
    ;;
  json)
    cmake -DFORMAT=json -P tools/programs.cmake
    ;;
  part)
    cmake -DFORMAT=part "-DPART=${2:?which part}" -P tools/programs.cmake
    ;;
  check)
    shift
    declared=$(cmake -P tools/programs.cmake | cut -d'|' -f1 | sort)
    built=$(printf '%s\n' "$@" | sort)
    if [ "$declared" != "$built" ]; then
      echo "The build's programs are not the ones tools/programs.cmake reads:"
      diff <(echo "$declared") <(echo "$built") || true
      exit 1
    fi
    ;;
  *)
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
