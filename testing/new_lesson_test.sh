#!/usr/bin/env bash
# testing/new_lesson_test.sh WORK [CMAKE_ARGUMENT...]
#
# A new lesson is its folder and nothing else. The small lesson
# testing/lesson/greeting is copied into WORK under another name, its
# program renamed inside the copy only (greet becomes welcome), and the copy
# is given to a build of that lesson alone (EXTRA_LESSONS and ONLY_APPS, in
# WORK/build, configured with the CMAKE_ARGUMENTs): the build's manifest
# lists it in the group that the lesson declares; the build builds it,
# passes its transcripts, checks its page's sample session against a run at
# a terminal and makes its manual page, its page with its picture and its
# rows in both indexes (docs.pages checks them); nothing in the source tree changes. With WEB=1 in the environment
# it then builds the site of that lesson alone (web/build.sh): both indexes
# show the lesson's group; and runs the browser test and the page against
# the terminal on it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$1
shift
# The closing line, "new lesson: 1 passed, 0 failed" or the reverse, is what
# the web stage of the test command counts.
fail() {
  echo "new lesson: $*"
  echo "new lesson: 0 passed, 1 failed"
  exit 1
}
# Shows an inner log, each line behind "  | ": its own closing lines
# (another test's figures, a CTest summary, "retried:" or "skipped:") are
# not counted as this test's.
shown() { sed 's/^/  | /' "$@"; }

state() { git -C "$top" status --porcelain --untracked-files=all 2>/dev/null || true; }
before=$(state)

# The copy, renamed inside itself only.
rm -rf "$work"
mkdir -p "$work"
lesson=$work/welcoming
cp -r "$top/testing/lesson/greeting" "$lesson"
while IFS= read -r -d '' file; do
  if grep -Iq . "$file"; then sed -i 's/\bgreet\b/welcome/g' "$file"; fi
done < <(find "$lesson" -type f -print0)
while IFS= read -r -d '' path; do
  base=$(basename "$path")
  mv "$path" "$(dirname "$path")/${base/greet/welcome}"
done < <(find "$lesson" -depth -name 'greet*' -print0)
grep -rIqw greet "$lesson" && fail "the copy still names greet"

# Its build, whose manifest lists it in its group.
export ONLY_APPS=welcoming EXTRA_LESSONS=$lesson
build=$work/build
cmake -S "$top" -B "$build" -DONLY_APPS="$ONLY_APPS" -DEXTRA_LESSONS="$EXTRA_LESSONS" "$@" \
  >"$work/build.log" 2>&1 || { shown "$work/build.log"; fail "the build does not configure"; }
listed=$(BUILD=$build "$top/tools/programs.sh" part GROUP)
[ "$listed" = "welcome|$(realpath --relative-to="$top/apps" "$lesson")|greetings" ] ||
  fail "tools/programs.sh lists \"$listed\", not the lesson welcome in its group"

# Its tests there.
cmake --build "$build" -j 4 --target welcome welcome_scripted transcript sample_session \
  >>"$work/build.log" 2>&1 || { tail -30 "$work/build.log" | shown; fail "the build fails"; }
(cd "$build" && ctest --no-tests=error -R '^(welcome\.|docs\.|programs\.)' --output-on-failure) \
  >"$work/tests.log" 2>&1 || { shown "$work/tests.log"; fail "its tests fail"; }
for test in welcome.named welcome.ended docs.samples docs.pages programs.declared; do
  grep -qE "Test +#[0-9]+: $test \.+ +Passed" "$work/tests.log" ||
    { shown "$work/tests.log"; fail "the test $test did not run and pass"; }
done
grep -q '^welcome \\- greeting$' "$build/man/welcome.1" || fail "its manual page has not its name"

if [ "${WEB:-}" = 1 ]; then
  site_build=$work/build-web
  # The console layer compiles the same for any lessons: where the whole
  # site was built, its compiler runs are taken from that build's cache
  # (or from the one WEB_CACHE names).
  cache=$site_build/web-cache
  [ -d "$top/build-web/web-cache" ] && cache=$top/build-web/web-cache
  cache=${WEB_CACHE:-$cache}
  WEB_BUILD=$site_build WEB_CACHE=$cache "$top/web/build.sh" >"$work/web.log" 2>&1 ||
    { tail -30 "$work/web.log" | shown; fail "its site does not build"; }
  grep -q '<h2>Greetings</h2>' "$site_build/site/index.html" &&
    grep -q '<h2>Поздрави</h2>' "$site_build/site/index.bg.html" ||
    fail "the site's indexes do not show the lesson's group"
  cmake --build "$build" -j 4 --target pty_screens >>"$work/build.log" 2>&1 ||
    { tail -30 "$work/build.log" | shown; fail "pty_screens does not build"; }
  node "$top/web/browser_test.js" "$site_build/site" >"$work/browser.log" 2>&1 ||
    { shown "$work/browser.log"; fail "the browser test fails on its site"; }
  node "$top/web/page_terminal_test.js" "$site_build/site" "$build" >"$work/pages.log" 2>&1 ||
    { shown "$work/pages.log"; fail "its page differs from the terminal"; }
  grep -q '^ok   welcome, its sample answers' "$work/pages.log" ||
    { shown "$work/pages.log"; fail "the page comparison did not take it"; }
fi

[ "$(state)" = "$before" ] || fail "files of the source tree changed: $(diff <(echo "$before") <(state))"
echo "new lesson: welcome, copied from greet, built and checked${WEB:+, its site too}"
echo "new lesson: 1 passed, 0 failed"
