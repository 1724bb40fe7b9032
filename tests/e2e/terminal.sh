#!/usr/bin/env bash
# What the viewer writes, as a terminal gets it: a stderr that is a closed
# pipe, closed, full, stalled or held to no size never ends or stops the run
# (U still shows its one message, Esc still ends with 0), and text from outside (the environment, the command
# line, a picture's name, Qt's messages about them) reaches stderr escaped.
# Usage: terminal.sh GLVIEWER STOPPED-TERMINAL   (DISPLAY must name an X server)
set -u
viewer=$(realpath "$1")
stopped_tty=$(realpath "$2")
source "$(dirname "$0")/../support/drive-viewer.sh"
make_work
export LC_ALL=C.UTF-8 HOME=$work/home
mkdir -p "$HOME" "$work/empty"

# ---- A stderr that cannot be written ----
# Each way of starting the viewer in $work/empty with a missing picture; the
# viewer's status goes to $work/status.
closed_pipe() { "$viewer" missing.jpg 2>&1 | true; echo "${PIPESTATUS[0]}" >"$work/status"; }
closed_stderr() { "$viewer" missing.jpg 2>&-; echo $? >"$work/status"; }
all_closed() { "$viewer" missing.jpg <&- >&- 2>&-; echo $? >"$work/status"; }
full_stderr() { "$viewer" missing.jpg 2>/dev/full; echo $? >"$work/status"; }
# A reader that never reads: a FIFO held open here and filled to the brim
# first, so that the very first line finds no room.
stalled_fifo() {
  rm -f "$work/stalled"
  mkfifo "$work/stalled"
  exec 7<>"$work/stalled"
  until ! dd if=/dev/zero of="$work/stalled" bs=4096 count=1 oflag=nonblock status=none 2>/dev/null; do :; done
  "$viewer" missing.jpg 2>"$work/stalled" 7<&-
  echo $? >"$work/status"
}
# A terminal stopped with Ctrl-S.
stopped_terminal() { "$stopped_tty" "$viewer" missing.jpg; echo $? >"$work/status"; }
# No file may grow: the line on stderr, and the driver's shader cache in a
# cache folder of its own.
file_size_limit() { prlimit --fsize=0 -- "$viewer" missing.jpg 2>"$work/limited"; echo $? >"$work/status"; }
cache_under_file_size_limit() {
  rm -rf "$work/cache"
  mkdir "$work/cache"
  XDG_CACHE_HOME=$work/cache prlimit --fsize=0 -- "$viewer" missing.jpg 2>/dev/null
  echo $? >"$work/status"
}
for way in closed_pipe closed_stderr all_closed full_stderr stalled_fifo stopped_terminal file_size_limit cache_under_file_size_limit; do
  rm -f "$work/status"
  (cd "$work/empty" && $way) &
  runner=$!
  if ! check "$way: the window appears" eval 'win=$(wait_window "^OpenGL ")'; then
    kill "$runner"
    continue
  fi
  pointer_at
  key y u
  check "$way: U shows one message" within 10 boxes_are 1
  press_ok
  check "$way: after OK no message" within 10 boxes_are 0
  check "$way: the viewer still runs" test ! -s "$work/status"
  pointer_at
  key Escape
  check "$way: Esc ends the run" within 10 test -s "$work/status"
  check "$way: with status 0" equals "$(cat "$work/status" 2>/dev/null)" 0
  # A viewer that hangs is ended here, so that the next way can run.
  [ -s "$work/status" ] || kill "$(xdotool getwindowpid "$win")" 2>/dev/null
  wait "$runner"
done

