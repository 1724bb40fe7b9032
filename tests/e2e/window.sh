#!/usr/bin/env bash
# The real glviewer in a real X server, watched from outside with standard X
# tools. Usage: window.sh GLVIEWER XCLOSE   (DISPLAY must name the server)
set -u
viewer=$1
xclose=$2
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 2

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}
equals() { [ "$1" = "$2" ] || { echo "  got '$1', expected '$2'" >&2; return 1; }; }

# Starts the viewer; sets pid and win. Extra arguments go to env.
start_viewer() {
  env "$@" "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^OpenGL ' 2>/dev/null | head -n 1)
  [ -n "$win" ]
}

# Closes the window as a window manager does; sets status to the exit status.
close_viewer() {
  "$xclose" "$win"
  status=timeout
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
}

# R G B of one pixel of a picture.
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

is_colour() {  # is_colour PICTURE X Y TEST-ON-R-G-B
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  eval "$4" || { echo "  pixel ($2, $3) is $r $g $b" >&2; return 1; }
}

# ---- A normal run ----
check "the window appears with its caption" start_viewer
[ -n "${win:-}" ] || { echo "0 passed, $((failed)) failed"; exit 1; }
sleep 0.5

caption=$(xdotool getwindowname "$win")
check "caption is 'OpenGL ' and the driver's version" grep -qE '^OpenGL [0-9]+\.[0-9]+' <<<"$caption"

geometry=$(xwininfo -id "$win")
field() { sed -n "s/^ *$1: *//p" <<<"$geometry"; }
check "client area 775 x 507" equals "$(field Width)x$(field Height)" "775x507"
check "client area at (192, 125)" equals "$(field 'Absolute upper-left X'),$(field 'Absolute upper-left Y')" "192,125"

hints=$(xprop -id "$win" WM_NORMAL_HINTS)
check "minimum size is the client size" grep -q 'minimum size: 775 by 507' <<<"$hints"
check "maximum size is the client size" grep -q 'maximum size: 775 by 507' <<<"$hints"

eval "$(xdotool getmouselocation --shell)"
check "cursor on the centre of the client area" equals "$X,$Y" "$((192 + 387)),$((125 + 253))"

import -window "$win" shot.png
check "background is black" is_colour shot.png 20 20 '[ $r -eq 0 ] && [ $g -eq 0 ] && [ $b -eq 0 ]'
check "right slanted face is blue" is_colour shot.png 440 300 '[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'
check "left slanted face is red over yellow" is_colour shot.png 330 300 '[ $r -gt 150 ] && [ $g -gt 20 ] && [ $g -lt $r ] && [ $b -eq 0 ]'
axis() { is_colour shot.png 480 253 '[ $r -gt 200 ] && [ $r -eq $g ] && [ $g -eq $b ]' 2>/dev/null ||
         is_colour shot.png 480 254 '[ $r -gt 200 ] && [ $r -eq $g ] && [ $g -eq $b ]'; }
check "x axis is white" axis

close_viewer
check "closing the window ends the process with status 0" equals "$status" 0
check "a normal run prints nothing on stderr about OpenGL" bash -c "! grep -q OpenGL '$work/err'"

# ---- No OpenGL to be had: the window opens empty, and says why once ----
check "without OpenGL the window still appears" start_viewer QT_XCB_GL_INTEGRATION=none
if [ -n "${win:-}" ]; then
  sleep 0.3
  check "without OpenGL the caption is 'OpenGL '" equals "$(xdotool getwindowname "$win")" "OpenGL "
  close_viewer
  check "without OpenGL closing still ends with status 0" equals "$status" 0
  check "without OpenGL one line on stderr says why" \
    equals "$(grep -c 'no OpenGL context could be created' "$work/err")" 1
fi

# ---- No display at all ----
DISPLAY=:987 timeout 20 "$viewer" >"$work/out" 2>"$work/err"
status=$?
check "without a display the exit status is not 0" bash -c "[ $status -ne 0 ] && [ $status -ne 124 ] && [ $status -lt 128 ]"
check "without a display stderr holds one line" equals "$(wc -l <"$work/err")" 1
check "without a display the line says so" grep -q 'no display' "$work/err"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
