#!/usr/bin/env bash
# A storm of real key presses (XTEST) on the running viewer, then the same keys
# undone: each switch pressed once more, each arrow answered by its opposite.
# The window must then show exactly the picture it showed before the storm.
# Usage: storm.sh GLVIEWER [KEYS]   (DISPLAY must name the server; STORM_SEED
# picks the storm)
set -u
viewer=$(realpath "$1")
count=${2:-2000}
scripts=$(cd "$(dirname "$0")" && pwd)
. "$scripts/../support/checks.sh"
make_work
cd "$work" || exit 2
cp "$scripts/../../assets/tekstura.jpg" .   # the sphere's picture, for Y and U

fail() { echo "FAILED: $*" >&2; exit 1; }

"$viewer" >"$work/out" 2>"$work/err" &
pid=$!
win=$(wait_window '^OpenGL ')
[ -n "$win" ] || fail "the viewer window did not appear"
# The pointer rests on the middle of the window, where the viewer put it: the
# keys go to the window under it, and it does not move during the storm.
read -r X Y < <(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd ' ')

shot() { import -window "$win" "rgb:$1"; }
no_box() { ! visible_window '^glviewer$' >/dev/null; }
same() { shot "$work/a.rgb" && shot "$work/b.rgb" && cmp -s "$work/a.rgb" "$work/b.rgb"; }

# F1's help box opens only once every key before it has been handled: a
# barrier. Closing it, the key handler draws one more frame.
barrier() {
  xdotool key F1
  local box
  box=$(wait_window '^glviewer$' 60)
  [ -n "$box" ] || fail "the help box did not open"
  # The box opens over the picture, and where it stood the screen keeps its
  # pixels until the viewer draws again: moved into the screen's far corner,
  # clear of the window, it leaves nothing behind. The viewer repaints what
  # the move uncovers before it takes the Return that closes the box.
  read -r sw sh < <(xdotool getdisplaygeometry)
  read -r bw bh < <(xwininfo -id "$box" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
  xdotool windowmove --sync "$box" $((sw - bw)) $((sh - bh)) 2>/dev/null
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
  within 10 no_box || fail "the help box did not close"
  xdotool mousemove "$X" "$Y"
}

barrier
within 10 same || fail "the picture does not settle"
cp "$work/a.rgb" "$work/before.rgb"

# The storm: switches and plain arrows at random.
RANDOM=${STORM_SEED:-$$}
echo "storm of $count keys, seed ${STORM_SEED:-$$}"
keys=(1 2 3 4 e r t w y u Left Right Up Down)
storm=()
for _ in $(seq 1 "$count"); do
  storm+=("${keys[RANDOM % ${#keys[@]}]}")
done
undo=()
for ((i = ${#storm[@]} - 1; i >= 0; i--)); do
  case ${storm[i]} in
    Left) undo+=(Right) ;;
    Right) undo+=(Left) ;;
    Up) undo+=(Down) ;;
    Down) undo+=(Up) ;;
    *) undo+=("${storm[i]}") ;;
  esac
done

started=$SECONDS
for ((i = 0; i < ${#storm[@]}; i += 200)); do
  xdotool key --delay 0 "${storm[@]:i:200}"
done
barrier
shot "$work/storm.rgb"
cmp -s "$work/storm.rgb" "$work/before.rgb" && echo "note: the storm happened to end where it began"
for ((i = 0; i < ${#undo[@]}; i += 200)); do
  xdotool key --delay 0 "${undo[@]:i:200}"
done
barrier
# Every key has been handled once the barrier is through; the frame the help
# box's closing asks for may still be on its way. The picture must come to
# rest at the one before the storm; the limit only guards against a hang.
back_as_before() { same && cmp -s "$work/b.rgb" "$work/before.rgb"; }
within 60 back_as_before || {
  same || fail "after undoing the storm the picture does not settle"
  different=$(pixels_apart -size "$(xwininfo -id "$win" | awk '/Width/{w=$2} /Height/{h=$2} END{print w "x" h}')" \
    -depth 8 "rgb:$work/b.rgb" "rgb:$work/before.rgb")
  fail "after undoing the storm the picture differs from the one before it in $different pixels" \
    "($(stat -c %s "$work/b.rgb") bytes against $(stat -c %s "$work/before.rgb"))"
}
echo "storm and undo of $((2 * count)) keys handled in $((SECONDS - started)) s"
kill -0 "$pid" 2>/dev/null || fail "the viewer ended during the storm"
[ -s "$work/err" ] && { echo "stderr:" >&2; cat "$work/err" >&2; }
xdotool key Escape
within 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "Esc did not end the viewer"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "passed"
