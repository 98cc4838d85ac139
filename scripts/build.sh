#!/bin/sh
# build.sh DIR [cmake options...]: configures (once) and builds with Ninja:
# everything, or only the targets VEXA_TARGETS names (separated by blanks).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
# shellcheck disable=SC2086
if [ -n "${VEXA_TARGETS:-}" ]; then cmake --build "$root/$dir" --target $VEXA_TARGETS
else cmake --build "$root/$dir"; fi
