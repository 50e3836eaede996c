#!/usr/bin/env bash
# The web stage of the test command: the programs and their scripted twins
# built to WebAssembly (web/build.sh), the twins' transcript tests and the
# probe of the page's new and delete under Node, then the page's test programs below in Chromium, Firefox and WebKit:
# the browser test of the lesson pages, the pages against the terminal (the
# same keys typed into each native program in a pseudo-terminal, the
# native build in build/, and into its page), the pages on a phone and
# their accessibility check, editing and compiling in the page, a
# learner's mistakes in the page against the terminal, a program's output
# as a flood, and a new lesson's site.
#
# Every check runs, whatever failed before it. Each test program closes
# with its line of figures, "NAME: N passed, M failed"; for one that ends
# without it, or with a failure status after it, this script writes such a
# line itself (one failure), so that nothing is counted that did not run.
# The test programs wait on the programs' pauses far more than they
# compute: they run side by side (WEB_JOBS at once, default 3), each one's
# output shown whole when it ends (and kept in build-web/checks/).
# The status is 0 only when everything passed.
set -uo pipefail
cd "$(dirname "$0")/.."
# Chromium raises some of its threads above every other process where it
# may (as root: its compositor and input threads, its audio in real time):
# on a busy machine they would starve the programs that the checks time,
# and the stages beside this one. Without the right to raise a priority,
# every process of the checks keeps the one it was given.
if [ "$(id -u)" -eq 0 ] && [ -z "${WEB_KEEPS_PRIORITY:-}" ] && command -v setpriv >/dev/null 2>&1; then
  WEB_KEEPS_PRIORITY=1 exec setpriv --inh-caps=-sys_nice --bounding-set=-sys_nice "$0" "$@"
fi
# shellcheck source=web/needs.sh
. web/needs.sh
tools/setup.sh "${web_check_needs[@]}" || exit 1
status=0

# The page's test programs, one a line: the name of its line of figures,
# then its command. The longest first, as measured on two busy cores.
# Those that mostly compute run at a lower priority than those that mostly
# wait on the programs' pauses, so that the pauses keep their length on a
# busy machine.
checks=(
  "compile (firefox)|nice -n 5 node web/compile/compile_test.mjs build-web/site --browser firefox"
  "compile (chromium)|nice -n 5 node web/compile/compile_test.mjs build-web/site"
  "browser (chromium)|node web/browser_test.js build-web/site"
  "page against terminal (chromium)|node web/page_terminal_test.js build-web/site build"
  "browser (firefox)|node web/browser_test.js build-web/site --browser firefox"
  # A learner's mistakes (testing/faults/), in the page against the terminal.
  "faults (webkit)|node web/faults_test.mjs build-web/site build --browser webkit"
  "page against terminal (webkit)|node web/page_terminal_test.js build-web/site build --browser webkit"
  "page against terminal (firefox)|node web/page_terminal_test.js build-web/site build --browser firefox"
  "faults (firefox)|node web/faults_test.mjs build-web/site build --browser firefox"
  # A lesson copied under a new name, built with its site alone: its page
  # and its place in both indexes, taken by the browser test and by the
  # page against the terminal.
  "new lesson|env WEB=1 testing/new_lesson_test.sh $PWD/build-lesson"
  "phone|node web/phone_test.js build-web/site build"
  "faults (chromium)|node web/faults_test.mjs build-web/site build"
  "compile (webkit)|nice -n 5 node web/compile/compile_test.mjs build-web/site --browser webkit linefind"
  "browser (webkit)|node web/browser_test.js build-web/site --browser webkit"
  # The Bulgarian pages say everything of their own in Bulgarian, also
  # during a Run, a fault and a leak.
  "bulgarian (chromium)|node web/bulgarian_test.mjs build-web/site"
  "bulgarian (firefox)|node web/bulgarian_test.mjs build-web/site --browser firefox"
  "bulgarian (webkit)|node web/bulgarian_test.mjs build-web/site --browser webkit"
  # A program's output as a flood: an endless printing loop and 100,000
  # lines, in each engine.
  "flood (chromium)|node web/flood_test.mjs build-web/site"
  "flood (firefox)|node web/flood_test.mjs build-web/site --browser firefox"
  "flood (webkit)|node web/flood_test.mjs build-web/site --browser webkit"
)

