#!/usr/bin/env bash
# docs/make_screenshots.sh [NAME...]
#
# Takes the screenshots NAME.png in each program's folder again (all of them
# without names): each program, as built in build/ (BUILD=folder to use
# another), runs from its own folder in a pseudo-terminal of 80 x 25 with
# its answers typed at its prompts (transcripts/NAME/sample.txt), at the
# moment its declaration's SCREENSHOT names, through the model of the
# terminal's screen that the samples use; the window at one moment of the
# run is drawn with every cell in its colours, the window's own colours
# (set by the program's colour command) in every cell of default colours,
# and the title above (docs/sample_session --svg, then rsvg-convert).
# Installs rsvg-convert and the DejaVu fonts where they are missing. The
# programs take their real time; they run side by side (under a minute).
# NO_BUILD=1 takes the programs as they are in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${BUILD:-build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac

tools/setup.sh "librsvg2-bin:cmd:rsvg-convert" \
  "fonts-dejavu-core:file:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DONLY_APPS= >/dev/null
fi

# NAME|FOLDER|MOMENT of every program, FOLDER under apps/: the moment (its
# declaration's SCREENSHOT) is the text its screen shows and which of the
# moments showing it (1 the first, -1 the last); the moments are the waits
# for input and the pauses in the output. None: the last moment of the run.
shots=$(BUILD="$build" tools/programs.sh part SCREENSHOT)
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  while IFS='|' read -r name _; do names+=("$name"); done <<<"$shots"
fi
targets=(sample_session)
[ -n "${NO_BUILD:-}" ] || targets+=("${names[@]}")
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" \
  >"$build/make_screenshots.log" 2>&1 || { cat "$build/make_screenshots.log"; exit 1; }

shoot() {
  local name=$1 line folder moment text="" index=-1 input=() dir
  line=$(grep -E "^$name\|" <<<"$shots") || { echo "no program $name" >&2; return 2; }
  IFS='|' read -r _ folder moment <<<"$line"
  dir="$top/apps/$folder"
  if [ -n "$moment" ]; then text=${moment% *} index=${moment##* }; fi
  [ -f "$dir/transcripts/$name/sample.txt" ] && input=(--input "$dir/transcripts/$name/sample.txt")
  "$build/tests/sample_session" --dir "$dir" "${input[@]}" --svg "$dir/$name.svg" \
    --shot-text "$text" --shot "$index" "$build/bin/$name" &&
    rsvg-convert -o "$dir/$name.png" "$dir/$name.svg" &&
    rm -f "$dir/$name.svg" && echo "  apps/$folder/$name.png"
}
export -f shoot
export top build shots
echo "Taking the screenshots:"
printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'shoot {}'
