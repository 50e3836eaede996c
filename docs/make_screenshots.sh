#!/usr/bin/env bash
# docs/make_screenshots.sh [SHOT...]
#
# Takes the screenshots in docs/screenshots/ again: each program, as built
# in build/ (BUILD=folder to use another), runs in a real terminal (a tmux
# window) from its own folder, is answered key by key, and its screen, with
# the window's colours and title, is drawn into a PNG (docs/screen_svg, then
# rsvg-convert). Installs tmux, rsvg-convert and the DejaVu fonts where they
# are missing. Shots: markbook bitladder fifolifo orderlab (all without names).
# The programs take their real time: about half a minute in all.
# NO_BUILD=1 takes the programs as they are in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=${BUILD:-build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac

tools/setup.sh "tmux:cmd:tmux" "librsvg2-bin:cmd:rsvg-convert" \
  "fonts-dejavu-core:file:/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DONLY_APPS= >/dev/null
fi
shots=("$@")
[ ${#shots[@]} -gt 0 ] || shots=(markbook bitladder fifolifo orderlab)
targets=(screen_svg)
[ -n "${NO_BUILD:-}" ] || targets+=("${shots[@]}")
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" \
  >"$build/make_screenshots.log" 2>&1 || { cat "$build/make_screenshots.log"; exit 1; }

out="$top/docs/screenshots"
mkdir -p "$out"
columns=100
rows=32
session=""
finish() { [ -n "$session" ] && tmux kill-session -t "$session" 2>/dev/null || true; }
trap finish EXIT

# start PROGRAM FOLDER: the program in a new terminal of columns x rows.
start() {
  session="shot-$1-$$"
  tmux new-session -d -s "$session" -x "$columns" -y "$rows" -c "$top/$2" \
    "env TERM=xterm-256color '$build/bin/$1'; sleep 600"
}

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local limit=$(( ${2:-30} * 10 )) i
  for ((i = 0; i < limit; i++)); do
    tmux capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "the screen of $session never showed: $1" >&2
  tmux capture-pane -p -t "$session" >&2
  exit 1
}

# type TEXT: typed and Enter pressed.
type_line() { tmux send-keys -t "$session" -l -- "$1"; tmux send-keys -t "$session" Enter; }

# take NAME [SCREEN]: the screen as it is now (or the captured SCREEN
# file) into docs/screenshots/NAME.png.
take() {
  local fg bg title screen=${2:-}
  sleep 0.3
  fg=$(tmux display -p -t "$session" '#{pane_fg}')
  bg=$(tmux display -p -t "$session" '#{pane_bg}')
  title=$(tmux display -p -t "$session" '#{pane_title}')
  # "default" where the program left the window's colours alone.
  [[ $fg == "#"* ]] || fg="#C0C0C0"
  [[ $bg == "#"* ]] || bg="#000000"
  if [ -z "$screen" ]; then
    screen=$(mktemp)
    tmux capture-pane -p -e -t "$session" >"$screen"
  fi
  "$build/tests/screen_svg" --columns "$columns" --rows "$rows" \
    --fg "$fg" --bg "$bg" --title "$title" <"$screen" >"$out/$1.svg"
  rm -f "$screen"
  rsvg-convert -o "$out/$1.png" "$out/$1.svg"
  rm -f "$out/$1.svg"
  tmux kill-session -t "$session"
  session=""
  echo "  docs/screenshots/$1.png"
}

echo "Taking the screenshots:"
for shot in "${shots[@]}"; do
  case "$shot" in
    markbook)
      # The coloured banner: its line is shown alone, in colour k on row k,
      # for half a second, for k = 1 to 15; the picture lays the fifteen
      # captures over one another, each of its rows as it was on the screen.
      start markbook apps/markbook
      wait_for "DEMO of colors" 10
      screen=$(mktemp)
      echo >"$screen"
      for k in $(seq 1 15); do
        for ((i = 0; i < 100; i++)); do
          line=$(tmux capture-pane -p -e -t "$session" -S "$k" -E "$k")
          [[ $line == *PROGRAMME* ]] && break
          sleep 0.05
        done
        [[ $line == *PROGRAMME* ]] || { echo "markbook: no banner line $k" >&2; exit 1; }
        printf '%s\n' "$line" >>"$screen"
      done
      take markbook-banner "$screen" ;;
    bitladder)  # the code table for n = 3 in its colours, and the released cells
      start bitladder apps/bitladder
      wait_for "Въведете n =" 60
      type_line 3
      wait_for "Y/N" 30
      take bitladder-table ;;
    fifolifo)  # the queue, the stack and the closing box
      start fifolifo apps/fifolifo
      wait_for "('/'" 10
      type_line "12 7 30 -4 15 /"
      wait_for "Press any key" 10
      take fifolifo-box ;;
    orderlab)  # the menu in Cyrillic, after five numbers were added, sorted and listed
      start orderlab apps/orderlab
      wait_for "Въведете вашия избор" 10
      type_line 1
      wait_for "брой числа" 5
      type_line 5
      for n in 42 7 19 3 25; do type_line "$n"; done
      wait_for "a[4]= 25" 5
      type_line 7
      wait_for "Insertion Sort." 5
      type_line 3
      wait_for "Числата в масива са" 5
      take orderlab-menu ;;
    *) echo "no shot called $shot" >&2; exit 2 ;;
  esac
done
