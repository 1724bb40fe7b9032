#!/usr/bin/env bash
# The viewer's command line from outside: help, version and refusals with no
# display to be had, Qt's own options, and a picture named as argument.
# Usage: command_line.sh GLVIEWER   (DISPLAY must name an X server)
set -u
viewer=$(realpath "$1")
source "$(dirname "$0")/../support/drive-viewer.sh"
make_work
display=$DISPLAY

# ---- Help, version and refusals: no window system is reachable ----
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout "$(scaled 10)" "$viewer" "$@" >"$work/out" 2>"$work/err"; }
nodisplay --help
check "--help ends with 0 without a display" equals "$?" 0
check "--help prints the usage in Polish" grep -q '^Użycie: glviewer' "$work/out"
check "--help prints the usage in English" grep -q '^Usage:  glviewer' "$work/out"
check "--help prints nothing on stderr" equals "$(wc -c <"$work/err")" 0
nodisplay -platform xcb -h
check "-h after a Qt option ends with 0" equals "$?" 0
nodisplay --version
check "--version ends with 0 without a display" equals "$?" 0
check "--version prints the name and version" grep -qE '^glviewer [0-9]+\.[0-9]+\.[0-9]+$' "$work/out"
check "--version names the copyright and the licence" \
  equals "$(sed -n '2p;3s/ (Expat).*//p' "$work/out")" "Copyright 2026 glviewer developers
License MIT"
for option in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY timeout "$(scaled 10)" "$viewer" "$option" >/dev/full 2>"$work/err"
  check "$option on a full disk ends with 1" equals "$?" 1
  check "$option on a full disk says so in one line" \
    equals "$(cat "$work/err")" "glviewer: błąd zapisu na standardowe wyjście / write error on standard output"
  env -u DISPLAY -u WAYLAND_DISPLAY timeout "$(scaled 10)" "$viewer" "$option" >&- 2>"$work/err"
  check "$option on a closed stdout ends with 1" equals "$?" 1
  check "$option on a closed stdout says so in one line" \
    equals "$(cat "$work/err")" "glviewer: błąd zapisu na standardowe wyjście / write error on standard output"
done
nodisplay -- --help
check "after --, --help is a picture's name: the viewer starts and finds no display" equals "$?" 1
check "after --, --help prints no usage" equals "$(cat "$work/out")" ""

for refused in "--bogus" "-x obraz.jpg" "a.jpg b.jpg" "-" "-- -" "---" "-- a.jpg b.jpg"; do
  # shellcheck disable=SC2086
  nodisplay $refused
  status=$?
  check "'$refused' ends with 2 before any display is touched" equals "$status" 2
  check "'$refused' prints nothing on stdout" equals "$(wc -c <"$work/out")" 0
  check "'$refused' says why in one line" grep -qE '^glviewer: (nieznana opcja|za dużo|OBRAZ nie jest czytany)' <(head -n 1 "$work/err")
  check "'$refused' prints the usage after it" bash -c "tail -n +2 '$work/err' | grep -q '^Usage:  glviewer'"
done

# ---- Qt's own options reach Qt ----
mkdir -p "$work/empty"
check "-display opens the window on the server named there" \
  start_in "$work/empty" env -u DISPLAY "$viewer" -display "$display"
[ -n "${win:-}" ] && { key Escape; await_end; check "and Esc ends it with status 0" exited_with 0; }
at() { xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left \([XY]\): *//p' | paste -sd,; }
if check "-qwindowgeometry: the window appears" start_in "$work/empty" "$viewer" --qwindowgeometry +300+200; then
  check "-qwindowgeometry places the window" equals "$(at)" "300,200"
  xdotool mousemove $((300 + 387)) $((200 + 253))
  key Escape
  await_end
fi

# ---- A picture named as argument ----
convert -size 64x32 xc:'#00c000' -quality 95 "$work/green.jpg"
mkdir -p "$work/sample" "$work/dir with blank"
cp "$(dirname "$0")/../../assets/tekstura.jpg" "$work/sample/"
cp "$work/green.jpg" "$work/dir with blank/-zielony.jpg"
green='[ $g -gt $((r + 60)) ] && [ $g -gt $((b + 60)) ]'

picture_run() {  # picture_run WHAT FOLDER ARGUMENT...
  check "$1: the window appears" start_in "$2" "$viewer" "${@:3}" || return
  check "$1: Y shows the plain sphere" show_sphere
  key u
  check "$1: U wraps the sphere in the named picture's green" within 10 sphere_shows "$green" 4
  check "$1: no message" boxes_are 0
  pointer_at
  key Escape
  await_end
  check "$1: Esc ends with status 0" exited_with 0
}
picture_run "absolute path, no tekstura.jpg here" "$work/empty" "$work/green.jpg"
picture_run "relative path, instead of the tekstura.jpg here" "$work/sample" "../green.jpg"
picture_run "blank in the path, name with a dash" "$work/dir with blank" "./-zielony.jpg"
picture_run "after --, a name that begins with a dash" "$work/dir with blank" -- -zielony.jpg

# Without the argument the same folder's tekstura.jpg is taken, as before.
if check "no argument: the window appears" start_in "$work/sample" "$viewer"; then
  show_sphere
  key u
  check "no argument: the folder's tekstura.jpg wraps the sphere" within 10 sphere_shows "$saturated" 2
  check "no argument: not the green picture" fails sphere_shows "$green" 4
  key Escape
  await_end
fi

# A named picture that is missing gives the same one message as a missing tekstura.jpg.
if check "missing named picture: the window appears" start_in "$work/sample" "$viewer" "$work/missing.jpg"; then
  key y u
  check "missing named picture: one message" within 10 boxes_are 1
  press_ok
  check "missing named picture: after OK no other message" within 5 boxes_are 0
  # The box keeps its one text; one line on stderr names the file and the cause.
  check "missing named picture: one line on stderr names it and the cause" \
    bash -c "[ \"\$(grep -c 'missing.jpg.*No such file' '$work/err')\" = 1 ] && ! grep -q missing.jpg '$work/out'"
  pointer_at
  key Escape
  await_end
  check "missing named picture: Esc ends with status 0" exited_with 0
fi

summary
