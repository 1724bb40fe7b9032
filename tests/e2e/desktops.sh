#!/usr/bin/env bash
# The real glviewer as a native Wayland client of the compositors of the
# common desktops, each nested in this X server over a coloured background:
# mutter (GNOME), sway and kwin_wayland (KDE, where it runs here). Its client
# area must show exactly the pixels the same frames show on X11: nothing of
# the background through it, and no ghost of an earlier frame once the
# figure has turned.
# Usage: desktops.sh GLVIEWER BACKDROP   (DISPLAY must name the X server;
# BACKDROP is a Wayland client that fills the screen with one colour)
# With SHOTS=FOLDER the pictures taken are kept there.
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/drive-viewer.sh"
viewer=$(realpath "$1")
backdrop=$(realpath "$2")
make_work
cd "$work" || exit 2
private_runtime_dir
colour=ff00ff

# ---- The same frames on X11, as references ----
# The pointer stays on the centre, where start-up put it.
stable() {  # stable WINDOW NAME: two successive pictures equal, kept as NAME.png
  import -window "$1" "$work/a.png" && import -window "$1" "$work/b.png" &&
    same_pixels "$work/a.png" "$work/b.png" && cp "$work/b.png" "$work/$2.png"
}
check "the window appears on X11" start_in "$work" "$viewer"
[ -n "${win:-}" ] || { summary; exit 1; }
# The first frame: drawn (the right slanted face is blue) and stable.
drawn_and_stable() {
  stable "$win" "$1" && is_colour "$work/$1.png" 440 300 '[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]'
}
check "the first frame settles on X11" within 10 drawn_and_stable x11-first
key Right Right
differs_from_first() { stable "$win" x11-turned && differ "$work/x11-first.png" "$work/x11-turned.png"; }
check "Right Right turns the figure on X11" within 10 differs_from_first
key Escape
await_end

# ---- The compositors ----
# Each start_NAME starts the compositor nested in this X server, sets
# socket (its Wayland socket, a full path), output (its X window) and comp
# (its process), and fails when it does not come up.
output_window() {  # output_window SIZE: the root's child of that size
  xwininfo -root -children | sed -n "s/^ *\(0x[0-9a-f]*\) .*: ()  $1+0+0 .*/\1/p" | head -n 1
}
start_mutter_here() {
  needs mutter
  needs dbus-run-session
  start_mutter wayland-mutter 2>/dev/null || return 1
  comp=$mutter
  socket=$XDG_RUNTIME_DIR/wayland-mutter
}
start_sway() {
  # A floating window stands centred, on a half pixel where the sizes say
  # so, and is then drawn filtered: it is put on whole pixels.
  start_sway_nested "$(printf 'output * bg #%s solid_color\nfor_window [app_id=".*"] floating enable, move position 100 100' "$colour")" &&
    within 10 output_shown
}
# Sets output to the output window once the compositor has made it: its
# Wayland socket can stand before that.
output_shown() { output=$(output_window 1024x768); [ -n "$output" ]; }
start_kwin_wayland() {
  needs kwin_wayland
  needs dbus-run-session
  # As on a Plasma desktop, KWin draws the title bars (Breeze, installed with
  # the tests' packages); without that plugin KWin 6 tells clients to draw
  # their own, and Qt 6.8 then shows the client area scaled into the size
  # it had without its title bar.
  [ -n "$(find /usr/lib -path '*/org.kde.kdecoration*/*breeze*' -print -quit 2>/dev/null)" ] ||
    echo "kwin_wayland: Breeze, its title bars, is not installed (package kwin-style-breeze)" >&2
  # The package gives kwin_wayland a file capability (cap_sys_resource); in a
  # container that may not grant it, starting it fails with "Operation not
  # permitted". A copy carries no capability, and runs.
  local kwin=kwin_wayland
  if ! kwin_wayland --version >/dev/null 2>&1; then
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    kwin=$work/kwin_wayland
  fi
  HOME=$work/kwin dbus-run-session -- "$kwin" --x11-display "$DISPLAY" --socket wayland-kwin \
    --width 1024 --height 768 --no-lockscreen --no-global-shortcuts >"$work/kwin.log" 2>&1 &
  comp=$!
  socket=$XDG_RUNTIME_DIR/wayland-kwin
  within 20 test -S "$socket" && within 10 output_shown
}
stop_compositor() {
  # shellcheck disable=SC2046  # one argument per child (dbus-run-session has two)
  kill $(ps -o pid= --ppid "$comp" 2>/dev/null) "$comp" 2>/dev/null
  wait "$comp" 2>/dev/null
}

