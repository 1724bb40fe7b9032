#!/usr/bin/env bash
# The real glviewer on every platform plugin Qt has installed: it either runs
# (draws its first frame and goes on until it is told to end) or ends with
# status 1 and one line that names why it cannot open a window. No plugin
# makes it crash. Usage: platforms.sh GLVIEWER GLTRACE-PRELOAD
# (DISPLAY must name an X server; no Wayland compositor runs)
set -u
support=$(cd "$(dirname "$0")/../support" && pwd)
. "$support/checks.sh"
needs qtpaths6
viewer=$(realpath "$1")
preload=$(realpath "$2")
make_work
cd "$work" || exit 2
private_runtime_dir
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# What each plugin does here: "runs", "refuses REASON" (an extended regular
# expression the line's reason must match), or "either": a plugin that needs
# hardware (a frame buffer, a DRM device, a Vulkan display) runs where the
# machine has it and refuses elsewhere.
declare -A expected=(
  [xcb]=runs [offscreen]=runs [minimal]=runs [vnc]=runs
  [wayland]='refuses ^no display could be reached \(no Wayland compositor at '
  [wayland-egl]='refuses ^no display could be reached \(no Wayland compositor at '
  [linuxfb]=either [eglfs]=either [minimalegl]=either [vkkhrdisplay]=either
)
# Extra settings a plugin takes: the VNC server on a free port.
declare -A options=([vnc]=vnc:port=0)

# Ends when the viewer has asked for its first frame (it is then shown and
# painted), or when it has ended. Where the plugin gives no OpenGL context
# the viewer says so and draws nothing: it runs once it waits for events,
# its main thread asleep in poll with nothing to do.
waits_for_events() { [[ $(cat "/proc/$pid/wchan" 2>/dev/null) == *poll* ]]; }
first_frame() {
  grep -q '^glClear' "$work/trace" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null ||
    { grep -q '^glviewer: no OpenGL context could be created' "$work/err" && waits_for_events; }
}

runs_or_refuses() {  # runs_or_refuses PLUGIN EXPECTATION
  local plugin=$1 want=$2 reason
  rm -f "$work/trace"
  env "$(preload "$preload")" GLTRACE_OUT="$work/trace" "$viewer" -platform "${options[$plugin]:-$plugin}" \
    >"$work/out" 2>"$work/err" &
  pid=$!
  within 20 first_frame
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    wait_exit "$pid" 10
    echo "  $plugin: runs; stderr: $(tr '\n' '|' <"$work/err")"
    case $want in runs | either) ;; *) echo "  it should refuse" >&2; return 1 ;; esac
    # Ended by the signal, or by the plugin's own handler of it (the
    # frame-buffer plugins give the terminal back first): no crash.
    [ "$status" = 143 ] || [ "$status" -lt 128 ] || { echo "  status $status after SIGTERM" >&2; return 1; }
    return
  fi
  wait_exit "$pid" 10
  echo "  $plugin: status $status; stderr: $(tr '\n' '|' <"$work/err")"
  exited_with 1 || return 1
  [ "$want" != runs ] || { echo "  it should run" >&2; return 1; }
  # One line of the viewer's own; the rest of stderr, shown above, is the
  # plugin's or the GL driver's.
  equals "$(own_lines "$work/err" | wc -l)" 1 || return 1
  reason=$(sed -n 's/^glviewer: cannot open a window: //p' "$work/err")
  [ -n "$reason" ] || { echo "  no reason given" >&2; return 1; }
  if [ "${want%% *}" = refuses ]; then
    [[ $reason =~ ${want#refuses } ]] || { echo "  the reason '$reason' does not match '${want#refuses }'" >&2; return 1; }
  fi
  [[ ! $reason =~ "Reinstalling the application" ]] || { echo "  Qt's generic words are no reason" >&2; return 1; }
}

plugins=$(ls "$(qtpaths6 --plugin-dir)/platforms" | sed -n 's/^libq\(.*\)\.so$/\1/p' | sed 's/^wayland-generic$/wayland/')
check "Qt has platform plugins" test -n "$plugins"
for plugin in $plugins; do
  if [ -z "${expected[$plugin]:-}" ]; then
    check "an expectation for the plugin $plugin" false
    continue
  fi
  check "-platform $plugin: ${expected[$plugin]}, no crash" runs_or_refuses "$plugin" "${expected[$plugin]}"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
