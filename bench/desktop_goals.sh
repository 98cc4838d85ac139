#!/bin/sh
# The trainer against a bare Qt 6 program of its shape (bench/bare_window.cpp),
# run in turns under a virtual X server and a JACK dummy server with the
# FluidR3 soundfont: first paint, peak and private memory, idle CPU in Note
# Mode, and play --wav against the FluidSynth command line; then whether the
# goals hold (exit status 1 when one does not).
#   bench/desktop_goals.sh [BUILD_DIR]     (TURNS=5 SETTLE_S=4 IDLE_S=6)
# Needs xvfb, jackd2, fluidsynth and fluid-soundfont-gm (scripts/packages.txt).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# A clean clone has no build yet: configured here as ./run.sh does.
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target vexa vexa-lesson vexa-lesson-render vexa_midi_rtmidi vexa_midi_synth lessons \
  bench_bare_window >/dev/null
# -ac: the programs may run as another user than the server's (see the .py).
exec xvfb-run -a -s "-ac -screen 0 1280x1024x24" python3 "$root/bench/desktop_goals.py" "$build"