# The client area: the largest black rectangle on the output (the figure
# inside it, and black specks smaller than 9 x 9 such as a pointer's outline,
# do not count). Sets cx cy cw ch.
find_box() {
  import -window "$output" "$work/output.png" 2>/dev/null || return 1
  local box
  box=$(convert "$work/output.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cw=${BASH_REMATCH[1]} ch=${BASH_REMATCH[2]} cx=${BASH_REMATCH[3]} cy=${BASH_REMATCH[4]}
}
find_client() { find_box && [ "$cw" -eq 775 ] && [ "$ch" -eq 507 ]; }
client_shot() {  # client_shot NAME: the client area, once two successive pictures are equal
  import -window "$output" "$work/o1.png" && import -window "$output" "$work/o2.png" &&
    same_pixels "$work/o1.png" "$work/o2.png" &&
    convert "$work/o2.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/$1.png"
}
# The client area shows the X11 frame REFERENCE: every pixel within one
# level a channel (a compositor that blits through its own GL pipeline may
# round once more), but for at most one in a thousand (edge pixels: drawn
# straight into a Wayland buffer, which stands the other way up, the
# rasteriser's rule for pixels on an edge falls the other way for some).
# The background through the client area, or an earlier frame behind it,
# is tens of thousands of pixels off.
off_by_more() { pixels_apart -fuzz 0.5% "$work/$1.png" "$work/$2.png"; }
shows_frame() {  # shows_frame NAME REFERENCE
  local n
  client_shot "$1" || return 1
  n=$(off_by_more "$2" "$1")
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -le $((775 * 507 / 1000)) ] && equals "$(background_seen "$1")" 0
}
# The same, the client area looked for again at each try: a window that sway
# floats is centred first and then moved, and the box of its first place
# would be taken for the last one.
found_and_shows() { find_client && shows_frame "$@"; }  # found_and_shows NAME REFERENCE
background_seen() {  # pixels of the background colour in picture NAME
  convert "$work/$1.png" -fill black +opaque "#$colour" -fill white -opaque "#$colour" -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The states sway imposes on the fixed-size window (full screen, tiled) are
# obeyed within the xdg-shell rules, and the viewer goes on through them:
# full screen, the client area is the whole output, the picture at its
# lower left; afterwards the window has its own size and picture again.
sway_states() {
  local ipc
  ipc=$(ls "$work/sway/run"/sway-ipc.*.sock 2>/dev/null | head -n 1)
  [ -S "$ipc" ] || { check "sway's IPC socket" false; return; }
  local for="[pid=$pid]"
  swaymsg -s "$ipc" "$for fullscreen enable" >/dev/null
  fills_output() {
    import -window "$output" "$work/o1.png" && import -window "$output" "$work/o2.png" &&
      same_pixels "$work/o1.png" "$work/o2.png" &&
      equals "$(convert "$work/o2.png" -fill black +opaque "#$colour" -fill white -opaque "#$colour" -format '%[fx:int(mean*w*h+0.5)]' info:)" 0 &&
      convert "$work/o2.png" -crop "775x507+0+$((768 - 507))" +repage "$work/sway-full.png" &&
      [ "$(off_by_more x11-turned sway-full)" -le $((775 * 507 / 1000)) ]
  }
  check "sway: full screen, the client area fills the output, the picture at its lower left" within 10 fills_output
  swaymsg -s "$ipc" "$for fullscreen disable" >/dev/null
  check "sway: out of full screen, the window has its own size again" within 10 find_client
  check "sway: out of full screen, the turned frame" within 10 found_and_shows sway-restored x11-turned
  # Tiled, the size sway gives is a hint that the window's fixed bounds may
  # decline (Qt 6.4 keeps the fixed size, which sway centres in the tile;
  # Qt 6.8 takes the tile's size): either way the picture is there, whole.
  local floating_at="$cx $cy"
  swaymsg -s "$ipc" "$for floating disable" >/dev/null
  tiled() { find_box && [ "$cx $cy" != "$floating_at" ] && [ "$cw" -ge 775 ] && [ "$ch" -ge 507 ]; }
  check "sway: tiled, the window stands in the tile, its client area whole" within 10 tiled
  # Back on whole pixels, as at the start (sway centres a window it floats,
  # and may centre it again once the window has its own size back, so the
  # picture is looked for where the window stands each time).
  swaymsg -s "$ipc" "$for floating enable, move position 100 100" >/dev/null
  check "sway: floating again, the window has its own size again" within 10 find_client
  check "sway: floating again, the turned frame" within 10 found_and_shows sway-floating x11-turned
  check "sway: the viewer went on through every state" kill -0 "$pid"
}
backdrop_shown() {
  import -window "$output" "$work/output.png" 2>/dev/null &&
    [ "$(convert "$work/output.png" -fill black +opaque "#$colour" -fill white -opaque "#$colour" -format '%[fx:int(100*mean)]' info:)" -ge 50 ]
}

for name in ${COMPOSITORS:-mutter sway kwin_wayland}; do
  output="" socket="" comp=""
  if [ "$name" = mutter ] && command -v mutter >/dev/null && ! mutter_nests; then
    echo "$mutter_unnested"
    continue
  fi
  if ! case $name in mutter) start_mutter_here ;; *) "start_$name" ;; esac; then
    stop_compositor
    if [ "$name" = kwin_wayland ]; then
      echo "kwin_wayland does not run here; its log ends with: $(tail -n 3 "$work/kwin.log" | tr '\n' ' ')"
      continue
    fi
    check "$name starts" false
    echo "  its log ends with:" >&2
    tail -n 20 "$work/$name.log" 2>/dev/null | sed 's/^/    /' >&2
    continue
  fi
  if [ "$name" != sway ]; then
    WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$backdrop" "$colour" >/dev/null 2>&1 &
    backdrop_pid=$!
  fi
  check "$name shows the coloured background" within 20 backdrop_shown
  # The X pointer off the output, the keyboard's focus on it.
  xdotool mousemove 1279 1023
  xdotool windowfocus --sync "$output" 2>/dev/null
  env WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$viewer" >"$work/out" 2>"$work/err" &
  pid=$!
  appeared=false
  within 20 find_client && appeared=true
  check "$name: the window appears with a black background" $appeared
  if $appeared; then
    within 10 client_shot "$name-first"
    echo "$name: the first frame differs from X11's in $(off_by_more x11-first "$name-first") pixels; the background shows in $(background_seen "$name-first")"
    check "$name: the client area shows the first frame, nothing of the background" within 10 shows_frame "$name-first" x11-first
    key Right Right
    check "$name: turned, it shows the turned frame, no ghost" within 10 shows_frame "$name-turned" x11-turned
    echo "$name: the turned frame differs from X11's in $(off_by_more x11-turned "$name-turned") pixels"
    [ "$name" != sway ] || sway_states
  else
    import -window "$output" "$work/$name-failed.png"
    echo "$name: the background shows in $(convert "$work/$name-failed.png" -fill black +opaque "#$colour" -fill white -opaque "#$colour" -format '%[fx:int(mean*w*h)]' info:) pixels of the output"
  fi
  key Escape
  wait_exit "$pid" 10
  check "$name: Esc ends the viewer with status 0" exited_with 0
  [ -n "${backdrop_pid:-}" ] && kill "$backdrop_pid" 2>/dev/null
  backdrop_pid=""
  stop_compositor
done
summary
