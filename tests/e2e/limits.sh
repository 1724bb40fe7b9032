#!/usr/bin/env bash
# The viewer under resource limits, swept: the address space (ulimit -v), data
# (ulimit -d) and processes (ulimit -u, which counts every thread), on all
# processors and on two; the renderer's count written in every way the
# renderer reads it; the stack (ulimit -s) and open files (ulimit -n) at the
# edges the viewer promises; data and the address space under Weston; and,
# where the test may make cgroups of its own, a cgroup's pids.max and memory
# bound, the latter with the largest picture. Each run either opens the
# window and answers Y, U and Esc (a textured sphere or one message, then
# status 0), or ends within a second with one line that names the limit and
# its source, and status 1. Under an emulator the limits would bound the
# emulator, not the viewer: the sweep is not made there.
# Usage: limits.sh GLVIEWER [KIND VALUE...]   (DISPLAY must name an X server)
set -u
viewer=$(realpath "$1")
source "$(dirname "$0")/../support/drive-viewer.sh"
if [ -n "${GLVIEWER_EMULATED:-}" ]; then
  echo "under an emulator the limits bound the emulator; nothing to sweep"
  exit 0
fi
needs prlimit
needs setpriv
needs taskset
make_work
export LC_ALL=C.UTF-8 HOME=$work/home
mkdir -p "$HOME" "$work/pictures"
cp "$(dirname "$0")/../../assets/tekstura.jpg" "$work/pictures/"

# The process limit counts every process of the user: the viewer runs as a
# user of its own (no account, no process of it running) when the test runs
# as root, whom the limit does not bind; otherwise in a user namespace of its
# own, where only the namespace's processes count. Where no user namespace
# may be made (a chroot, a system that allows them to no one), the process
# limit's cases are skipped, saying why; the others run.
chmod 711 "$work"
chmod 755 "$work/pictures"
mkdir -p -m 700 "$work/user"
as_user=
if [ "$(id -u)" = 0 ]; then
  # Drawn at random from a wide range: runs of this test at the same time
  # (another build's suite) must not share the user, whose every process
  # would count against the other's limit.
  uid=
  for _ in $(seq 100); do
    candidate=$((200000 + (RANDOM * 32768 + RANDOM) % 1000000000))
    if ! getent passwd "$candidate" >/dev/null && ! pgrep -U "$candidate" >/dev/null; then
      uid=$candidate
      break
    fi
  done
  [ -n "$uid" ] || { echo "no free user id for the process limit" >&2; exit 2; }
  chown "$uid:$uid" "$work/user"
  as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
elif ! command -v unshare >/dev/null; then
  echo "the process limit's cases are skipped: unshare (util-linux) is not installed"
elif ! refusal=$(unshare --user --map-root-user true 2>&1); then
  echo "the process limit's cases are skipped: no user namespace may be made here (${refusal:-refused})"
else
  as_user=(unshare --user --map-root-user)
fi
if [ -n "$as_user" ]; then
  as_user+=(env HOME="$work/user" XDG_RUNTIME_DIR="$work/user")
  # That user may not reach the build folder (a checkout in root's home, which
  # only root may enter): it runs a copy of the viewer in the run's folder.
  if ! "${as_user[@]}" test -x "$viewer"; then
    install -m 755 "$viewer" "$work/glviewer"
    viewer=$work/glviewer
  fi
  "${as_user[@]}" test -x "$viewer" || { echo "'${as_user[*]}' cannot run $viewer" >&2; exit 2; }
fi

