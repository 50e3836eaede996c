#!/usr/bin/env bash
# web/build.sh [--serve]
# Builds the programs and their scripted twins for the page (build-web/:
# wasm32-wasi, compiled by the page's own compiler, the WebAssembly clang
# from npm, under Node) and the lesson site from them into build-web/site/:
# an index of the programs and a page for each, with its lesson, its
# sources and the live program. The site is plain static files. With
# --serve it is then served on localhost and the address printed.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
# shellcheck source=web/needs.sh
. web/needs.sh
tools/setup.sh "${web_build_needs[@]}"
jobs=${WEB_COMPILERS:-$(nproc)}  # compilers at once
# WEB_BUILD: the build folder (build-web); ONLY_APPS and EXTRA_LESSONS: the
# lessons, as for the native build (default all of apps/); WEB_CACHE: where
# the compiler's runs are kept by their inputs (default WEB_BUILD/web-cache).
web=${WEB_BUILD:-build-web}

# The page's packages, installed again whenever one of them is missing or
# not the version web/package-lock.json has (a copy of node_modules made
# before a package was added, or an older install).
(cd web && node -e '
  const lock = require("./package-lock.json").packages;
  const stale = Object.keys(require("./package.json").dependencies).filter((name) => {
    try {
      return require(`./node_modules/${name}/package.json`).version !== lock[`node_modules/${name}`].version;
    } catch (e) {
      return true;
    }
  });
  process.exit(stale.length ? 1 : 0);' || npm ci --no-audit --no-fund --ignore-scripts >/dev/null)

# The transcript tests of the twins run with a native build's runner, when
# there is one (web/test.sh builds it first; without it the test
# web.transcripts fails in their place).
runner=()
[ -x build/tests/transcript ] && runner=(-DSUITE_TRANSCRIPT_RUNNER="$top/build/tests/transcript")
# A build folder configured otherwise (by an older way of building) starts afresh.
if [ -f "$web/CMakeCache.txt" ] && ! grep -q '^SUITE_WEB:BOOL=ON' "$web/CMakeCache.txt"; then
  rm -rf "$web/CMakeCache.txt" "$web/CMakeFiles"
fi
cmake -S . -B "$web" -DSUITE_WEB=ON -DONLY_APPS="${ONLY_APPS:-}" -DEXTRA_LESSONS="${EXTRA_LESSONS:-}" \
  -DSUITE_WEB_JOBS="$jobs" "${runner[@]}" >"$web.log" 2>&1 || { cat "$web.log" >&2; exit 1; }
cmake --build "$web" -- --no-print-directory >>"$web.log" 2>&1 || { cat "$web.log" >&2; exit 1; }
grep '^web programs:' "$web.log" || true

node web/make_site.js "$top" "$web/bin" "$web/site"
echo "The site is in $web/site/ (any static file server serves it)."

if [ "${1:-}" = "--serve" ]; then
  exec node web/serve.js "$web/site"
fi
