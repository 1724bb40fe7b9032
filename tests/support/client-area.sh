# Where the viewer's client area stands inside a nested compositor's output
# window, and stable pictures of it. Sourced after checks.sh; $output is the
# output window's id.

# A picture of a window, given up on after a while: import holds a grab of
# the server while it reads a window and asks for more over a second
# connection, and when the window has gone meanwhile (the viewer ended) it
# waits on itself for good (seen: 12 minutes, until it was killed).
window_picture() {  # window_picture WINDOW FILE
  timeout "$(scaled 10)" import -window "$1" "$2" 2>/dev/null
}

output_origin() {  # sets ox oy: where the output stands on the screen
  read -r ox oy < <(xwininfo -id "$output" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' ')
}
# The client area: the black rectangle of the window's size on the output
# (sets cx cy), and where the output stands on the screen (sets ox oy).
find_client() {
  window_picture "$output" "$work/o.png" || return 1
  output_origin
  local box
  box=$(convert "$work/o.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^775x507\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cx=${BASH_REMATCH[1]} cy=${BASH_REMATCH[2]}
}
client_shot() {  # client_shot NAME, once two successive pictures are equal
  window_picture "$output" "$work/o1.png" && window_picture "$output" "$work/o2.png" &&
    same_pixels "$work/o1.png" "$work/o2.png" &&
    convert "$work/o2.png" -crop "775x507+$cx+$cy" +repage "$work/$1.png"
}
shows() {  # shows NAME REFERENCE [FUZZ]: with FUZZ, also up to 1 in 1,000 pixels further off
  local off
  client_shot "$1" || return 1
  off=$(pixels_apart -fuzz "${3:-0}" "$work/$2.png" "$work/$1.png")
  if [ -n "${3:-}" ]; then
    [[ $off =~ ^[0-9]+$ ]] && [ "$off" -le $((775 * 507 / 1000)) ] || { echo "  $off pixels off" >&2; return 1; }
  else
    equals "$off" 0
  fi
}

changed() {  # changed NAME REFERENCE: the stable picture NAME differs from REFERENCE
  client_shot "$1" && differ "$work/$1.png" "$work/$2.png"
}

# The first frame, stable, as picture NAME: the right slanted face is blue
# and the corner is the frame's black. Neither a window mapped before its
# first frame is drawn (black) nor the compositor's backdrop passes for it:
# a nested mutter 43 under load could show a new window, then for seconds
# show its backdrop where the window had been, then the window again (seen
# under the emulated ARM build; input sent meanwhile was lost, a whole
# burst and the Esc behind it).
drawn() {  # drawn NAME
  client_shot "$1" &&
    is_colour "$work/$1.png" 440 300 '[ $b -gt 150 ] && [ $r -eq 0 ] && [ $g -eq 0 ]' &&
    is_colour "$work/$1.png" 2 2 '[ $r -eq 0 ] && [ $g -eq 0 ] && [ $b -eq 0 ]'
}

# The keyboard's focus on the output and the pointer from outside onto the
# client centre, once the first frame is shown as picture FIRST. Under a
# compositor (SOCKET given) the pointer then goes one pixel off the centre,
# again until the picture shows it, and back: the compositor hands the
# window its input before any input a test measures. FIRST is then the
# picture on the centre once more. Fails when the compositor hands on no
# move.
pointer_onto_centre() {  # pointer_onto_centre FIRST [SOCKET]
  local x=$((ox + cx + 387)) y=$((oy + cy + 253)) step=1 tries=0 X Y SCREEN WINDOW
  xdotool windowfocus --sync "$output" 2>/dev/null
  xdotool mousemove "$x" "$y"
  [ -n "${2:-}" ] || return 0
  # Relative moves: xdotool's absolute one is a warp of the X pointer, of
  # which a nested mutter 43 hands on no motion.
  until xdotool mousemove_relative -- "$step" 0 && within 5 changed off-centre "$1"; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || { echo "  the compositor handed on none of $tries moves" >&2; return 1; }
    step=$((-step))
  done
  # Back on the centre the picture is the first frame's but for the camera
  # distance's rounding, which may have moved.
  eval "$(xdotool getmouselocation --shell)"
  xdotool mousemove_relative -- $((x - X)) $((y - Y))
  within 20 shows "$1-centre" "$1" 1% || return 1
  mv "$work/$1-centre.png" "$work/$1.png"
}