# Cgroups of the test's own, made below the one it runs in where that may be
# written (cgroup v1's controllers, a delegated v2 subtree): memory.max or
# memory.limit_in_bytes, and pids.max, bound the viewer like the rlimits.
# Prints the folder a child of CONTROLLER may be made in, and the file of its
# bound; nothing where there is none.
cgroup_home() {  # cgroup_home memory|pids
  local top path
  top=$(findmnt -n -t cgroup -O "$1" -o TARGET 2>/dev/null | head -n 1)
  path=$(sed -n "s/^[0-9]*:\([^:]*,\)\{0,1\}$1\(,[^:]*\)\{0,1\}:\(.*\)/\3/p" /proc/self/cgroup)
  if [ -n "$top" ] && [ -n "$path" ] && [ -w "$top$path" ]; then
    [ "$1" = memory ] && echo "$top$path memory.limit_in_bytes" || echo "$top$path pids.max"
    return
  fi
  top=$(findmnt -n -t cgroup2 -o TARGET 2>/dev/null | head -n 1)
  path=$(sed -n 's/^0:://p' /proc/self/cgroup)
  if [ -n "$top" ] && [ -w "$top$path" ] && grep -qw "$1" "$top$path/cgroup.subtree_control" 2>/dev/null; then
    [ "$1" = memory ] && echo "$top$path memory.max" || echo "$top$path pids.max"
  fi
}
read -r memory_home memory_file < <(cgroup_home memory)
read -r pids_home pids_file < <(cgroup_home pids)
cgroups=()
trap 'for g in "${cgroups[@]}"; do rmdir "$g" 2>/dev/null; done' EXIT
# Makes a cgroup below HOME with FILE set to VALUE; prints its folder.
new_cgroup() {  # new_cgroup HOME FILE VALUE
  local g
  g=$(mktemp -d "$1/glviewer-limits-XXXXXX") && echo "$3" >"$g/$2" && echo "$g"
}
# The command that runs what follows it in cgroup FOLDER.
in_cgroup() {  # in_cgroup FOLDER
  in_group=(sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$1")
}

# One case: KIND (as, data, stack, nofile, nproc; memory, pids: a cgroup's), VALUE (MiB, KiB for the stack, or
# a count), PROCESSORS (all, or a taskset list).
ended() { ! kill -0 "$pid" 2>/dev/null; }
window_or_end() { ended || visible_window '^OpenGL ' >/dev/null; }
textured_or_one_box() { sphere_shows "$saturated" 2 2>/dev/null || boxes_are 1 2>/dev/null; }
limit_run() {
  local kind=$1 value=$2 cores=$3 limit what pin=() bound=() named unit group=
  case $kind in
    as) named='ulimit -v' unit=' MiB' limit=$((value << 20)) ;;
    data) named='ulimit -d' unit=' MiB' limit=$((value << 20)) ;;
    stack) named='ulimit -s' unit=' KiB' limit=$((value << 10)) ;;
    nofile) named='ulimit -n' unit='' limit=$value ;;
    nproc) named='ulimit -u' unit='' limit=$value ;;
    memory) named="cgroup $memory_file" unit=' MiB' limit=$((value << 20)) ;;
    pids) named="cgroup $pids_file" unit='' limit=$value ;;
  esac
  case $kind in
    nproc) bound=(prlimit --nproc="$limit" -- "${as_user[@]}") ;;
    memory | pids)
      if [ "$kind" = memory ]; then
        group=$(new_cgroup "$memory_home" "$memory_file" "$limit")
      else
        group=$(new_cgroup "$pids_home" "$pids_file" "$limit")
      fi
      check "a cgroup for $named of $value" test -n "$group" || return
      cgroups+=("$group")
      in_cgroup "$group"
      bound=("${in_group[@]}")
      ;;
    *) bound=(prlimit --"$kind=$limit" --) ;;
  esac
  what="$named of $value$unit on $cores processors"
  [ "$cores" = all ] || pin=(taskset -c "$cores")
  local begun
  begun=$(date +%s%N)
  [ -z "$renderer_count" ] || what+=" with LP_NUM_THREADS=$renderer_count"
  (cd "$work/pictures" && exec "${pin[@]}" env ${renderer_count:+LP_NUM_THREADS="$renderer_count"} "${bound[@]}" \
    "$viewer" "${picture[@]}" >"$work/out" 2>"$work/err") &
  pid=$!
  if ! within 20 window_or_end; then
    check "$what: a window or the end" false
    kill "$pid"
    return
  fi
  if ended; then
    local took=$((($(date +%s%N) - begun) / 1000000))
    wait "$pid"
    status=$?
    check "$what: ended with status 1" exited_with 1
    check "$what: one line on stderr" equals "$(wc -l <"$work/err")" 1
    check "$what: the line names the limit" grep -q "^glviewer: .*($named) of $value$unit" "$work/err"
    check "$what: ended within a second (${took} ms, bound 3 s)" test "$took" -le $((3000 * $(scale_now)))
    return
  fi
  win=$(visible_window '^OpenGL ')
  check "$what: Y shows the sphere" show_sphere
  key u
  check "$what: U textures it or says why in one message" within 20 textured_or_one_box
  if boxes_are 1 2>/dev/null; then
    press_ok
    within 10 no_box
  fi
  pointer_at
  key Escape
  await_end
  check "$what: Esc ends it with status 0" exited_with 0
  [ -z "$group" ] || rmdir "$group"
}
picture=()
renderer_count=

# AddressSanitizer reserves terabytes of address space for its shadow at
# start, which no limit on the address space or on data lets through, and its
# leak check starts a thread of its own at the end, which a process limit
# may refuse: the limits would judge the sanitizer, not the viewer. The fit
# itself runs at every start of every other test there.
if ldd "$viewer" 2>/dev/null | grep -q 'libasan'; then
  echo "a sanitizer build: the limits would bound the sanitizer; nothing to sweep"
  exit 0
