#!/usr/bin/env bash
# web/make_screenshots.sh
# Takes the screenshots of the lesson site again: the browser test run with
# its pictures written into build-web/screenshots/ (a lesson page at 1280
# and at 390 px wide, the index, and a few programs at work), then copied
# into web/screenshots/. Only this command changes web/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/index.html ] || web/build.sh
rm -rf build-web/screenshots
node web/browser_test.js build-web/site --shots build-web/screenshots
mkdir -p web/screenshots
cp build-web/screenshots/*.png web/screenshots/
echo "The screenshots are in web/screenshots/."
