#!/bin/sh
# fuzz.sh SECONDS [TARGET...]: builds the libFuzzer targets of tests/fuzz in
# build-fuzz (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each for SECONDS (all of them unless named, e.g. lesson_reader),
# FUZZ_JOBS at a time (default 1). Each keeps its corpus in
# build-fuzz/fuzz-corpus/TARGET, so later runs go on from where earlier ones
# stopped. Fails when a target finds a fault: the input that shows it is in
# build-fuzz/fuzz-findings/ and the target's output in build-fuzz/fuzz-logs/.
# Replay a finding: build-fuzz/bin/fuzz_TARGET FILE.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz.sh SECONDS [TARGET...]}
shift
all="lesson_reader notation ini_profile brace_commands lesson_compiler judge midi_input"
targets=${*:-$all}
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_FUZZ=ON -DVEXA_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all

seeds=$build/fuzz-seeds
# A played phrase for the input handler: four steps of note-on and
# note-off (message bytes, then the timer periods before it), and the first
# byte turning through-routing on to channel 5.
mkdir -p "$seeds/midi_input" "$seeds/judge"
printf '\205\220\110\100\040\200\110\100\220\220\112\100\040\200\112\100\060' >"$seeds/midi_input/phrase"
# A lesson and a performance of another lesson, as the judge target splits them.
set -- "$seeds"/lessons/*.vex
{ cat "$1"; printf '\n--performance--\n'; cat "$2"; } >"$seeds/judge/two_lessons"

seeds_of() {
  case $1 in
  lesson_reader | notation) echo "$seeds/lessons" ;;
  judge) echo "$seeds/lessons $seeds/judge" ;;
  lesson_compiler) echo "$root/lessons" ;;
  midi_input) echo "$seeds/midi_input" ;;
  *) echo "$root/tests/fuzz/seeds/$1" ;;
  esac
}

# The words of a lesson, for the targets that read lessons or names.
dict_of() {
  case $1 in
  lesson_reader | notation | judge | brace_commands) echo "-dict=$root/tests/fuzz/lesson.dict" ;;
  esac
}

mkdir -p "$build/fuzz-findings" "$build/fuzz-logs"
for t in $targets; do
  case " $all " in *" $t "*) ;; *) echo "fuzz.sh: no target $t (targets: $all)" >&2; exit 2 ;; esac
  mkdir -p "$build/fuzz-corpus/$t"
  echo "$t $(dict_of "$t") $(seeds_of "$t")"
done | ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xargs -P "${FUZZ_JOBS:-1}" -L 1 sh -c '
    t=$1; shift
    if "$0/bin/fuzz_$t" -max_total_time='"$seconds"' -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$0/fuzz-findings/$t-" "$0/fuzz-corpus/$t" "$@" >"$0/fuzz-logs/$t.log" 2>&1; then
      echo "fuzz $t: $(grep -o "stat::number_of_executed_units: *[0-9]*" "$0/fuzz-logs/$t.log" | grep -o "[0-9]*$") runs, no finding"
    else
      echo "fuzz $t: FINDING (build-fuzz/fuzz-logs/$t.log)"; tail -n 40 "$0/fuzz-logs/$t.log"; exit 255
    fi' "$build"
