# Shell helpers for the end-to-end runs: counted checks, waiting for a
# condition with a time limit (a window among them), and reading pixels of a
# picture. Source it; it keeps the counts in $passed and $failed, and
# `summary` ends a script with them.

passed=0
failed=0

. "$(dirname "${BASH_SOURCE[0]}")/environment.sh"

# The libraries the runs preload into the viewer only wrap calls and are built
# without the sanitizer, so in a sanitizer build they may come before its
# run-time library.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0

# The setting that preloads LIBRARY into the viewer: `env $(preload LIB) ...`.
# Under an emulator (GLVIEWER_EMULATED set) the viewer is started by a native
# shell script, which cannot load the target's library and would say so on
# stderr; the emulator then sets it for the program it runs instead.
preload() {  # preload LIBRARY
  if [ -n "${GLVIEWER_EMULATED:-}" ]; then
    echo "QEMU_SET_ENV=LD_PRELOAD=$1"
  else
    echo "LD_PRELOAD=$1"
  fi
}

# Counts the result of COMMAND and succeeds exactly when it did, so that a
# script can stop at a check that leaves nothing further to try.
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
    return 1
  fi
}

# Prints the counts; fails when a check failed. The last line of every script.
summary() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; }

equals() { [ "$1" = "$2" ] || { echo "  got '$1', expected '$2'" >&2; return 1; }; }

# Runs COMMAND (a checker that reports on stdout); shows what it said only
# when it fails.
quietly() { local said; said=$("$@" 2>&1) || { sed 's/^/  /' <<<"$said" >&2; return 1; }; }

# Succeeds when the viewer ended with status EXPECTED ($status, as wait_exit
# sets it); otherwise shows the end of what the viewer wrote to $work/err,
# where a crash or a sanitizer report says why.
exited_with() {  # exited_with EXPECTED
  [ "$status" = "$1" ] && return
  echo "  got status '$status', expected '$1'; the viewer's stderr ended with:" >&2
  tail -n 60 "$work/err" 2>/dev/null | sed 's/^/    /' >&2
  return 1
}

# Every time limit is multiplied by GLVIEWER_WAIT_SCALE (1 unless set): an
# emulated processor runs the viewer many times slower. The limits stretch as
# well with the load on the processors this run may use (one more time for
# every process waiting per processor), under emulation too, where one
# emulated viewer keeps a processor busy by itself. A limit
# only counts when the condition fails, so a passing run takes no longer for
# it.
processors=$(nproc)
load_scale() {
  local load
  read -r load _ </proc/loadavg
  echo $(((1 + ${load%.*} / processors) * ${GLVIEWER_WAIT_SCALE:-1}))
}
wait_scale=$(load_scale)
# The scale now: at least the start's, more where the load has grown since
# (seen: other runs starting beside a storm test halfway through it).
scale_now() {
  local now
  now=$(load_scale)
  echo $((now > wait_scale ? now : wait_scale))
}

# Tries COMMAND again every 50 ms until it succeeds or LIMIT seconds have
# passed; only the last try's complaints are shown.
within() {  # within LIMIT COMMAND...
  local end=$(($(date +%s%N) / 1000000 + $1 * 1000 * $(scale_now)))
  shift
  until "$@" 2>/dev/null; do
    if [ $(($(date +%s%N) / 1000000)) -ge $end ]; then
      "$@"
      return
    fi
    sleep 0.05
  done
}

# LIMIT seconds, scaled: for a `timeout` that guards a command which should
# end by itself.
scaled() { echo $(($1 * $(scale_now))); }

# Prints the id of a visible window whose name matches PATTERN (a regular
# expression, as xdotool reads it) once there is one; fails when none shows
# up within LIMIT seconds (20 unless given). With PID, only a window of that
# process counts: a window manager may give its frame window the client's
# name (mutter 48's frames are an X client of their own). Every wait for a
# window goes through here, so that GLVIEWER_WAIT_SCALE reaches it.
wait_window() {  # wait_window PATTERN [LIMIT [PID]]
  within "${2:-20}" visible_window "$1" "${3:-}"
}
visible_window() {  # visible_window PATTERN [PID]: prints one such window's id, or fails
  local id
  if [ -n "${2:-}" ]; then
    id=$(xdotool search --all --onlyvisible --pid "$2" --name "$1" 2>/dev/null | head -n 1)
  else
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  fi
  [ -n "$id" ] && echo "$id"
}