# ---- Text from outside, escaped ----
# What a terminal would act on: C0 controls but the line's end, DEL, C1 as
# UTF-8, the bidirectional controls. Raw C1 bytes are invalid UTF-8 and are
# escaped with them; none may reach stderr.
raw_controls() { LC_ALL=C grep -aqP '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xe2\x80[\x8e\x8f\xa8-\xae]|\xe2\x81[\xa6-\xa9]' "$1"; }
escaped() {  # escaped WHAT ESCAPE: stderr holds ESCAPE and nothing raw
  check "$1: nothing a terminal acts on reaches stderr" fails raw_controls "$work/err"
  check "$1: stderr shows it as $2" grep -qF -- "$2" "$work/err" ||
    { echo "  stderr was:"; sed 's/^/    /' "$work/err"; } >&2
}
title=$'\e]0;pwned\a'
# Refused before any window: each case's environment and arguments.
refused() {  # refused WHAT ESCAPE STATUS COMMAND...
  local what=$1 escape=$2 expected=$3
  shift 3
  (cd "$work/empty" && timeout "$(scaled 20)" "$@" >"$work/out" 2>"$work/err")
  status=$?
  check "$what: ends with status $expected" exited_with "$expected"
  escaped "$what" "$escape"
}
refused "DISPLAY naming no server" '\x1b]0;pwned\x07' 1 env DISPLAY="$title:99" "$viewer"
refused "-display naming no server" '\x1b]0;pwned\x07' 1 "$viewer" -display "$title:99"
refused "QT_QPA_PLATFORM naming no platform" '\x07' 1 env QT_QPA_PLATFORM="$title" "$viewer"
refused "-platform naming no platform" '\x07' 1 "$viewer" -platform "$title"
refused "an option with a C1 control as UTF-8" '-\u009b31m' 2 "$viewer" $'-\xc2\x9b31m'
refused "an option with raw C1 and invalid UTF-8" '-\x9b31m\xff' 2 "$viewer" $'-\x9b31m\xff'
refused "an option with a title sequence" '-\x1b]0;pwned\x07' 2 "$viewer" "-$title"
refused "an option with a right-to-left override" '-\u202egpj.exe' 2 "$viewer" $'-\u202egpj.exe'

# In a run: a picture's name in the line that names the cause, and Qt's
# warning about a style that does not exist.
in_run() {  # in_run WHAT ESCAPE ARGUMENT...
  local what=$1 escape=$2
  shift 2
  check "$what: the window appears" start_in "$work/empty" "$viewer" "$@" || return
  pointer_at
  key y u
  check "$what: U shows one message" within 10 boxes_are 1
  press_ok
  within 10 no_box
  pointer_at
  key Escape
  await_end
  check "$what: Esc ends with status 0" exited_with 0
  escaped "$what" "$escape"
}
in_run "a picture's name with a right-to-left override" 'photo\u202egpj.jpg' $'photo\u202egpj.jpg'
in_run "a picture's name with a title sequence" 'a\x1b]0;pwned\x07.jpg' "a$title.jpg"
in_run "a picture's name with C1 and invalid UTF-8" 'b\u009b\xff.jpg' $'b\xc2\x9b\xff.jpg'
in_run "a style name with a colour sequence" '\x1b[31mX' -style $'\e[31mX' missing.jpg

# The program's own name, as it was started, in the line of a lost Wayland
# connection: the viewer shown by Weston, then Weston killed. Under the
# emulator the launcher starts the emulator, which names the program itself.
if [ -n "${GLVIEWER_EMULATED:-}" ]; then
  echo "the program's name as started: not tried under the emulator, whose launcher names the program itself"
elif command -v weston >/dev/null; then
  source "$(dirname "$0")/../support/client-area.sh"
  if check "Weston starts" start_weston wayland-terminal 1280 1000; then
    weston=$!
    (cd "$work/empty" && WAYLAND_DISPLAY=wayland-terminal QT_QPA_PLATFORM=wayland \
       exec -a "$title" "$viewer" >"$work/out" 2>"$work/err") &
    pid=$!
    if check "a program name with a title sequence: the window appears on Weston" within 20 find_client; then
      kill -9 "$weston"
      await_end
      check "a program name with a title sequence: the lost compositor ends the run with 1" exited_with 1
      escaped "a program name with a title sequence" '\x1b]0;pwned\x07: the connection to the Wayland compositor'
    fi
    kill "$weston" "$pid" 2>/dev/null
    wait "$weston" "$pid" 2>/dev/null
  fi
fi

summary
