#!/usr/bin/env bash
# The real glviewer under window managers that frame it in their own ways
# (fluxbox, twm, i3, awesome), each with its stock settings, one after the
# other in this X server: the start-up pointer stands on the client centre
# wherever the window came to stand, so that the first one-pixel move leaves
# the camera where start-up put it; the same with -qwindowgeometry; and the
# window offers moving, minimising and closing, not resizing or maximising;
# after a message box (transient for the main window) the keys reach the viewer;
# and the start-up pointer under Weston's window manager for Xwayland.
# Usage: window-managers.sh GLVIEWER   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
. "$support/client-area.sh"
viewer=$(realpath "$1")
make_work
cd "$work" || exit 2

# The window a manager names on the root as its own, when it still exists: a
# manager that is killed leaves the root's property behind, naming a window
# that went with it.
wm_window() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # *\(0x[0-9a-f]*\).*/\1/p')
  [ -n "$id" ] && xwininfo -id "$id" >/dev/null 2>&1
}
wm_running() {  # wm_running WM
  case $1 in
    twm) xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"' ;;
    *) wm_window ;;
  esac
}
start_wm() {  # start_wm WM: its stock settings, not whatever the home folder holds
  local home=$work/home-$1
  mkdir -p "$home"
  case $1 in
    i3) HOME=$home XDG_CONFIG_HOME=$home/config i3 -a >"$work/$1.log" 2>&1 & ;;
    *) HOME=$home XDG_CONFIG_HOME=$home/config "$1" >"$work/$1.log" 2>&1 & ;;
  esac
  wm=$!
  within 20 wm_running "$1"
}
# Once the manager has ended, its windows go when the server has closed its
# connection; the property it leaves is removed, so that the next manager's
# own tells that it runs.
wm_gone() { ! wm_window && ! xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"'; }
stop_wm() {
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  within 10 wm_gone
  xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null
}

caption() { xdotool getwindowname "$win"; }
client_origin() { xwininfo -id "$win" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ,; }
pointer() { xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd ,; }
on_centre() { local x y; IFS=, read -r x y <<<"$(client_origin)"; equals "$(pointer)" "$((x + 387)),$((y + 253))"; }

# The keys go to the main window: it has the focus, or (no manager) the
# root window has it and the pointer stands over the main window.
focus_on_main() {
  local focus root
  focus=$(xdotool getwindowfocus 2>/dev/null)
  root=$(xwininfo -root | sed -n 's/.*Window id: 0x\([0-9a-f]*\).*/\1/p')
  [ "$focus" = "$win" ] ||
    { [ -n "$root" ] && [ "$focus" = "$((16#$root))" ] && [ "$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$win" ]; } ||
    { echo "  the focus is on '$focus', not on the main window $win" >&2; return 1; }
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # *\(0x[0-9a-f]*\).*/\1/p'; }

# The Motif hints' functions: move, minimise and close (0x2c), no resize or maximise.
motif_functions() { xprop -id "$win" _MOTIF_WM_HINTS | sed -n 's/.*= *\(0x[0-9a-f]*\), *\(0x[0-9a-f]*\).*/\2/p'; }

one_run() {  # one_run WM [VIEWER-ARGUMENTS...]
  local name=$1 version
  shift
  start_in "$work" "$viewer" "$@" || { echo "  no window under $name" >&2; return 1; }
  # The pointer is put there once the window stands where it is shown.
  within 10 on_centre
  echo "  $name $*: client area at $(client_origin), pointer at $(pointer)"
  check "$name $*: the start-up pointer is on the client centre" on_centre
  check "$name $*: the caption is the version's until the pointer moves" bash -c "[[ '$(caption)' != *Kamera* ]]"
  version=$(caption)
  xdotool mousemove_relative 1 0
  moved() { [ "$(caption)" != "$version" ]; }
  within 5 moved
  check "$name $*: the first one-pixel move leaves the camera at (0, 0, 10)" \
    equals "$(caption)" "$version:  Kamera  odl=10, Phi=0, Theta=0"
  check "$name $*: moving, minimising and closing are offered, nothing else" equals "$(motif_functions)" 0x2c
  # Where no manager runs any more, the focus may have gone with its last window.
  xdotool windowfocus --sync "$win" 2>/dev/null
  # A message box stands for the main window, so that the manager gives the
  # keys back to it when the box is closed: Esc then ends the run as it is.
  # The missing picture's box, of the help box's kind: under Debian
  # unstable's fluxbox F1 runs a binding of the manager's own.
  key y u
  if check "$name $*: U shows the message box" within 10 boxes_are 1; then
    check "$name $*: the message box is transient for the main window" \
      equals "$(transient_for "$(visible_window '^glviewer$')")" "$(printf '0x%x' "$win")"
    press_ok
    within 10 no_box
    check "$name $*: the focus comes back to the main window" within 10 focus_on_main
  fi
  key Escape
  await_end
  check "$name $*: after the message box, Esc ends the run with status 0" exited_with 0
}

for name in ${WMS:-fluxbox twm i3 awesome}; do
  needs "$name"
  if ! start_wm "$name"; then
    check "$name starts" false
    continue
  fi
  one_run "$name"
  [ "$name" = fluxbox ] && one_run "$name" -qwindowgeometry 300x200+10+10
  stop_wm
done
one_run "no window manager" -qwindowgeometry 300x200+10+10

# Under the emulator the viewer starts many times slower than a compositor
# frames and places its window, and where the start-up pointer ends then
# races the compositor's word on its own pointer (seen in about one emulated
# run in ten, under Weston's and mutter's Xwayland alike): the Xwayland rows
# run on the build machine's own processor only.
if [ -n "${GLVIEWER_EMULATED:-}" ]; then
  echo "  the Xwayland rows: not tried under the emulator (the start-up pointer races the compositor there)"
  summary
  exit
fi

# Weston's own window manager for its Xwayland server frames the window and
# then moves the frame without a word to the window (no synthetic configure
# notice); the pointer still ends on the client centre. Weston's own pointer
# stands off the window meanwhile: over an X window Xwayland has the pointer
# where the user has it, as any Wayland compositor does.
xwayland_display() {
  xwayland=$(sed -n 's/.*listening on display \(:[0-9][0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
  [ -n "$xwayland" ]
}
if command -v weston >/dev/null && command -v Xwayland >/dev/null; then
  private_runtime_dir
  printf '[core]\nxwayland=true\n[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
    >"$work/weston-xwayland.ini"
  HOME=$work weston --backend=x11-backend.so --use-pixman --width=1280 --height=900 --socket=wm-xwayland \
    --config="$work/weston-xwayland.ini" --idle-time=0 --log="$work/weston.log" >"$work/weston.out" 2>&1 &
  weston=$!
  if within 20 xwayland_display; then
    # Weston's pointer, this X server's, off where the window will stand.
    xdotool mousemove 1270 890
    host=$DISPLAY
    (export DISPLAY=$xwayland XCURSOR_THEME=Adwaita XCURSOR_SIZE=24
     start_in "$work" "$viewer" || { echo "  no window under Weston's Xwayland" >&2; exit 1; }
     within 10 on_centre
     echo "  Weston's Xwayland: client area at $(client_origin), pointer at $(pointer)"
     on_centre
     placed=$?
     kill "$pid"
     wait "$pid" 2>/dev/null
     exit $placed)
    check "Weston's Xwayland: the start-up pointer is on the client centre" test $? -eq 0
  else
    cat "$work/weston.log" >&2
    check "Weston starts with Xwayland" false
  fi
  kill "$weston"
  wait "$weston" 2>/dev/null
fi

# mutter's Xwayland: mutter tells Xwayland where its pointer is once the
# window has come under it, which moves the X pointer off the place start-up
# gave it; the viewer puts it back. The pointer waits where the window will
# stand (the middle of mutter's output).
# The X display mutter listens on for Xwayland: a socket of its own process.
mutter_x_display() {
  local m inodes
  m=$(ps -o pid=,comm= --ppid "$mutter" | awk '$2 == "mutter" { print $1 }' | head -n 1)
  [ -n "$m" ] || return 1
  inodes=$(find "/proc/$m/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | sed 's/socket:\[\(.*\)\]/\1/' | paste -sd '|')
  [ -n "$inodes" ] || return 1
  xwayland=$(awk -v inodes="^($inodes)\$" '$7 ~ inodes && $8 ~ /\.X11-unix\/X[0-9]+$/ { sub(/.*X/, ":", $8); print $8 }' /proc/net/unix |
    sort -u | head -n 1)
  [ -n "$xwayland" ]
}
# mutter 49 and later run nested only in a viewer of their own (--devkit).
if command -v mutter >/dev/null && command -v Xwayland >/dev/null && command -v dbus-run-session >/dev/null &&
  ! mutter --help 2>&1 | grep -q -- '--nested'; then
  echo "  this mutter has no nested mode: its Xwayland is not tried"
fi
if command -v mutter >/dev/null && command -v Xwayland >/dev/null && command -v dbus-run-session >/dev/null &&
  mutter --help 2>&1 | grep -q -- '--nested'; then
  private_runtime_dir
  mkdir -p "$work/mutter-home/glib-2.0/settings"
  printf "[org/gnome/desktop/interface]\nenable-animations=false\n" >"$work/mutter-home/glib-2.0/settings/keyfile"
  HOME=$work/mutter-home XDG_CONFIG_HOME=$work/mutter-home GSETTINGS_BACKEND=keyfile \
    dbus-run-session -- mutter --nested --wayland --wayland-display=wm-mutter >"$work/mutter.log" 2>&1 &
  mutter=$!
  mutter_window() {
    output=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "mutter".*/\1/p' | head -n 1)
    [ -n "$output" ]
  }
  if within 20 mutter_window && within 20 mutter_x_display; then
    read -r mx my mw mh < <(xwininfo -id "$output" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}')
    xdotool mousemove $((mx + mw / 2)) $((my + mh / 2))
    auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth*' | head -n 1)
    host=$DISPLAY
    (export DISPLAY=$xwayland XAUTHORITY=$auth XCURSOR_THEME=Adwaita XCURSOR_SIZE=24
     start_in "$work" "$viewer" || { echo "  no window under mutter's Xwayland" >&2; exit 1; }
     # mutter shows the window, and has said where its pointer is, then.
     DISPLAY=$host within 20 find_client
     within 10 on_centre
     echo "  mutter's Xwayland: client area at $(client_origin), pointer at $(pointer), caption $(caption)"
     on_centre && [[ "$(caption)" != *Kamera* ]]
     placed=$?
     kill "$pid"
     wait "$pid" 2>/dev/null
     exit $placed)
    placed=$?
    check "mutter's Xwayland: the start-up pointer is on the client centre, the camera where start-up put it" \
      test $placed -eq 0
  else
    cat "$work/mutter.log" >&2
    check "mutter starts with Xwayland" false
  fi
  kill $(ps -o pid= --ppid "$mutter" 2>/dev/null) "$mutter" 2>/dev/null
  wait "$mutter" 2>/dev/null
fi
summary
