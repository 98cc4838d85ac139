#!/bin/sh
# Checks every include against the layers, then builds Vexa and runs every
# test twice: a normal build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer; then the threaded test programs a third time
# under ThreadSanitizer; last the fuzz targets for a few seconds each.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/ensure-packages.sh"
jobs=$(nproc 2>/dev/null || echo 2)
# Every #include keeps to the layer table of the README.
python3 "$root/scripts/check_layers.py"
# No display is needed: windows and pixels are drawn offscreen.
export QT_QPA_PLATFORM=offscreen

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Calls run one way between units too, as the built objects show.
python3 "$root/scripts/check_calls.py" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON -DVEXA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
# The programs whose code runs on several threads (tests/threaded.txt),
# built and run again under ThreadSanitizer.
threaded=$(grep -v '^#' "$root/tests/threaded.txt")
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_TSAN=ON -DVEXA_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$root/build-tsan" --target $threaded
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build-tsan" --output-on-failure --no-tests=error -j "$jobs" \
  -L "^($(echo $threaded | tr ' ' '|'))\$"
# The fuzz targets, briefly, each from the corpus earlier runs left
# (scripts/fuzz.sh SECONDS runs them longer); a finding fails the run.
"$root/scripts/fuzz.sh" 8
echo "All tests passed (normal, address/undefined and thread sanitizer builds, fuzz targets)."
