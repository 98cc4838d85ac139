#!/bin/sh
# build.sh DIR [cmake options...]: configures (once) and builds with Ninja.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
cmake --build "$root/$dir"
