#!/usr/bin/env bash
# docs/make_screenshots.sh [NAME...]
#
# Takes the screenshots docs/screenshots/NAME.png again (all 21 without
# names): each program, as built in build/ (BUILD=folder to use another),
# runs from its own folder in a pseudo-terminal of 80 x 25 with its answers
# typed at its prompts (docs/input/NAME.in), through the model of the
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

# NAME FOLDER MOMENT: the moment is the text its screen shows and which of
# the moments showing it (1 the first, -1 the last); the moments are the
# waits for input and the pauses in the output.
shots="
markbook    apps/markbook     PROGRAMME|12
markbook2   apps/markbook     Press any key|-1
bitladder   apps/bitladder    Y/N|1
bitladder2  apps/bitladder    Press any key|-1
fifolifo    apps/fifolifo     Press any key|-1
orderlab    apps/orderlab     Числата в масива са|1
deckdeal    apps/deckdeal     |-1
linefind    apps/linefind     |-1
cmpsort     apps/cmpsort      |-1
seqwalk     apps/seqdemos     |-1
seqgrow     apps/seqdemos     |-1
staffcard   apps/recorddemos  |-1
pupilcard   apps/recorddemos  |-1
stockitem   apps/objectdemos  |-1
stockitem2  apps/objectdemos  |-1
pairarray   apps/objectdemos  |-1
markmean    apps/gradeavg     |-1
scoretop    apps/gradeavg     |-1
addrstep    apps/pointerdemos |-1
tailprint   apps/pointerdemos |-1
genswap     apps/pointerdemos |-1
"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  while read -r name _; do [ -n "$name" ] && names+=("$name"); done <<<"$shots"
fi
targets=(sample_session)
[ -n "${NO_BUILD:-}" ] || targets+=("${names[@]}")
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" \
  >"$build/make_screenshots.log" 2>&1 || { cat "$build/make_screenshots.log"; exit 1; }

out="$top/docs/screenshots"
mkdir -p "$out"
shoot() {
  local name=$1 line folder moment text index input=()
  line=$(grep -E "^$name " <<<"$shots") || { echo "no shot for $name" >&2; return 2; }
  read -r _ folder moment <<<"$line"
  moment=${line#*"$folder"}
  moment=${moment#"${moment%%[! ]*}"}
  text=${moment%|*}
  index=${moment##*|}
  [ -f "docs/input/$name.in" ] && input=(--input "$top/docs/input/$name.in")
  "$build/tests/sample_session" --dir "$top/$folder" "${input[@]}" --svg "$out/$name.svg" \
    --shot-text "$text" --shot "$index" "$build/bin/$name" &&
    rsvg-convert -o "$out/$name.png" "$out/$name.svg" &&
    rm -f "$out/$name.svg" && echo "  docs/screenshots/$name.png"
}
export -f shoot
export top build out shots
echo "Taking the screenshots:"
printf '%s\n' "${names[@]}" | xargs -P "$(nproc)" -I{} bash -c 'shoot {}'
