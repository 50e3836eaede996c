#!/usr/bin/env bash
# testing/changed_lesson_test.sh WORK [CMAKE_ARGUMENT...]
#
# A learner's change to a lesson never stops its build. The tracked files of
# the source tree (as they stand, uncommitted changes too) are copied into
# WORK/tree, and seqwalk's print loop is changed there as a learner might
# (`i <= 9` to `i < 10`), which takes away the text that a case of
# testing/faults/cases.json edits. A build of that lesson alone
# (ONLY_APPS=seqdemos, in WORK/build, with the CMAKE_ARGUMENTs) must then:
#   - in the copy without git, take the lesson as it stands: configure,
#     name the case it skips and why, count its test as skipped, build
#     seqwalk and run it with the change;
#   - once the copy is a git checkout whose HEAD has the lesson unchanged,
#     take the committed text: the case is built again, from HEAD's lesson,
#     while seqwalk itself is built with the change;
#   - once the change is committed too, configure again at the next build
#     by itself and skip the case again.
# Nothing in the source tree changes. Status 77: skipped (no git).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$1
shift
fail() {
  echo "changed lesson: $*"
  exit 1
}

# The copy is made of the files git tracks, and the test makes a git
# checkout of it: without git, or outside a checkout, it is skipped.
if ! git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "changed lesson: skipped: the source tree is not a git checkout, or there is no git"
  exit 77
fi

state() { git -C "$top" status --porcelain --untracked-files=all 2>/dev/null || true; }
before=$(state)

rm -rf "$work"
tree=$work/tree
build=$work/build
mkdir -p "$tree"
(cd "$top" && git ls-files -z | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | tar --null -T - -cf -) | tar -xf - -C "$tree"
lesson=$tree/apps/seqdemos/seqwalk.cpp
case_name=at_past_the_end
loop='for (i = 0; i <= 9; i++) std::cout << v[i]'
grep -qF "$loop" "$lesson" || fail "seqwalk.cpp has no print loop \"$loop\" to change"
sed -i 's/for (i = 0; i <= 9; i++) std::cout << v\[i\]/for (i = 0; i < 10; i++) std::cout << v[i]/' "$lesson"
grep -qF 'for (i = 0; i < 10; i++) std::cout << v[i]' "$lesson" || fail "the change was not made"

configure() {
  cmake -S "$tree" -B "$build" -DONLY_APPS=seqdemos "$@" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; fail "the changed lesson does not configure"; }
}
# Builds seqwalk (the log in $1) and runs it piped: it must end well and
# print its numbers.
build_and_run() {
  cmake --build "$build" -j 4 --target seqwalk >"$1" 2>&1 ||
    { tail -30 "$1"; fail "the changed seqwalk does not build"; }
  local out status=0
  out=$(cd "$tree/apps/seqdemos" && "$build/bin/seqwalk" </dev/null 2>&1) || status=$?
  if [ "$status" -ne 0 ] || ! grep -q '0  1  2  3  4  5  6  7  8  9' <<<"$out"; then
    echo "$out"
    fail "the changed seqwalk did not run to its end (status $status)"
  fi
}
# The case's test must be skipped, saying why, both at the configure (log
# $1) and when CTest runs it.
skipped() {
  grep -q "faults\.$case_name skipped: seqwalk\.cpp does not hold the text to edit" "$1" ||
    { cat "$1"; fail "the configure ($2) does not name the skipped case"; }
  (cd "$build" && ctest -V -R "^faults\.$case_name\$") >"$work/ctest.log" 2>&1 || true
  if ! grep -q "faults\.$case_name .*Skipped" "$work/ctest.log" ||
    ! grep -q "faults\.$case_name skipped: " "$work/ctest.log"; then
    cat "$work/ctest.log"
    fail "CTest does not count the case as skipped, with its reason ($2)"
  fi
}

# 1. No git: the lesson as it stands.
configure "$@"
skipped "$work/configure.log" "without git"
build_and_run "$work/build.log"

# 2. A git checkout whose HEAD holds the lesson as written.
git_in() { git -C "$tree" -c user.name=lessons -c user.email=lessons@localhost "$@" >/dev/null; }
cp "$lesson" "$work/changed.cpp"
cp "$top/apps/seqdemos/seqwalk.cpp" "$lesson"
git_in init -q
git_in add -A
git_in commit -q -m "the lessons as written"
cp "$work/changed.cpp" "$lesson"
configure "$@"
grep -q "faults\.$case_name skipped" "$work/configure.log" &&
  { cat "$work/configure.log"; fail "the case is skipped though HEAD holds its text"; }
copy=$build/testing/faults/$case_name/seqwalk.cpp
grep -qF 'for (i = 0; i <= 10; i++) std::cout << v.at(i)' "$copy" ||
  fail "the case's copy of the lesson is not HEAD's, edited"
build_and_run "$work/build.log"

# 3. The change committed: the next build configures again by itself.
git_in commit -q -a -m "the loop changed"
build_and_run "$work/rebuild.log"
skipped "$work/rebuild.log" "after the commit"

after=$(state)
[ "$before" = "$after" ] || fail "the source tree changed: $(diff <(echo "$before") <(echo "$after"))"
echo "changed lesson: configured, built and ran; the case skipped without git and after the commit, taken from HEAD between"
