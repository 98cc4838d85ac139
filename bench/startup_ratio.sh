#!/bin/sh
# Start-up of the reading commands against midicsv, whole process against
# whole process: 10 MIDI files read in a shell loop, median of 10 paired
# runs (each run times both programs, one after the other).
#   bench/startup_ratio.sh [BUILD_DIR] [FILE...]
# Without files it reads the first 10 of /usr/share/planetblupi/music.
# Needs midicsv; both are measured only, nothing here ships them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ $# -gt 0 ] && shift
tool=$build/bin/vexa-lesson
[ $# -gt 0 ] || set -- $(ls /usr/share/planetblupi/music/*.mid | head -10)
now() { date +%s%N; }
ours=""; theirs=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
    t0=$(now)
    for f in "$@"; do "$tool" dump "$f" --quiet >/dev/null 2>&1 || true; done
    t1=$(now)
    for f in "$@"; do midicsv "$f" >/dev/null 2>&1 || true; done
    t2=$(now)
    ours="$ours $((t1 - t0))"; theirs="$theirs $((t2 - t1))"
done
median() { printf '%s\n' $1 | sort -n | sed -n '5,6p' | awk '{s += $1} END {printf "%.0f", s / 2}'; }
mo=$(median "$ours"); mt=$(median "$theirs")
echo "vexa-lesson dump --quiet: $((mo / 1000)) us per 10 files; midicsv: $((mt / 1000)) us per 10 files"
awk -v a="$mo" -v b="$mt" 'BEGIN {printf "ratio midicsv / vexa-lesson: %.2f\n", b / a}'
