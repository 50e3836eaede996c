#!/usr/bin/env bash
# Fuzzes the standard input of every scripted program with AFL++, built with
# AddressSanitizer and UndefinedBehaviorSanitizer, seeded with the inputs of
# its transcript tests; prints per program the executions, crashes and
# hangs, and ends non-zero if any program crashed or hung.
#
#   fuzz/run.sh [SECONDS_PER_PROGRAM] [PROGRAM...]
#
# SECONDS_PER_PROGRAM defaults to FUZZ_SECONDS, or else 10: the short pass
# that ./test runs. A long run is e.g. `fuzz/run.sh 600` (ten minutes per
# program). The closing line is "fuzzing: P passed, F failed (...)": a
# program passes when its fuzzer ran and found no crash and no hang. FUZZ_JOBS programs
# are fuzzed at once (default: the number of cores). FUZZ_ONLY_APPS limits
# the build to some folders under apps/, as ONLY_APPS does. The build is in
# build-fuzz/, the findings in build-fuzz/findings/PROGRAM/default/
# (crashes/ and hangs/ hold the inputs, ready as transcript inputs).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-${FUZZ_SECONDS:-10}}
shift || true
tools/setup.sh "afl++:cmd:afl-fuzz" "afl++:cmd:afl-g++"

build=$root/build-fuzz
# The programs' literals are Windows-1251 bytes, which only g++ can compile
# (-fexec-charset), so the instrumenting compiler is AFL++'s g++ wrapper
# afl-g++ (instrumentation by its assembler; the g++ plugin of Debian's
# afl++, afl-g++-fast, refuses the packaged g++ as another version). The
# sanitizers come from the build's own SANITIZE option: every report stops
# the program, which AFL++ counts as a crash. This build alone gives every
# program a 1 MiB memory budget (SUITE_SMALL_BUDGET), so that a huge legal
# table is refused at once instead of taking minutes to fill and print.
if [ ! -f "$build/Makefile" ] || ! grep -qx 'CMAKE_CXX_COMPILER:[A-Z]*=.*/afl-g++' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
CC=afl-gcc CXX=afl-g++ cmake -S . -B "$build" -DSANITIZE=ON -DSUITE_SMALL_BUDGET=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONLY_APPS="${FUZZ_ONLY_APPS:-}" \
  -DEXTRA_LESSONS="${EXTRA_LESSONS:-}" >"$build.log" 2>&1 ||
  { cat "$build.log"; exit 1; }

# Every program of the lessons built, or the ones named.
declare -A folder_of
while IFS='|' read -r name folder _; do
  folder_of[$name]=$root/apps/$folder
done < <(BUILD="$build" tools/programs.sh list)
if [ $# -gt 0 ]; then programs=("$@"); else mapfile -t programs < <(printf '%s\n' "${!folder_of[@]}" | sort); fi
targets=()
for p in "${programs[@]}"; do
  [ -n "${folder_of[$p]:-}" ] || { echo "unknown program: $p" >&2; exit 2; }
  targets+=("${p}_scripted")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >>"$build.log" 2>&1 ||
  { tail -50 "$build.log"; exit 1; }
# FUZZ_BUILD_ONLY=1: the build alone, ready for a later run.
[ -z "${FUZZ_BUILD_ONLY:-}" ] || exit 0

export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1 \
  AFL_NO_AFFINITY=1 AFL_FAST_CAL=1 AFL_QUIET=1
# Leaks are the memory checks' business (the transcripts under valgrind and
# the sanitized build); here every other report ends the program at once.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0

fuzz_one() {
  local name=$1 dir=$2
  local seeds=$build/seeds/$name out=$build/findings/$name
  rm -rf "$seeds" "$out"
  mkdir -p "$seeds" "$out"
  printf '1\n' >"$seeds/one"
  for f in "$dir/transcripts/$name"/*.in; do
    [ -s "$f" ] && cp "$f" "$seeds/$(basename "$f")"
  done
  # The program reads only its standard input; it runs in its own folder.
  (cd "$dir" && afl-fuzz -i "$seeds" -o "$out" -m none -t 5000 -V "$seconds" \
     -- "$build/bin/${name}_scripted" >"$out.log" 2>&1) || true
}

jobs=${FUZZ_JOBS:-$(nproc)}
start=$(date +%s)
running=0
for p in "${programs[@]}"; do
  fuzz_one "$p" "${folder_of[$p]}" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
total_execs=0
bad=0
printf '%-12s %12s %8s %6s\n' program executions crashes hangs
for p in "${programs[@]}"; do
  stats=$build/findings/$p/default/fuzzer_stats
  if [ ! -f "$stats" ]; then
    printf '%-12s did not start: see %s\n' "$p" "$build/findings/$p.log"
    tail -5 "$build/findings/$p.log" || true
    status=1
    bad=$((bad + 1))
    continue
  fi
  execs=$(awk -F: '/^execs_done/ {gsub(/ /, "", $2); print $2}' "$stats")
  crashes=$(find "$build/findings/$p/default/crashes" -type f -name 'id:*' | wc -l)
  hangs=$(find "$build/findings/$p/default/hangs" -type f -name 'id:*' | wc -l)
  printf '%-12s %12s %8s %6s\n' "$p" "$execs" "$crashes" "$hangs"
  total_execs=$((total_execs + execs))
  if [ "$crashes" -gt 0 ] || [ "$hangs" -gt 0 ]; then
    status=1
    bad=$((bad + 1))
    for f in "$build/findings/$p/default/crashes"/id:* "$build/findings/$p/default/hangs"/id:*; do
      [ -f "$f" ] && echo "  finding: $f"
    done
  fi
done
echo "fuzzing: $((${#programs[@]} - bad)) passed, $bad failed (${#programs[@]} programs," \
  "$seconds s each, $total_execs executions, $(( $(date +%s) - start )) s in all)"
exit $status
