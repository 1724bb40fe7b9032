#!/usr/bin/env bash
# Installs, on Debian 12 or 13, what the machine does not have yet of:
#   install-deps.sh            building and running the viewer
#   install-deps.sh --package  that, and what building the Debian package needs
#   install-deps.sh --package-checks  that, and what checking the package needs
#   install-deps.sh --tests    building and running, and everything the test
#                              suite needs
#   install-deps.sh --bench    that, and what the benchmarks need
#   install-deps.sh --fuzz     that, and the fuzzer's compiler
#   install-deps.sh --chroot   that, and what scripts/test-in-chroot.sh needs
#   install-deps.sh --all      all of the above, and the 64-bit ARM cross-build
#                              (scripts/install-deps-arm64.sh: it adds the arm64
#                              architecture, which upgrades many amd64 packages)
# Options may be combined. Safe to run again: it only installs what is missing.
set -euo pipefail

# Building and running the viewer (on X11, and on Wayland through Qt's
# wayland platform).
run=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-wayland
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libjpeg62-turbo-dev
  libx11-dev libxcb1-dev
  # Reading the Wayland compositor's events beside Qt (libwayland's client
  # library, and Qt's native interface that hands out its connection)
  libwayland-dev qt6-base-private-dev
  # The one extended-precision arithmetic on every processor
  libmpfr-dev
  fonts-dejavu-core
)

# Every test of the suite: the test framework, a virtual X server and the
# tools that drive it from outside, the independent JPEG codec the decoder is
# compared with, nested Wayland compositors and window managers, and what
# the installation and packaging tests check with.
tests=(
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick libjpeg-turbo-progs libxfixes-dev libxtst-dev
  weston openbox
  # The compositors and window managers of the common desktops, a session bus
  # for the ones that want one, the EGL headers of the call trace and Qt's
  # path tool (where its platform plugins are). KWin comes with the title
  # bars a Plasma desktop has (Breeze): without a decoration plugin KWin 6
  # leaves the title bar to the client, which no Plasma desktop does.
  mutter sway kwin-wayland kwin-style-breeze fluxbox twm i3-wm awesome dbus-daemon libegl-dev qt6-base-dev-tools
  desktop-file-utils dpkg-dev file man-db
  # Checking the package as Debian and software centres do: lintian, the
  # AppStream validator and composer, the manual page linter, and GLib's
  # launcher that opens a picture with the desktop entry as file managers do;
  # the SVG loader, with which the composer reads the scalable icon
  lintian appstream appstream-compose librsvg2-common mandoc libglib2.0-bin
  # The file graph's reader (tools/file-graph.py)
  python3
)

# Building the Debian package: CPack finds the program's libraries with
# dpkg-shlibdeps and the programs among the files with file.
package=(dpkg-dev file)
# Checking the package as the suite's package test does (lintian, the
# desktop's and AppStream's validators, the manual page's linter).
package_checks=(dpkg-dev file binutils desktop-file-utils lintian appstream mandoc)

# The benchmarks: Google Benchmark, glxgears to time start-up against, and
# the nested compositors the input lag is measured under.
bench=(libbenchmark-dev mesa-utils xvfb xdotool x11-utils weston mutter dbus-daemon imagemagick)

# Fuzzing (libFuzzer comes with clang): the release's own clang, which
# scripts/fuzz.sh finds as the newest one installed.
. /etc/os-release
case ${VERSION_CODENAME:-} in
  bookworm) clang=14 ;;
  trixie) clang=19 ;;
  *) clang=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -n 1) ;;
esac
fuzz=(clang-"${clang:-19}" libclang-rt-"${clang:-19}"-dev libfuzzer-"${clang:-19}"-dev)

# Trying the README's commands on another release: a minimal chroot of it,
# and the tree cloned into it.
chroot=(debootstrap git)

root=$(cd "$(dirname "$0")/.." && pwd)
packages=("${run[@]}")
arm64=0
for option in "$@"; do
  case $option in
    --package) packages+=("${package[@]}") ;;
    --package-checks) packages+=("${package[@]}" "${package_checks[@]}") ;;
    --tests) packages+=("${tests[@]}") ;;
    --bench) packages+=("${bench[@]}") ;;
    --fuzz) packages+=("${fuzz[@]}") ;;
    --chroot) packages+=("${chroot[@]}") ;;
    --all) packages+=("${tests[@]}" "${bench[@]}" "${fuzz[@]}" "${chroot[@]}"); arm64=1 ;;
    *) sed -n '2,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # The setting is given on apt's own command line: sudo's env_reset would
  # drop it from the environment, and debconf would then look for a terminal.
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  [ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "Installing: ${missing[*]}"
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$arm64" -eq 0 ] || "$root/scripts/install-deps-arm64.sh"
