#!/usr/bin/env bash
# The real glviewer under window managers that frame it in their own ways
# (fluxbox, twm, i3, awesome), each with its stock settings, one after the
# other in this X server: the start-up pointer stands on the client centre
# wherever the window came to stand, so that the first one-pixel move leaves
# the camera where start-up put it; the same with -qwindowgeometry; and the
# window offers moving, minimising and closing, not resizing or maximising;
# and the start-up pointer under Weston's window manager for Xwayland.
# Usage: window-managers.sh GLVIEWER   (DISPLAY must name the X server)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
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
  key Escape
  await_end
  check "$name $*: Esc ends the run with status 0" exited_with 0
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
summary
