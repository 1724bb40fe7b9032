#!/usr/bin/env bash
# Installs, on Debian 12, whatever the build, the viewer and its tests need and
# the machine does not have yet. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libjpeg62-turbo-dev libjpeg-turbo-progs
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick libx11-dev libxcb1-dev
  # Other desktops: a nested Wayland compositor, a window manager, glxgears
  qt6-wayland weston openbox mesa-utils
  # Installing and packaging
  desktop-file-utils dpkg-dev file man-db
  # Checking the package as Debian and software centres do: lintian, the
  # AppStream validator and composer, the manual page linter, and GLib's
  # launcher that opens a picture with the desktop entry as file managers do
  lintian appstream appstream-compose mandoc libglib2.0-bin
  # Fuzzing and the sanitizer build
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  # The one extended-precision arithmetic on every processor
  libmpfr-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
