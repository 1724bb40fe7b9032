# Where the viewer's client area stands inside a nested compositor's output
# window, and stable pictures of it. Sourced after checks.sh; $output is the
# output window's id.

output_origin() {  # sets ox oy: where the output stands on the screen
  read -r ox oy < <(xwininfo -id "$output" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd ' ')
}
# The client area: the black rectangle of the window's size on the output
# (sets cx cy), and where the output stands on the screen (sets ox oy).
find_client() {
  import -window "$output" "$work/o.png" 2>/dev/null || return 1
  output_origin
  local box
  box=$(convert "$work/o.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^775x507\+([0-9]+)\+([0-9]+)$ ]] || return 1
  cx=${BASH_REMATCH[1]} cy=${BASH_REMATCH[2]}
}
client_shot() {  # client_shot NAME, once two successive pictures are equal
  import -window "$output" "$work/o1.png" && import -window "$output" "$work/o2.png" &&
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

# A stable picture NAME of the client area with the frame in it: a window
# mapped before its first frame is drawn gives two equal black pictures too.
drawn() {  # drawn NAME
  client_shot "$1" && [ "$(convert "$work/$1.png" -format '%[max]' info:)" != 0 ]
}

# The keyboard's focus on the output, and the pointer from outside onto the
# client centre. Only once the first frame is shown: when the pointer entered
# a nested mutter 43's output while mutter was still answering a new
# window's first frames (before its second configure of the window), mutter
# lost every pointer move and key that came next, a whole burst and the Esc
# after it; only a move minutes later reached the window (seen in 5 runs of
# 70 under the emulated ARM build, where a slow start widens that moment).
pointer_onto_centre() {
  xdotool windowfocus --sync "$output" 2>/dev/null
  xdotool mousemove $((ox + cx + 387)) $((oy + cy + 253))
}
