#!/usr/bin/env bash
# The web stage of the test command: the programs and their scripted twins
# built to WebAssembly (web/build.sh), the twins' transcript tests under
# Node, the browser test of the lesson pages in headless Chromium, and the
# pages against the terminal: the same keys typed into each native program
# in a pseudo-terminal (the native build in build/) and into its page; the
# pages on a phone and their accessibility check.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh "chromium:cmd:chromium"
start=$(date +%s)
web/build.sh
echo "web build: $(($(date +%s) - start)) s"
(cd build-web && ctest --output-on-failure -j "$(($(nproc) * 2))") | tee build-web.tests.log

node web/browser_test.js build-web/site

[ -f build/CMakeCache.txt ] || cmake -S . -B build -DONLY_APPS= >/dev/null
cmake --build build --target pty_screens $(tools/programs.sh list | cut -d"|" -f1) -j 6 \
  >build/pty_screens.log 2>&1 || { cat build/pty_screens.log >&2; exit 1; }
node web/page_terminal_test.js build-web/site build

# The pages on a phone's screen, typed as on-screen keyboards type, and
# the accessibility check.
node web/phone_test.js build-web/site build

# Editing and compiling in the lesson pages.
node web/compile/compile_test.mjs build-web/site

# A learner's mistakes (testing/faults/), in the page against the terminal.
cmake --build build --target fault_programs -j 6 >build/fault_programs.log 2>&1 || { cat build/fault_programs.log >&2; exit 1; }; node web/faults_test.mjs build-web/site build
