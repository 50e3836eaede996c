#!/usr/bin/env bash
# docs/make_samples.sh [NAME...]
#
# Makes the sample sessions of the program pages again (docs/NAME.md; all
# of them without names): each program, as built in build/ (BUILD=folder to
# use another), runs from its own folder in a pseudo-terminal with
# docs/input/NAME.in typed at its prompts, and its screens, as a model of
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

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for page in docs/*.md; do
    grep -q '^<!-- sample begin' "$page" && names+=("$(basename "$page" .md)")
  done
fi

targets=(sample_session)
for name in "${names[@]}"; do targets+=("$name"); done
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >"$build/make_samples.log" 2>&1 || {
  cat "$build/make_samples.log"
  exit 1
}

tool="$build/tests/sample_session"
one() {
  local name=$1 page="docs/$1.md" folder input=()
  folder=$(sed -n 's/^<!-- sample begin; folder: \([^; ]*\).*/\1/p' "$page")
  [ -n "$folder" ] || { echo "$page: no folder in its sample comment"; return 1; }
  [ -f "docs/input/$name.in" ] && input=(--input "$top/docs/input/$name.in")
  "$tool" --dir "$top/$folder" "${input[@]}" --write "$top/$page" "$build/bin/$name" &&
    echo "  $name"
}
export -f one
export top build tool
echo "Making the samples:"
printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'one {}'
