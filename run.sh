#!/bin/sh
# Builds Vexa and opens its first lesson.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x "$root/build/bin/vexa" ]; then
  exec "$root/build/bin/vexa" "$@"
fi
# Until the trainer's windows exist, show the first lesson's content.
exec "$root/build/bin/vexa-lesson" dump "$root/build/bin/Lessons/Begin01.vex"
