#!/bin/sh
# Builds Vexa and opens its first lesson (or the lessons given).
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/ensure-packages.sh"
# What the run needs only: the program, the libraries and the modules it
# loads, the tool and the lessons (./test.sh builds the tests and benchmarks).
VEXA_TARGETS="vexa vexa-lesson vexa-lesson-render vexa_midi_rtmidi vexa_midi_synth lessons" \
  "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ $# -gt 0 ] || set -- "$root/build/bin/Lessons/Begin01.vex"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Vexa is built, but there is no display to open its windows on." >&2
  echo "Run it from a desktop session, or on a virtual X server:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $root/build/bin/vexa $*" >&2
  exit 1
fi
exec "$root/build/bin/vexa" "$@"
