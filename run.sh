#!/bin/sh
# Builds Vexa and opens its first lesson (or the lessons given).
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ $# -gt 0 ] || set -- "$root/build/bin/Lessons/Begin01.vex"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Vexa is built, but there is no display to open its windows on." >&2
  echo "Run it from a desktop session, or on a virtual X server:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $root/build/bin/vexa $*" >&2
  exit 1
fi
exec "$root/build/bin/vexa" "$@"
