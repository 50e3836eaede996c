#!/usr/bin/env bash
# web/make_screenshots.sh
# Takes the screenshots of the lesson site again: the browser test run with
# its pictures written into build-web/screenshots/ (a lesson page at 1280
# and at 390 px wide, the index, a few programs at work, and on a phone a
# program running and the editor), then copied
# into web/screenshots/. Only this command changes web/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || web/build.sh
rm -rf build-web/screenshots
node web/browser_test.js build-web/site --shots build-web/screenshots
# A program running and the editor on a phone's screen (390 px); the
# phone test needs the native build's terminal screens.
[ -x build/tests/pty_screens ] || { cmake -S . -B build -DONLY_APPS= >/dev/null &&
  cmake --build build --target pty_screens linefind -j 4 >/dev/null; }
node web/phone_test.js build-web/site build --shots build-web/screenshots
mkdir -p web/screenshots
cp build-web/screenshots/*.png web/screenshots/
echo "The screenshots are in web/screenshots/."
