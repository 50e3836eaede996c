#!/usr/bin/env bash
# docs/make_samples.sh [NAME...]
#
# Makes the sample sessions of the program pages again (docs/NAME.md; all
# of them without names): each program, as built in build/ (BUILD=folder to
# use another), runs from its own folder with docs/input/NAME.in typed at
# its prompts, and what it prints goes into its page. These are the
# terminal builds, so their pauses and tones take their real time (the
# grade book about half a minute); they run side by side.
#
# Afterwards every page is checked as the tests check it, against the
# program's scripted twin, so a sample that the tests would refuse is not
# left behind.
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
for name in "${names[@]}"; do targets+=("$name" "${name}_scripted"); done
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
    "$tool" --dir "$top/$folder" "${input[@]}" --strip-markers --time-limit 20 \
      --check "$top/$page" "$build/bin/${name}_scripted" &&
    echo "  $name"
}
export -f one
export top build tool
echo "Making the samples:"
printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'one {}'
