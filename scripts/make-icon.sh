#!/usr/bin/env bash
# Draws the program's icon, src/win32/quorvane.ico (256, 48, 32 and 16 pixels):
# a blue tile with a white tick. Run once when the icon changes; the build
# only reads the file. Needs ImageMagick (installed with apt when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x /usr/bin/convert ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 256x256 xc:none \
  -fill '#1f5fa8' -draw 'roundrectangle 12,12 244,244 44,44' \
  -fill '#3b82d0' -draw 'roundrectangle 28,28 228,228 32,32' \
  -fill none -stroke white -strokewidth 30 \
  -draw 'stroke-linecap round stroke-linejoin round polyline 70,132 112,176 188,84' \
  "$work/icon.png"
/usr/bin/convert "$work/icon.png" -define icon:auto-resize=256,48,32,16 "$root/src/win32/quorvane.ico"
echo "Wrote src/win32/quorvane.ico"
