#!/bin/sh
# The install tree as a user gets it: installs the build into a temporary
# prefix and checks the layout, the run paths, the desktop files, the manual
# pages, and that the installed programs run from it alone, keeping their
# settings in the user's XDG folders (and telling once when they cannot).
# Usage: test_install.sh BUILD_DIR VERSION BINDIR PKGLIBDIR PKGDATADIR
set -eu
build=$(cd "$1" && pwd); version=$2; bindir=$3; pkglib=$4; pkgdata=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/opt/vexa
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The layout.
for f in "$bindir/vexa" "$bindir/vexa-lesson" "$pkglib/vexa-lesson-render" "$pkglib/libritmo32.so" \
    "$pkglib/libvexa_platform.so" "$pkglib/libvexa_midi.so" "$pkglib/libvexa_midi_rtmidi.so" \
    "$pkglib/libvexa_midi_synth.so" "$pkgdata/Lessons/Begin01.vex" "$pkgdata/help/index.html" \
    share/applications/vexa.desktop share/mime/packages/vexa.xml share/metainfo/org.vexa.Vexa.metainfo.xml \
    share/icons/hicolor/scalable/apps/vexa.svg share/man/man1/vexa.1.gz share/man/man1/vexa-lesson.1.gz \
    share/doc/vexa/copyright share/doc/vexa/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/vexa.png
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png")
  [ "$got" = "${size}x$size" ] || fail "$png is $got"
done
[ "$(ls "$prefix/$bindir")" = "$(printf 'vexa\nvexa-lesson')" ] || fail "bin/ holds $(ls "$prefix/$bindir")"