# A runtime folder of the run's own ($work/run, mode 700 as Wayland wants it)
# for the compositors' sockets and the clients that look for them there.
private_runtime_dir() {
  export XDG_RUNTIME_DIR=$work/run
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# Starts a nested Weston (its X11 back end in this X server) of WIDTH x
# HEIGHT with settings of its own, not whatever the home folder holds, and
# none of its animations: while a new window fades in, Weston shows it darker
# than the frame the client drew, and a closed window fades out in place of
# the next. Its socket is SOCKET in a private XDG_RUNTIME_DIR under $work, its
# log $work/weston.log; sets output to the id of its output window. Fails
# (showing the log) when Weston does not come up.
start_weston() {  # start_weston SOCKET WIDTH HEIGHT
  private_runtime_dir
  printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n%s\n%s\n' \
    "cursor-theme=$XCURSOR_THEME" "cursor-size=$XCURSOR_SIZE" >"$work/weston.ini"
  weston --backend=x11-backend.so --use-pixman --width="$2" --height="$3" --socket="$1" \
    --config="$work/weston.ini" --idle-time=0 --log="$work/weston.log" &
  within 20 test -S "$XDG_RUNTIME_DIR/$1" && within 20 weston_output ||
    { cat "$work/weston.log" >&2; return 1; }
}
# Weston's output window (xdotool does not see its UTF-8 name).
weston_output() {
  output=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | head -n 1)
  [ -n "$output" ]
}

# Whether this mutter can be nested in an X server, which the tests that
# drive it with X input and look at its output window need: mutter offers
# --nested up to 48. From 49 on it has none: --devkit shows its output
# through a viewer of its own that Debian does not ship, and a --headless
# mutter with a virtual monitor shows nothing in the X server and takes no
# input from it. Otherwise sets mutter_unnested to why (for a test that
# skips mutter and says so).
mutter_nests() {
  local options
  options=$(mutter --help 2>&1)
  grep -q -- '^ *--nested\b' <<<"$options" && return
  mutter_unnested="$(mutter --version 2>/dev/null | head -n 1 | tr -d '\n'): not tried, it cannot be nested in an X server (no --nested since mutter 49; a --headless one shows no window here and takes no X input)"
  return 1
}

# Starts a nested mutter (GNOME's compositor, its X11 back end in this X
# server) with a session bus of its own and its animations off; its socket is
# SOCKET in a private XDG_RUNTIME_DIR under $work, its log $work/mutter.log.
# Sets output to its output window and mutter to its process (stop_mutter
# ends both). Fails (showing the log) when mutter does not come up.
start_mutter() {  # start_mutter SOCKET
  mutter_nests || { echo "$mutter_unnested" >&2; return 1; }
  private_runtime_dir
  mkdir -p "$work/mutter-home/glib-2.0/settings"
  printf "[org/gnome/desktop/interface]\nenable-animations=false\ncursor-theme='%s'\ncursor-size=%s\n" \
    "$XCURSOR_THEME" "$XCURSOR_SIZE" >"$work/mutter-home/glib-2.0/settings/keyfile"
  HOME=$work/mutter-home XDG_CONFIG_HOME=$work/mutter-home GSETTINGS_BACKEND=keyfile \
    dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display="$1" >"$work/mutter.log" 2>&1 &
  mutter=$!
  mutter_output() {
    output=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "mutter".*/\1/p' | head -n 1)
    [ -n "$output" ]
  }
  within 20 test -S "$XDG_RUNTIME_DIR/$1" && within 20 mutter_output || { cat "$work/mutter.log" >&2; return 1; }
}
stop_mutter() {
  kill $(ps -o pid= --ppid "$mutter" 2>/dev/null) "$mutter" 2>/dev/null
  wait "$mutter" 2>/dev/null
}

