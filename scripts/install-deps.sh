#!/usr/bin/env bash
# Installs every Debian package Tessivo needs to build, run and test.
# Idempotent: does nothing when everything is present. Uses sudo only when not root.
set -euo pipefail

PACKAGES=(
  cmake ninja-build pkg-config ccache g++ clang lld
  libwxgtk3.2-dev angelscript-dev libpugixml-dev libzip-dev libstb-dev libpng-dev libgif-dev
  libsdl2-dev libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev
  libfreetype-dev libfontconfig-dev libepoxy-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri
  libcairo2-dev libcurl4-openssl-dev libpango1.0-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfluidsynth-dev timgm6mb-soundfont ffmpeg xvfb xauth xdotool fonts-dejavu-core fonts-noto-cjk fonts-fork-awesome
  dbus-daemon at-spi2-core python3-pyatspi
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