# Every ELF file: in bin/ or the private folder, its run path relative to
# itself, no folder of the build anywhere in what it loads.
find "$prefix" -type f | while read -r f; do
  head -c 4 "$f" | grep -q 'ELF' || continue
  case $f in "$prefix/$bindir"/* | "$prefix/$pkglib"/*) ;; *) fail "ELF file outside bin and $pkglib: $f" ;; esac
  runpath=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  case $runpath in '$ORIGIN' | '$ORIGIN/'*) ;; *) fail "$f has run path '$runpath'" ;; esac
  case $runpath in *"$build"*) fail "$f names the build in its run path" ;; esac
  if ldd "$f" | grep -q "$build\|not found"; then fail "$f loads: $(ldd "$f" | grep "$build\|not found")"; fi
done

desktop-file-validate "$prefix/share/applications/vexa.desktop" || fail "desktop entry"
grep -qx 'Exec=vexa %F' "$prefix/share/applications/vexa.desktop" || fail "Exec line"
appstreamcli validate --no-net "$prefix/share/metainfo/org.vexa.Vexa.metainfo.xml" >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt"; fail "metainfo"; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.vexa.Vexa.metainfo.xml" || fail "metainfo version"
xmllint --noout "$prefix/share/mime/packages/vexa.xml" || fail "MIME type"
for page in vexa vexa-lesson; do
  man -l --warnings "$prefix/share/man/man1/$page.1.gz" >"$work/man.txt" 2>"$work/man.err" || fail "man $page"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "man $page warns"; }
  grep -q "$version" "$work/man.txt" || fail "man $page without version $version"
done

# The installed programs on their own: nothing of the build on any path.
home=$work/home
mkdir -p "$home"
run() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    VEXA_MIDI=virtual QT_QPA_PLATFORM=offscreen "$@"
}
[ "$(run "$prefix/$bindir/vexa" --version)" = "vexa $version" ] || fail "vexa --version"
[ "$(run "$prefix/$bindir/vexa-lesson" --version)" = "vexa-lesson $version" ] || fail "vexa-lesson --version"
status=0; run "$prefix/$bindir/vexa" --bogus 2>"$work/err" || status=$?
[ "$status" = 2 ] && grep -q "unknown option '--bogus'" "$work/err" || fail "vexa --bogus: status $status"
run "$prefix/$bindir/vexa-lesson" dump --quiet "$prefix/$pkgdata/Lessons/Begin01.vex" >/dev/null || fail "dump"
run "$prefix/$bindir/vexa-lesson" render "$prefix/$pkgdata/Lessons/Begin01.vex" --out "$work/page.png" 2>"$work/err" ||
  { cat "$work/err"; fail "render through the installed helper"; }
[ -s "$work/page.png" ] || fail "render wrote nothing"

# Devices that are simply not there (no sound card, no JACK server on a
# build machine) are told in Vexa's own words, without the libraries' lines.
for midi in alsa jack; do
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$work/quiet" VEXA_MIDI=$midi \
    "$prefix/$bindir/vexa-lesson" monitor --seconds 0.2 >/dev/null 2>"$work/err" || true
  if grep -E '^ALSA lib|Cannot connect to server|JackShm|jack_client|Jack: ' "$work/err"; then
    fail "library noise with --midi $midi"
  fi
done

# The trainer on a virtual X server, closed with Ctrl+Q: its settings land
# in the XDG folders, nothing in the tree.
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run or xdotool: trainer runs skipped"; exit 0; }
find "$prefix" | sort >"$work/tree.before"
mkdir -p "$home/config/vexa"
printf '[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n' >"$home/config/vexa/RITMO32.INI"
# trainer SECONDS: starts it, waits for the main window, presses Return on
# every "Vexa: Settings" message box (counted in $work/told), closes the
# course's chooser, quits with Ctrl+Q.
trainer() {
  : >"$work/told"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$1" XDG_DATA_HOME="$home/data" VEXA_MIDI=virtual \
    ${2:+VEXA_RITMO32_INI=$2} WORK="$work" PROGRAM="$prefix/$bindir/vexa" \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
      "$PROGRAM" >"$WORK/vexa.log" 2>&1 & app=$!
      main= quit=0
      for i in $(seq 1 150); do
        kill -0 $app 2>/dev/null || break
        for w in $(xdotool search --onlyvisible --name "^Vexa: Settings\$" 2>/dev/null); do
          grep -qx "$w" "$WORK/told" || echo "$w" >>"$WORK/told"
          xdotool windowfocus --sync "$w" key Return 2>/dev/null; sleep 0.3
        done
        # A first start offers the course: closed, as a user who goes on
        # with the first lesson would.
        for w in $(xdotool search --onlyvisible --name "^Lessons\$" 2>/dev/null); do
          xdotool windowfocus --sync "$w" key Escape 2>/dev/null; sleep 0.3
        done
        [ -n "$main" ] || main=$(xdotool search --onlyvisible --name "Begin01 .* Vexa\$" 2>/dev/null | head -n 1)
        # Ctrl+Q a second after the window came up, and again if need be.
        if [ -n "$main" ]; then
          quit=$((quit + 1))
          [ $((quit % 10)) = 5 ] && xdotool windowfocus --sync "$main" key ctrl+q 2>/dev/null
        fi
        sleep 0.2
      done
      if kill -0 $app 2>/dev/null; then kill $app; echo "did not quit (main window: ${main:-none})" >>"$WORK/vexa.log"; exit 1; fi
      [ -n "$main" ] || { echo "no main window" >>"$WORK/vexa.log"; exit 1; }
      wait $app'
}
trainer "$home/config" || { cat "$work/vexa.log"; fail "the installed trainer"; }
find "$prefix" | sort >"$work/tree.after"
cmp -s "$work/tree.before" "$work/tree.after" || fail "the run wrote into the tree: $(diff "$work/tree.before" "$work/tree.after")"
grep -q "^File1=$prefix/$pkgdata/Lessons/Begin01.vex" "$home/config/vexa/vexa.INI" || fail "recent lesson not in XDG_CONFIG_HOME"
grep -q "^ActiveTotal=" "$home/data/vexa/user.inu" || fail "practice time not in XDG_DATA_HOME"
[ ! -s "$work/told" ] || fail "a settings message on a writable folder"

# A settings folder that cannot be made: the window still opens, the user is
# told once, and the program quits normally.
: >"$work/blocked"
trainer "$work/blocked" "$home/config/vexa/RITMO32.INI" || { cat "$work/vexa.log"; fail "trainer without a settings folder"; }
[ "$(wc -l <"$work/told")" = 1 ] || fail "told $(wc -l <"$work/told") times"
echo "install tree OK"
