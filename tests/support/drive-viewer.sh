# Shell functions for tests that drive a real glviewer process in an X server
# (DISPLAY set, e.g. by with-xvfb.sh) from outside with xdotool and
# ImageMagick. Source it; pictures go to $work, which the test sets.

source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

fails() { ! "$@" 2>/dev/null; }  # fails COMMAND...: it must not succeed

# Where the client area stands and its centre: the window's designed place.
client_x=192
client_y=125
centre_x=$((client_x + 387))
centre_y=$((client_y + 253))
# Puts the pointer at X Y of the client area (its centre unless given).
pointer_at() { xdotool mousemove $((client_x + ${1:-387})) $((client_y + ${2:-253})); }

# Real key presses (XTEST) to the window under the pointer.
key() { xdotool key --delay 50 "$@"; }

# The number of message boxes open (their caption is the program's name).
boxes() { xdotool search --onlyvisible --name '^glviewer$' 2>/dev/null | wc -l; }
boxes_are() { equals "$(boxes)" "$1"; }
no_box() { [ "$(boxes)" -eq 0 ]; }

# Presses Return in the open message box, given the focus first: its OK.
press_ok() {
  local box
  box=$(visible_window '^glviewer$') && xdotool windowfocus --sync "$box" 2>/dev/null
  key Return
}

shoot() { timeout "$(scaled 10)" import -window "$win" "$1"; }
shows() { shoot "$1" && is_colour "$@"; }  # shows PICTURE X Y TEST-ON-R-G-B

# start_in FOLDER COMMAND...: runs COMMAND (the viewer) in FOLDER, its stdout and
# stderr in $work/out and $work/err; sets pid and win; fails when no window
# with the caption "OpenGL ..." shows up.
start_in() {
  local folder=$1
  shift
  (cd "$folder" && exec "$@" >"$work/out" 2>"$work/err") &
  pid=$!
  win=$(wait_window '^OpenGL ' 20 "$pid")
}

# Waits for the viewer to end; sets status to its exit status, or to timeout
# (and kills it) when it is still running after ten seconds.
await_end() { wait_exit "$pid" 10; }

# Shows the sphere (Y) and looks at it from the +x axis, where it stands
# clear of the figure; fails unless a plain white sphere comes into view.
show_sphere() {
  key y
  pointer_at 774
  within 10 shows "$work/sphere.png" 387 233 '[ $r -eq $g ] && [ $g -eq $b ] && [ $r -gt 100 ]'
}

# sphere_shows TEST N: at least N of four points of the sphere seen by
# show_sphere, off the picture's grid lines, pass TEST in a new frame.
sphere_shows() {
  local n=0 at
  shoot "$work/sphere.png" || return 1
  for at in "370 240" "405 240" "370 270" "405 270"; do
    # shellcheck disable=SC2086
    is_colour "$work/sphere.png" $at "$1" 2>/dev/null && n=$((n + 1))
  done
  [ "$n" -ge "$2" ] || { echo "  $n of the sphere's points pass" >&2; return 1; }
}

# window_icon_matches WINDOW PNG: the window's _NET_WM_ICON holds a picture of
# the PNG's size whose opaque pixels are the PNG's.
window_icon_matches() {
  local size
  size=$(identify -format '%w' "$2")
  xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' >"$2.window"
  convert "$2" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' >"$2.file"
  awk -v size="$size" '
    FNR == NR { file[FNR - 1] = $1; next }
    { v[n++] = $1 }
    END {
      for (i = 0; i + 1 < n; i += 2 + v[i] * v[i + 1]) {
        if (v[i] != size || v[i + 1] != size) continue
        same = 0; opaque = 0
        for (p = 0; p < size * size; p++) {
          a = file[4 * p + 3]
          if (a != 255) continue
          opaque++
          want = ((a * 256 + file[4 * p]) * 256 + file[4 * p + 1]) * 256 + file[4 * p + 2]
          if (v[i + 2 + p] == want) same++
        }
        if (opaque > 0 && same == opaque) exit 0
        printf "  %d of %d opaque pixels of the %dx%d icon match\n", same, opaque, size, size > "/dev/stderr"
        exit 1
      }
      printf "  the window has no %dx%d icon\n", size, size > "/dev/stderr"
      exit 1
    }' "$2.file" "$2.window"
}
