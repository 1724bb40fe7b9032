# Shell helpers for tests that drive a real glviewer process in an X server
# (DISPLAY set, e.g. by with-xvfb.sh) from outside with xdotool. Source it.

# Where the client area stands and its centre: the window's designed place.
client_x=192
client_y=125
centre_x=$((client_x + 387))
centre_y=$((client_y + 253))

# start_viewer FOLDER COMMAND...: runs COMMAND in FOLDER with stdout and
# stderr in $log.out and $log.err (log defaults to FOLDER/viewer); sets pid
# and win; fails when no window with the caption "OpenGL ..." shows up.
start_viewer() {
  local folder=$1
  shift
  log=${log:-$folder/viewer}
  (cd "$folder" && exec "$@" >"$log.out" 2>"$log.err") &
  pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^OpenGL ' 2>/dev/null | head -n 1)
  [ -n "$win" ]
}

# Waits up to ten seconds for the viewer to end; sets status (or "timeout").
wait_viewer() {
  status=timeout
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Real key presses (XTEST) to the window under the pointer.
key() { xdotool key --delay 50 "$@"; sleep 0.3; }

# The number of message boxes open (their caption is the program's name).
boxes() { xdotool search --onlyvisible --name '^glviewer$' 2>/dev/null | wc -l; }

# R G B of one pixel of a picture.
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

# is_colour PICTURE X Y TEST: TEST is evaluated with r, g and b set.
is_colour() {
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  eval "$4" || { echo "  pixel ($2, $3) is $r $g $b" >&2; return 1; }
}

# Shows the sphere (Y), looks at it from the +x axis, where it stands clear
# of the figure, and wraps it in the picture (U); the frame is in $1.
textured_sphere_shot() {
  key y
  xdotool mousemove $((client_x + 774)) "$centre_y"
  sleep 0.3
  key u
  import -window "$win" "$1"
}

# The points of the sphere in textured_sphere_shot's frame that are off the grid lines.
sphere_points=("370 240" "405 240" "370 270" "405 270")

# count_points PICTURE TEST: how many of sphere_points pass TEST.
count_points() {
  local n=0 at
  for at in "${sphere_points[@]}"; do
    # shellcheck disable=SC2086
    is_colour "$1" $at "$2" 2>/dev/null && n=$((n + 1))
  done
  echo "$n"
}
saturated='m=$r; [ $g -gt $m ] && m=$g; [ $b -gt $m ] && m=$b; n=$r; [ $g -lt $n ] && n=$g; [ $b -lt $n ] && n=$b; [ $((m - n)) -gt 60 ]'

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
summary() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; }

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
