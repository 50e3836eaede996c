#!/usr/bin/env bash
# web/build.sh [--serve]
# Builds the programs to WebAssembly (build-web/, with emscripten) and the
# lesson site from them into build-web/site/: an index of the programs and a
# page for each, with its lesson, its sources and the live program. The site
# is plain static files. With --serve it is then served on localhost and
# the address printed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
tools/setup.sh "emscripten:cmd:em++" "node-acorn:file:/usr/share/nodejs/acorn" "npm:cmd:npm" \
  "nodejs:cmd:node"
# The optimiser step of em++ needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
# WEB_BUILD: the build folder (build-web); ONLY_APPS and EXTRA_LESSONS: the
# lessons, as for the native build (default all of apps/).
web=${WEB_BUILD:-build-web}

(cd web && [ -d node_modules/@xterm/xterm ] && [ -d node_modules/@yowasp/clang ] || npm ci --no-audit --no-fund --ignore-scripts >/dev/null)

# The transcript tests of the twins run with a native build's runner, when
# there is one.
runner=()
[ -x build/tests/transcript ] && runner=(-DSUITE_TRANSCRIPT_RUNNER="$top/build/tests/transcript")
# -O1: a link with Asyncify takes about a tenth of what -Os takes, for
# programs about twice the size.
emcmake cmake -S . -B "$web" -DONLY_APPS="${ONLY_APPS:-}" -DEXTRA_LESSONS="${EXTRA_LESSONS:-}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  "${runner[@]}" >"$web.log" 2>&1 || { cat "$web.log" >&2; exit 1; }
cmake --build "$web" -j "$jobs" -- --no-print-directory >>"$web.log" 2>&1 ||
  { cat "$web.log" >&2; exit 1; }

node web/make_site.js "$top" "$web/bin" "$web/site"
echo "The site is in $web/site/ (any static file server serves it)."

if [ "${1:-}" = "--serve" ]; then
  exec node web/serve.js "$web/site"
fi
