#!/bin/sh
# The song clock's goal: every note-on of a lesson of over a minute within
# 2 ms of its time from the tempo map at p99, played through the virtual
# backend with `vexa-lesson play --log`, beside a bare absolute-deadline loop.
#   bench/clock_goal.sh [BUILD_DIR] [idle|busy] [rt|nort]
# busy keeps every processor spinning (one shell loop per core) while it
# runs; nort takes the right to real-time scheduling away (as for a user
# without it), so that the timer thread runs at normal priority.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
load=${2:-idle}
sched=${3:-rt}
bin=$build/bin
work=$(mktemp -d)
spinners=""
cleanup() {
    for p in $spinners; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$bin/vexa-lesson" compile "$root/bench/clock_lesson.txt" "$work/clock.vex"
if [ "$load" = busy ]; then
    for _ in $(seq "$(nproc)"); do
        sh -c 'while :; do :; done' &
        spinners="$spinners $!"
    done
fi
run=""
[ "$sched" = nort ] && run="setpriv --bounding-set -sys_nice --inh-caps -sys_nice prlimit --rtprio=0"
$run "$bin/deadline_loop" 80 >"$work/loop.txt" &
loop=$!
$run "$bin/vexa-lesson" play "$work/clock.vex" --midi virtual --log >"$work/play.log"
wait "$loop"
echo "== $load, $sched, load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/clock_onsets.py" "$work/clock.vex" "$work/play.log" "$bin/vexa-lesson"
cat "$work/loop.txt"
