#!/usr/bin/env bash
# packaging/windows/check_archive.sh BUILD WINE NAME FILES FIFOLIFO_CASE MARKBOOK2_CASE
#
# The Windows archive as a learner meets it. Makes NAME.zip from the Windows
# build folder BUILD (cpack, into BUILD/release-check/), unpacks it into a
# fresh folder and checks it:
# - it holds one folder NAME with exactly the files listed in FILES (one
#   path a line, under NAME/), the programs stripped of their symbols and
#   README.txt with Notepad's line ends (CR LF);
# - fifolifo.exe, started from that folder under WINE as a double-click
#   starts it, plays the start.wav beside it: Wine's own trace of its sound
#   calls shows the file opened and its sound data found (there may be no
#   sound device to play it on);
# - fifolifo.exe and markbook2.exe, fed each the input of a transcript case
#   (CASE.in) through a pipe, print what CASE.out holds without the scripted
#   backend's markers ("{cls}", "{Sleep 3000}": a pipe shows none of it), and
#   end with status 0.
set -euo pipefail
build=$(cd "$1" && pwd)
wine=$2
name=$3
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
files=$(absolute "$4")
fifolifo_case=$(absolute "$5")
markbook2_case=$(absolute "$6")
out="$build/release-check"
rm -rf "$out"
mkdir -p "$out/unpacked"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
(cd "$out/unpacked" && cmake -E tar xf "$out/$name.zip")
status=0
fail() {
  echo "$*"
  status=1
}

# The list of files.
(cd "$out/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$out/found.txt"
sed "s|^|$name/|" "$files" | LC_ALL=C sort >"$out/wanted.txt"
if ! cmp -s "$out/wanted.txt" "$out/found.txt"; then
  fail "the archive's files differ from the list (< missing, > not wanted):"
  diff "$out/wanted.txt" "$out/found.txt" | grep '^[<>]' || true
fi
folder="$out/unpacked/$name"

# A stripped program has no COFF symbol table: the symbol count in its file
# header (4 bytes at 16 past the "PE\0\0" that offset 0x3C points to) is 0.
le32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
for program in "$folder"/*.exe; do
  header=$(le32 "$program" 60)
  [ "$(le32 "$program" $((header + 16)))" = 0 ] || fail "$(basename "$program") is not stripped"
done
if [ -f "$folder/README.txt" ] &&
  [ "$(grep -c $'\r$' "$folder/README.txt")" != "$(wc -l <"$folder/README.txt")" ]; then
  fail "README.txt has lines that do not end in CR LF"
fi

# CASE's program from the unpacked folder, its input piped; its trace of
# sound calls (Wine's winmm channel) in $out/PROGRAM.trace.
run_case() {
  local program=$1 case=$2 got="$out/$1.out" code=0
  (cd "$folder" &&
    WINEDEBUG=-all,+winmm WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX="$build/wineprefix" \
      "$wine" "./$program.exe" <"$case.in" >"$got" 2>"$out/$program.trace") || code=$?
  [ $code -eq 0 ] || fail "$program ended with status $code"
  sed -E 's/\{[A-Za-z][^{}]*\}//g' "$case.out" >"$out/$program.wanted"
  if ! cmp -s "$out/$program.wanted" "$got"; then
    fail "$program, $(basename "$case"): the output differs (< wanted, > printed):"
    diff "$out/$program.wanted" "$got" | head -n 20 || true
  fi
}
run_case fifolifo "$fifolifo_case"
grep -qE 'winmm:.*"start\.wav"' "$out/fifolifo.trace" && grep -q 'ckid=data' "$out/fifolifo.trace" ||
  fail "fifolifo did not play the start.wav beside it; its sound calls:" \
    "$(grep -E ':winmm:' "$out/fifolifo.trace" | head -n 20)"
run_case markbook2 "$markbook2_case"

[ $status -eq 0 ] &&
  echo "$name.zip: $(wc -l <"$out/found.txt") files, $(du -k "$out/$name.zip" | cut -f1) KiB; fifolifo and markbook2 ran from it"
exit $status
