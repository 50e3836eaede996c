#!/usr/bin/env bash
# packaging/windows/startup_times.sh BUILD [RUNS] FOLDER...
#
# Start-to-exit times of the Windows programs under Wine, against an empty
# program built with the same compiler and flags (-O2 -static), all in one
# run so that the figures compare. BUILD is the Windows build folder (its
# compiler and its Wine prefix are used); each FOLDER holds a set of the
# programs' .exe files, for instance the build's bin/ and a copy kept from
# an earlier build. Only the programs without timed pauses or tones are
# timed (their sources call no Sleep, _sleep nor Beep): the others' seconds
# of waiting would hide the start-up. Each program reads the input of its
# first transcript case from a pipe and writes to a pipe. Every figure is
# the median of RUNS runs (default 9), in milliseconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(cd "$1" && pwd)
shift
runs=9
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 BUILD [RUNS] FOLDER..." >&2; exit 2; }
folders=()
for folder in "$@"; do folders+=("$(cd "$folder" && pwd)"); done

cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
work="$build/startup-times"
mkdir -p "$work"
echo 'int main() { return 0; }' >"$work/empty.cpp"
"$cxx" -O2 -static -o "$work/empty.exe" "$work/empty.cpp"

export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX="$build/wineprefix"

# NAME|FOLDER for every program that never waits on a clock (its
# declaration says PAUSES when it does).
programs=()
while IFS='|' read -r name folder pauses; do
  [ "$pauses" -eq 0 ] && programs+=("$name|$folder")
done < <(BUILD="$build" tools/programs.sh part PAUSES)

input_of() {
  local first
  first=$(ls "apps/$2/transcripts/$1/"*.in 2>/dev/null | head -n 1 || true)
  echo "${first:-/dev/null}"
}

# Milliseconds of one run of EXE with INPUT on standard input.
time_run() {
  local start end
  start=$(date +%s%N)
  wine "$1" <"$2" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

time_run "$work/empty.exe" /dev/null >/dev/null  # the server up, its files read
declare -A times
for ((run = 1; run <= runs; run++)); do
  times[empty]+="$(time_run "$work/empty.exe" /dev/null) "
  for entry in "${programs[@]}"; do
    name=${entry%%|*}
    input=$(input_of "$name" "${entry#*|}")
    for i in "${!folders[@]}"; do
      times[$i.$name]+="$(time_run "${folders[$i]}/$name.exe" "$input") "
    done
  done
done

empty=$(tr ' ' '\n' <<<"${times[empty]}" | grep . | median)
echo "median of $runs runs under Wine, ms; empty program: $empty ms"
printf '%-12s' program
for folder in "${folders[@]}"; do printf ' %22s' "$(basename "$(dirname "$folder")")/$(basename "$folder")"; done
echo
declare -A sums
for entry in "${programs[@]}"; do
  name=${entry%%|*}
  printf '%-12s' "$name"
  for i in "${!folders[@]}"; do
    ms=$(tr ' ' '\n' <<<"${times[$i.$name]}" | grep . | median)
    sums[$i]=$((${sums[$i]:-0} + ms))
    printf ' %10s ms (%5s x)' "$ms" "$(awk -v a="$ms" -v b="$empty" 'BEGIN {printf "%.2f", a / b}')"
  done
  echo
done
printf '%-12s' "mean"
for i in "${!folders[@]}"; do
  mean=$((sums[$i] / ${#programs[@]}))
  printf ' %10s ms (%5s x)' "$mean" "$(awk -v a="$mean" -v b="$empty" 'BEGIN {printf "%.2f", a / b}')"
done
echo
echo "${#programs[@]} programs"