# The native build in build/: its transcript runner runs the twins'
# transcript tests (web/build.sh registers them only where it is built),
# its programs are those of the pages against the terminal.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DONLY_APPS= >/dev/null
if ! cmake --build build --target transcript -j 6 >build/transcript.log 2>&1; then
  cat build/transcript.log >&2
  echo "the transcript runner for the twins' transcript tests did not build"
  status=1
fi

start=$(date +%s)
web/build.sh || exit 1
echo "web build: $(($(date +%s) - start)) s"
# Its status kept for the test command, which counts the tests of the log.
(cd build-web && ctest --no-tests=error --output-on-failure -j "$(($(nproc) * 2))") |
  tee build-web.tests.log
ctest_status=${PIPESTATUS[0]}
echo "$ctest_status" >build-web/ctest.status
[ "$ctest_status" -eq 0 ] || status=1

# shellcheck disable=SC2046
if ! cmake --build build --target pty_screens fault_programs $(BUILD=build tools/programs.sh list | cut -d"|" -f1) -j 6 \
  >build/pty_screens.log 2>&1; then
  cat build/pty_screens.log >&2
  echo "the native programs for the pages against the terminal did not build"
  status=1
fi

# The log of check $1 ("NAME|COMMAND") in build-web/checks/.
mkdir -p build-web/checks
log_of() {
  echo "build-web/checks/$(echo "${1%%|*}" | tr -c 'a-z0-9\n' '_').log"
}

# Runs check $1, its output into its log, and makes sure that it ends with
# its line of figures; what it showed, and what was added, into LOG.shown.
run_check() {
  local name=${1%%|*} command=${1#*|} log started=$SECONDS code=0 figures
  log=$(log_of "$1")
  figures="^$(echo "$name" | sed 's/[()]/\\&/g'): [0-9]+ passed, [0-9]+ failed$"
  # A check that hangs ends after WEB_CHECK_SECONDS (default 25 minutes),
  # with every process it started, and has failed.
  # The processor time it took (its own and that of every process it
  # waited for) beside its time on the clock.
  local TIMEFORMAT='%0U %0S'
  # shellcheck disable=SC2086
  { time timeout -k 30 "${WEB_CHECK_SECONDS:-1500}" $command >"$log" 2>&1 </dev/null || code=$?; } 2>"$log.cpu"
  [ "$code" -ne 124 ] || echo "$name: stopped after ${WEB_CHECK_SECONDS:-1500} s" >>"$log"
  {
    echo "== $name ($((SECONDS - started)) s, processor $(awk '{ print $1 + $2 }' "$log.cpu") s): $command"
    cat "$log"
    if ! grep -qE "$figures" "$log"; then
      echo "$name: ended with status $code without its line of figures"
      echo "$name: 0 passed, 1 failed"
      code=1
    elif [ "$code" -ne 0 ] && ! grep -E "$figures" "$log" | grep -qvE ' 0 failed$'; then
      echo "$name: ended with status $code though nothing failed"
      echo "$name (its end): 0 passed, 1 failed"
    fi
  } >"$log.shown"
  return "$code"
}

# WEB_JOBS checks at a time, each shown once it ends.
jobs=${WEB_JOBS:-3}
declare -A running=()
shown() {
  local done_pid
  wait -n -p done_pid || status=1
  cat "${running[$done_pid]}.shown"
  unset "running[$done_pid]"
}
for check in "${checks[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do shown; done
  run_check "$check" &
  running[$!]=$(log_of "$check")
done
while [ "${#running[@]}" -gt 0 ]; do shown; done
exit "$status"
