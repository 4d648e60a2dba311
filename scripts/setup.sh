#!/usr/bin/env bash
# Installs what building and testing Quorvane needs on Debian 12, with apt,
# only when something is missing. Runs as root, or through sudo otherwise.
#   scripts/setup.sh           the Linux build, its tests, benchmarks and
#                              fuzz targets (clang)
#   scripts/setup.sh windows   also the Windows cross-build (mingw-w64), wine
#                              to run its tests, GoogleTest's sources and zip
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libicu-dev
  libgtest-dev libgmock-dev
  libxml2-dev libpugixml-dev
  xvfb xauth
  clang libclang-rt-14-dev
)
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 fonts-wine googletest zip)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
