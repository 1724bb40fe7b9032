#!/usr/bin/env bash
# Installs, on Debian 12 (amd64), what cross-building for 64-bit ARM and running
# the result under user-mode emulation needs: the cross compiler, the arm64
# development packages from the multiarch archive, and qemu. The native Qt
# tools (moc, rcc, uic) come from the amd64 qt6-base-dev-tools. Safe to run
# again: it only installs what is missing.
set -euo pipefail

packages=(
  crossbuild-essential-arm64 qemu-user-static
  cmake pkg-config qt6-base-dev-tools
  qt6-base-dev:arm64 qt6-qpa-plugins:arm64
  libgl-dev:arm64 libglu1-mesa-dev:arm64 libgl1-mesa-dri:arm64
  libjpeg62-turbo-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  libmpfr-dev:arm64 libx11-dev:arm64 libxcb1-dev:arm64 libxfixes-dev:arm64 libxtst-dev:arm64 libwayland-dev:arm64 qt6-base-private-dev:arm64 libegl-dev:arm64 qt6-wayland:arm64
  # Native programs the tests use: the X server and the tools they drive it with
  xvfb xauth xdotool x11-utils imagemagick libjpeg-turbo-progs fonts-dejavu-core
  weston openbox
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

added=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  added=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$added" -eq 0 ] && exit 0

apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
"${apt[@]}" update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
