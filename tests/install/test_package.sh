#!/bin/sh
# The Debian package: cpack -G DEB gives vexa_VERSION_ARCH.deb with its
# dependencies, the copyright file and the changelog, stripped, and lintian
# finds no error in it. Skipped (77) where cpack's helpers or lintian are
# not installed. Usage: test_package.sh BUILD_DIR VERSION
set -eu
build=$(cd "$1" && pwd); version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps lintian fakeroot; do
  command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/vexa_"$version"_*.deb)
dpkg-deb -f "$deb" Package Version Depends >"$work/control"
grep -qx "Version: $version" "$work/control" || fail "version: $(cat "$work/control")"
for dep in libqt6widgets6 libfluidsynth3 librtmidi6 qt6-qpa-plugins soundfont; do
  grep -q "$dep" "$work/control" || fail "Depends lacks $dep"
done
dpkg-deb -c "$deb" >"$work/files"
for f in ./usr/bin/vexa ./usr/bin/vexa-lesson ./usr/share/doc/vexa/copyright ./usr/share/doc/vexa/changelog.gz \
    ./usr/share/applications/vexa.desktop ./usr/share/vexa/Lessons/Begin01.vex; do
  grep -q " $f\$" "$work/files" || fail "the package lacks $f"
done
# Stripped: no symbol table left in the programs.
mkdir "$work/x" && dpkg-deb -x "$deb" "$work/x"
for f in "$work/x/usr/bin/vexa" "$work/x/usr/bin/vexa-lesson"; do
  readelf -S "$f" | grep -q '\.symtab' && fail "$f is not stripped"
done
# Lintian as a user would run it (it warns about running as root).
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }
grep '^E:' "$work/lintian.txt" && fail "lintian errors"
echo "package OK: $(basename "$deb")"
