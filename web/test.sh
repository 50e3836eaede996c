#!/usr/bin/env bash
# The web stage of the test command: the programs and their scripted twins
# built to WebAssembly (web/build.sh), the twins' transcript tests under
# Node, then the browser test of the lesson pages in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh "chromium:cmd:chromium"
start=$(date +%s)
web/build.sh
echo "web build: $(($(date +%s) - start)) s"
(cd build-web && ctest --output-on-failure -j "$(($(nproc) * 2))") | tee build-web.tests.log

node web/browser_test.js build-web/site