fi

# Under Weston (its X11 back end in this X server), where Qt draws the title
# bar through OpenGL and maps buffers of its own: data and the address space,
# each below the need and above it. The run either shows its client area and
# ends at Esc with status 0, or ends at once with one line naming the limit.
client_on_weston() {
  local box
  import -window "$output" "$work/output.png" 2>/dev/null || return 1
  box=$(convert "$work/output.png" -fill white +opaque black -morphology Close Square:4 -format '%@' info: 2>/dev/null)
  [[ $box =~ ^775x507\+([0-9]+)\+([0-9]+)$ ]] && cx=${BASH_REMATCH[1]} cy=${BASH_REMATCH[2]}
}
wayland_run() {
  local kind=$1 value=$2 named what
  case $kind in as) named='ulimit -v' ;; data) named='ulimit -d' ;; esac
  what="$named of $value MiB under Weston"
  xdotool mousemove 1279 999
  (cd "$work/pictures" && WAYLAND_DISPLAY=wayland-limits QT_QPA_PLATFORM=wayland \
    exec prlimit --"$kind=$((value << 20))" -- "$viewer" >"$work/out" 2>"$work/err") &
  pid=$!
  window_on_weston() { ended || client_on_weston; }
  if ! within 20 window_on_weston; then
    check "$what: a window or the end" false
    kill "$pid"
    wait "$pid"
    return
  fi
  if ended; then
    wait "$pid"
    status=$?
    check "$what: ended with status 1" exited_with 1
    check "$what: one line on stderr" equals "$(wc -l <"$work/err")" 1
    check "$what: the line names the limit" grep -q "^glviewer: .*($named) of $value MiB" "$work/err"
    return
  fi
  xdotool mousemove $((cx + 387)) $((cy + 253))
  xdotool key --delay 50 Escape
  await_end
  check "$what: Esc ends it with status 0" exited_with 0
}
wayland_limits() {
  if ! command -v weston >/dev/null; then
    echo "the cases under Weston are skipped: weston is not installed"
    return
  fi
  check "Weston starts" start_weston wayland-limits 1280 1000 || return
  local weston=$!
  for mib in 80 96 256; do wayland_run data "$mib"; done
  for mib in 384 448 768; do wayland_run as "$mib"; done
  kill "$weston"
  wait "$weston" 2>/dev/null
}

# One kind and its values from the command line, on all processors: a
# sweep of one's own while measuring.
if [ $# -gt 2 ]; then
  kind=$2
  shift 2
  for value in "$@"; do limit_run "$kind" "$value" all; done
  summary
  exit
fi

for cores in all 0,1; do
  for mib in 128 256 320 352 384 448 512 640 768 1024 1536 2048 3072; do limit_run as "$mib" "$cores"; done
  for mib in 32 48 64 96 128 192 256 384; do limit_run data "$mib" "$cores"; done
  if [ -n "$as_user" ]; then
    for processes in 1 3 4 5 6 8 12 16 24 34 48; do limit_run nproc "$processes" "$cores"; done
  fi
done
# The renderer's count as the user may write it, read as the renderer reads
# it (any base, an unsigned count), so that it is fitted to the bound too.
for renderer_count in -1 -5 0x20 2147483648 abc; do
  for mib in 400 640; do limit_run as "$mib" all; done
  [ -z "$as_user" ] || limit_run nproc 8 all
done
renderer_count=

wayland_limits

# The lowest stack and open files the viewer runs with, and just below: the
# stack it promises is 256 KiB; the open files 32 beside those open at its
# start (three here, and one for a moment while it counts them).
for kib in 32 64 255 256 1024; do limit_run stack "$kib" all; done
open_now=$(($(ls /proc/self/fd | wc -l) - 1))
for files in 5 6 7 8 $((open_now + 31)) $((open_now + 32)) 64; do limit_run nofile "$files" all; done

# Cgroups: tasks, and memory with the largest picture, whose load needs some
# 1 GiB: with less room its message shows, and the OOM killer never comes.
if [ -n "$pids_home" ]; then
  for tasks in 3 5 8 16; do limit_run pids "$tasks" all; done
else
  echo "the cgroup pids.max cases are skipped: no cgroup with the pids controller may be made here"
fi
if [ -n "$memory_home" ]; then
  for mib in 16 48; do limit_run memory "$mib" all; done
  convert -size 8192x8192 gradient:red-blue -quality 90 "$work/large.jpg"
  picture=("$work/large.jpg")
  for mib in 150 300 600 2048; do limit_run memory "$mib" all; done
  picture=()
else
  echo "the cgroup memory cases are skipped: no cgroup with the memory controller may be made here"
fi

summary
