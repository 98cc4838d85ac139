#!/bin/sh
# Starts the real vexa on a virtual X server in a program folder of its own,
# takes a screenshot from outside the program and checks that it shows a
# main window with its toolbar, the lesson's Note Mode window and the status
# bar. Usage: program_screenshot.sh BUILD_BIN_DIR [PROGRAM ARGUMENTS...]
set -eu
bin=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$bin/vexa" "$bin"/*.so "$dir/"
cp -r "$bin/Lessons" "$dir/"
mkdir -p "$dir/user"
: > "$dir/vexa.portable"
printf '[MIDI Input Devices]\n0=Virtual In\n[MIDI Output Devices]\n0=Virtual Out\n' > "$dir/RITMO32.INI"
export VEXA_MIDI=virtual VEXA_RITMO32_INI="$dir/RITMO32.INI"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$0/vexa" "$@" >"$0/vexa.log" 2>&1 & app=$!
  sleep 4
  import -window root "$0/shot.png"
  kill $app 2>/dev/null || true
  wait $app 2>/dev/null || true' "$dir" "$@"
# Rows of the picture: the menu and toolbar rows have the light window
# colour with dark icons (below the room the window keeps for a title bar,
# which a desktop's window manager draws there), the score area of the game
# is its light background (239, 235, 231 with staff lines: a mean above
# 0.9; a first start shows the light lesson chooser over it), the bottom
# rows are the status bars. The whole screen would be black if no window
# had come up.
convert "$dir/shot.png" -crop 1024x40+0+40 -format '%[fx:mean]' info: > "$dir/top"
convert "$dir/shot.png" -crop 600x200+200+500 -format '%[fx:mean]' info: > "$dir/score"
convert "$dir/shot.png" -crop 1024x30+0+730 -format '%[fx:mean]' info: > "$dir/bottom"
top=$(cat "$dir/top"); score=$(cat "$dir/score"); bottom=$(cat "$dir/bottom")
echo "toolbar $top, lesson window $score, status bars $bottom"
ok=$(awk -v t="$top" -v s="$score" -v b="$bottom" 'BEGIN { print (t > 0.6 && t < 0.99 && s > 0.9 && b > 0.6) ? 1 : 0 }')
if [ "$ok" != 1 ]; then
  echo "the screenshot does not show the main window with its lesson" >&2
  cat "$dir/vexa.log" >&2
  cp "$dir/shot.png" /tmp/vexa-program-screenshot.png
  exit 1
fi