# Succeeds when the X pointer stands within a screen pixel of X Y. Start-up
# puts the pointer on the client centre, and puts it there again once the
# window stands where it comes to stand (a window manager's frame, a
# -qwindowgeometry); a test's first move waits for that, or the viewer could
# put the pointer back over it and take the move for its own.
pointer_near() {  # pointer_near X Y
  local at
  at=($(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^[XY]=//p'))
  [ ${#at[@]} -eq 2 ] && [ $((at[0] - $1)) -ge -1 ] && [ $((at[0] - $1)) -le 1 ] &&
    [ $((at[1] - $2)) -ge -1 ] && [ $((at[1] - $2)) -le 1 ]
}

# Starts a nested sway (its X11 back end in this X server, no Xwayland) with
# the configuration lines CONFIG; sets comp to its process and socket to its
# Wayland socket (a full path), its log $work/sway.log. sway refuses to run
# as root: it then runs as nobody, in a folder of its own. The pointer is
# drawn into the output (the run's theme's single transparent pixel), not
# handed to the X server as its cursor: wlroots 0.20 aborts at any output
# scale but 1 when it makes the X cursor of a pixel that small.
start_sway_nested() {  # start_sway_nested CONFIG
  needs sway
  needs setpriv
  local home=$work/sway
  mkdir -p "$home/run"
  chmod 755 "$work"
  chmod 700 "$home/run"
  printf 'xwayland disable\n%s\n' "$1" >"$home/config"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$home"
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" XDG_RUNTIME_DIR="$home/run" \
      WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 WLR_NO_HARDWARE_CURSORS=1 sway -c "$home/config" >"$work/sway.log" 2>&1 &
  else
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_NO_HARDWARE_CURSORS=1 sway -c "$home/config" \
      >"$work/sway.log" 2>&1 &
  fi
  comp=$!
  sway_socket() { socket=$(ls "$home/run"/wayland-[0-9] 2>/dev/null | head -n 1); [ -S "$socket" ]; }
  within 20 sway_socket
}

# The viewer's own lines on stderr begin with its name. The toolkit and the
# GL driver may print lines of their own (Mesa does where it finds no
# graphics device, as under a compositor that draws in software), which
# differ between machines and releases: no test judges them, but a run says
# which it saw.
own_lines() { grep '^glviewer: ' "$1"; }  # own_lines FILE
show_foreign_lines() {  # show_foreign_lines FILE WHAT
  local foreign
  foreign=$(grep -v '^glviewer: ' "$1")
  [ -z "$foreign" ] || { echo "  $2: lines on stderr that are not the viewer's:"; sed 's/^/    /' <<<"$foreign"; }
}

# Skips the run (status 77, with the reason) unless COMMAND is installed; a
# run with a check failed already fails instead.
needs() {  # needs COMMAND
  command -v "$1" >/dev/null && return 0
  [ "$failed" -eq 0 ] || { echo "$1 is not installed, and $failed checks failed before" >&2; exit 1; }
  skip_unless_installed "$1"
}

# Makes the private folder $work, removed at the end together with every job
# still running; with SHOTS=FOLDER the pictures taken there are kept. A run
# not started in the suite's private environment gets one there.
make_work() {
  work=$(mktemp -d)
  local environment=
  if [ -z "${GLVIEWER_PRIVATE_ENVIRONMENT:-}" ]; then
    environment=$(mktemp -d)
    private_environment "$environment"
  fi
  trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; [ -n "${SHOTS:-}" ] && cp "$work"/*.png "$SHOTS"/ 2>/dev/null; rm -rf "$work" '"$environment" EXIT
}

# Waits up to SECONDS for process PID to end; sets status to its exit status
# ("timeout" when it did not end, and then it is killed).
wait_exit() {  # wait_exit PID SECONDS
  status=timeout
  if within "$2" bash -c "! kill -0 $1 2>/dev/null"; then
    wait "$1"
    status=$?
  else
    kill "$1" 2>/dev/null
  fi
}

# R G B of one pixel of a picture.
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }

is_colour() {  # is_colour PICTURE X Y TEST-ON-R-G-B
  local r g b
  read -r r g b < <(pixel "$1" "$2" "$3")
  eval "$4" || { echo "  pixel ($2, $3) is $r $g $b" >&2; return 1; }
}

# A test on R G B for is_colour: one component stands more than 60 above
# another, as in the sample picture's colours and in no shade of grey.
saturated='m=$r; [ $g -gt $m ] && m=$g; [ $b -gt $m ] && m=$b; n=$r; [ $g -lt $n ] && n=$g; [ $b -lt $n ] && n=$b; [ $((m - n)) -gt 60 ]'

# How many pixels of a picture meet CONDITION (an ImageMagick fx expression
# on r, g and b, such as "b > 0.6 && r == 0"). ImageMagick 7's convert
# (Debian 13) prints a stray line before the count when it applies an fx
# expression, so only the last line is the count.
count_pixels() {  # count_pixels PICTURE CONDITION
  convert "$1" -fx "$2" -format '%[fx:int(mean*w*h+0.5)]\n' info: | tail -n 1
}

# The number of pixels in which two pictures differ (compare's absolute
# error count; options such as -fuzz go before the pictures), as a whole
# number. ImageMagick 7.1.2 (Debian unstable) adds the share in parentheses
# after the count and may count a pixel in part (rounded up here: a part of
# a pixel is a difference); large counts come in exponent form. A complaint
# of compare's comes out as it stands, which is no number.
pixels_apart() {  # pixels_apart [OPTIONS...] PICTURE PICTURE
  local said
  said=$(compare -metric AE "$@" null: 2>&1)
  if [[ $said =~ ^([0-9][0-9.e+]*)(\ \([0-9.e+-]*\))?$ ]]; then
    awk -v n="${BASH_REMATCH[1]}" 'BEGIN { w = int(n); if (w < n) w++; printf "%d\n", w }'
  else
    echo "$said"
  fi
}

# Succeeds when two pictures differ in at least one pixel.
differ() {
  local n
  n=$(pixels_apart "$1" "$2")
  [[ $n =~ ^[0-9]+$ ]] && [ "$n" -gt 0 ] || { echo "  compare says '$n'" >&2; return 1; }
}

# Succeeds when two pictures have the same pixels (their files may differ).
same_pixels() { equals "$(pixels_apart "$1" "$2")" 0; }
