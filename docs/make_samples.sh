#!/usr/bin/env bash
# docs/make_samples.sh [NAME...]
#
# Makes the sample sessions of the program pages again (NAME.md in each
# program's folder; all of them without names): each program, as built in
# build/ (BUILD=folder to use another), runs from its own folder in a
# pseudo-terminal with transcripts/NAME/sample.txt of its folder typed at its
# prompts, and its screens, as a model of
# the terminal shows them, go into its page (docs/sample_session.cpp says
# how). Pauses and tones take their real time (the grade book about half a
# minute); the programs run side by side. The tests check the pages the
# same way: ctest -L docs.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${BUILD:-build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac

tools/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DONLY_APPS= >/dev/null
fi

# NAME|FOLDER of every program, FOLDER under apps/.
declare -A folder_of
while IFS='|' read -r name folder _; do folder_of[$name]=$folder; done < <(BUILD="$build" tools/programs.sh list)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${!folder_of[@]}")
for name in "${names[@]}"; do
  [ -n "${folder_of[$name]:-}" ] || { echo "no program $name" >&2; exit 2; }
done

targets=(sample_session)
for name in "${names[@]}"; do targets+=("$name"); done
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >"$build/make_samples.log" 2>&1 || {
  cat "$build/make_samples.log"
  exit 1
}

tool="$build/tests/sample_session"
one() {
  local name=$1 dir="$top/apps/$2" input=()
  [ -f "$dir/transcripts/$name/sample.txt" ] && input=(--input "$dir/transcripts/$name/sample.txt")
  "$tool" --dir "$dir" "${input[@]}" --write "$dir/$name.md" "$build/bin/$name" &&
    echo "  $name"
}
export -f one
export top build tool
echo "Making the samples:"
for name in "${names[@]}"; do echo "$name ${folder_of[$name]}"; done |
  xargs -P "$(nproc)" -L 1 bash -c 'one "$@"' one
