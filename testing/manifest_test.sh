#!/usr/bin/env bash
# testing/manifest_test.sh WORK [CMAKE_ARGUMENT...]
#
# The build's manifest (BUILD/programs.json, cmake/Manifest.cmake), from a
# build of the lesson testing/lesson/manifest alone (EXTRA_LESSONS and
# ONLY_APPS, in WORK/native, configured with the CMAKE_ARGUMENTs): every
# character of its declarations (a tab, quotes, a backslash, a ';', new
# lines, Cyrillic) reads back as declared, through JSON.parse as the site
# reads it and through tools/programs.sh as the scripts do; the group that
# the lesson declares is in the manifest, after the suite's, with its
# programs; and the web build of the same lesson refuses its program that
# names LIBS, saying why. Nothing in the source tree changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=$1
shift
lesson=$top/testing/lesson/manifest
fail() {
  echo "manifest: $*"
  exit 1
}
command -v node >/dev/null || { echo "manifest: skipped: no node to read the manifest as the site does"; exit 77; }

rm -rf "$work"
mkdir -p "$work"
native=$work/native
cmake -S "$top" -B "$native" -DONLY_APPS=manifest -DEXTRA_LESSONS="$lesson" -DSUITE_TESTS=OFF "$@" \
  >"$work/native.log" 2>&1 || { sed 's/^/  | /' "$work/native.log"; fail "the lesson does not configure"; }

# As the site reads it.
node - "$native/programs.json" <<'JS' || fail "the manifest is not the declarations"
const fs = require("fs");
const manifest = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
const wrong = [];
const same = (what, got, want) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) wrong.push(`${what}: ${JSON.stringify(got)}, not ${JSON.stringify(want)}`);
};
same("the programs", manifest.programs.map((p) => p.name), ["oddtext", "withlib"]);
same("the build's lessons", manifest.only_apps, ["manifest"]);
const odd = manifest.programs[0];
same("DESCRIPTION", odd.description, 'a tab\there, a "quote"; a back\\slash\nand a new line');
same("DESCRIPTION_BG", odd.description_bg, 'табулация\tи "кавички"');
same("CONSOLE", odd.console, ["First paragraph,\non two lines.", "Second paragraph."]);
same("its folder", [odd.folder, fs.existsSync(odd.dir + "/oddtext.cpp")], ["manifest", true]);
same("LIBS", manifest.programs[1].libs, ["m"]);
same("the last group", manifest.groups.at(-1), { bg: "Странни текстове", en: "Odd texts", id: "oddities" });
same("the groups before it", manifest.groups.slice(0, -1).map((g) => g.id),
  ["pointers", "arrays", "records", "memory", "containers", "sorting"]);
same("the programs' group", manifest.programs.map((p) => p.group), ["oddities", "oddities"]);
for (const line of wrong) console.log("manifest: " + line);
process.exit(wrong.length ? 1 : 0);
JS

# As the scripts read it: one line each, the new line given as a blank.
got=$(BUILD=$native "$top/tools/programs.sh" part DESCRIPTION)
want=$(printf 'oddtext|%s|a tab\there, a "quote"; a back\\slash and a new line\nwithlib|%s|linked with the C maths library' \
  "$(realpath --relative-to="$top/apps" "$lesson")" "$(realpath --relative-to="$top/apps" "$lesson")")
[ "$got" = "$want" ] || fail "tools/programs.sh reads $(printf '%q' "$got"), not $(printf '%q' "$want")"

# The web build refuses LIBS, by the program's name.
if cmake -S "$top" -B "$work/web" -DSUITE_WEB=ON -DONLY_APPS=manifest -DEXTRA_LESSONS="$lesson" \
  >"$work/web.log" 2>&1; then
  fail "the web build takes withlib's LIBS"
fi
grep -q "add_program(withlib) .* LIBS m cannot be linked in the web build" <(tr -s '[:space:]' ' ' <"$work/web.log") ||
  { sed 's/^/  | /' "$work/web.log"; fail "the web build's refusal does not say why"; }
echo "manifest: the declarations read back as declared, the lesson's group with them, LIBS refused for the web"
