#!/usr/bin/env bash
# The real glviewer on an X screen of 256 colours (8 bits in a colour map),
# where neither OpenGL nor the toolkit's own painting of widgets is to be
# had: the window opens empty with its one line, and the help box is still
# drawn (light, with dark text) without a line more on stderr; OK closes it
# and Esc ends the run with status 0.
# Usage: palette-screen.sh GLVIEWER   (starts its own X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
needs Xvfb
viewer=$(realpath "$1")
make_work
cd "$work" || exit 2
private_runtime_dir
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
# Under the sanitizers: the EGL driver that Qt tries on this screen and unloads
# again when it has no config for it leaves allocations behind that
# LeakSanitizer can name no module for, so no suppression can take them; every
# other test still checks the program's own leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

Xvfb -displayfd 3 -screen 0 1280x800x8 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
x=$!
trap 'kill "$x" 2>/dev/null; wait "$x" 2>/dev/null' EXIT
within 10 test -s "$work/display" || { echo "the X server did not start" >&2; exit 2; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

lines() { wc -l <"$work/err"; }
# The box's part of the whole screen (a window of a colour-mapped visual is
# read through the screen's colour map): its mean brightness and darkest pixel.
box_shows() {
  local box geometry
  box=$(visible_window '^glviewer$') || return 1
  geometry=$(xwininfo -id "$box" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width/ {w=$NF} /Height/ {h=$NF} END {printf "%dx%d+%d+%d", w, h, x, y}')
  import -window root -crop "$geometry" +repage "$work/box.png" 2>/dev/null || return 1
  read -r mean darkest < <(convert "$work/box.png" -colorspace Gray -format '%[fx:mean] %[fx:minima]' info:)
  echo "  the box $geometry: mean $mean, darkest $darkest" >&2
  awk -v m="$mean" -v d="$darkest" 'BEGIN { exit !(m > 0.6 && d < 0.3) }'
}

check "the window appears" start_in "$work" "$viewer" || { summary; exit 1; }
check "no OpenGL: one line says so" within 10 equals "$(grep -c 'no OpenGL context could be created' "$work/err")" 1
before=$(lines)
pointer_at
key F1
check "F1 shows the help box" within 10 boxes_are 1
check "the help box is drawn: light, with dark text" within 10 box_shows
press_ok
check "OK closes it" within 10 no_box
check "the box added no line to stderr" equals "$(lines)" "$before"
xdotool windowfocus --sync "$win" 2>/dev/null
key Escape
await_end
check "Esc ends the run with status 0" exited_with 0
summary
