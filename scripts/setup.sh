#!/usr/bin/env bash
# Installs the Debian packages that the build, the game and the tests need.
# Only missing packages are installed, so a second run costs a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  liblua5.2-dev libluabind-dev libboost-dev libtinyxml-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libsdl2-dev libx11-dev libsndfile1-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  libgtest-dev libgmock-dev
  xvfb xauth xdotool imagemagick xfonts-base gdb
  fonts-dejavu-core libfreetype-dev
  p7zip-full
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
