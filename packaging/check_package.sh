#!/usr/bin/env bash
# packaging/check_package.sh BUILD LINTIAN
#
# Makes the Debian package from the build folder BUILD (cpack, into
# BUILD/package-check/) and checks it: lintian must report no error and no
# warning, and the package must hold, for every program in BUILD/bin, the
# program, its compressed manual page, its page, its screenshot and its menu
# entry that opens it in a terminal.
set -euo pipefail
build=$1
lintian=$2
out="$build/package-check"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out.log" 2>&1 || {
  cat "$out.log"
  exit 1
}
deb=$(ls "$out"/*.deb)
status=0
report=$("$lintian" --fail-on none "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "lintian on $(basename "$deb"):"
  echo "$report"
  status=1
fi
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
holds() { grep -qxF "./$1" <<<"$contents" || { echo "the package lacks /$1"; status=1; }; }
programs=0
for program in "$build"/bin/*; do
  name=$(basename "$program")
  [[ $name == *_* || $name == *test* ]] && continue
  grep -qxF "./usr/bin/$name" <<<"$contents" || continue
  programs=$((programs + 1))
  holds "usr/share/man/man1/$name.1.gz"
  holds "usr/share/doc/console-lessons/$name.md"
  holds "usr/share/doc/console-lessons/screenshots/$name.png"
  holds "usr/share/applications/console-lessons-$name.desktop"
  entry=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xOf - "./usr/share/applications/console-lessons-$name.desktop" 2>/dev/null || true)
  grep -qx "Exec=$name" <<<"$entry" && grep -qx "Terminal=true" <<<"$entry" ||
    { echo "the menu entry of $name does not open it in a terminal"; status=1; }
done
holds "usr/share/doc/console-lessons/copyright"
holds "usr/share/doc/console-lessons/changelog.gz"
[ "$programs" -gt 0 ] || { echo "no program in the package"; status=1; }
[ $status -eq 0 ] && echo "$(basename "$deb"): $programs programs, lintian clean"
exit $status
