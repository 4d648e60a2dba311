#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: starts the Windows window (quorvane.exe,
# cross-built by scripts/build-windows.sh) under wine in a virtual X server,
# on a copy of the example project remembered as the last project, waits for
# it, photographs it and stops.
#   scripts/screenshot-windows.sh [path to quorvane.exe]
# Wine runs in a prefix of its own, build/windows/wineprefix-screenshot, and
# draws the window's frame itself (there is no window manager in Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/dist/windows/quorvane.exe}
out=${QUORVANE_SCREENSHOT:-$root/docs/screenshot-windows.png}
# The caption carries the version of the project line of CMakeLists.txt.
version=$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
title="Quorvane v $version"

if [ ! -f "$exe" ]; then
  echo "No program at $exe (build it first: scripts/build-windows.sh)" >&2
  exit 2
fi
"$root/scripts/setup.sh" windows  # wine and its fonts
missing=()
command -v import >/dev/null || missing+=(imagemagick)
command -v xwininfo >/dev/null || missing+=(x11-utils)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export WINEPREFIX="$root/build/windows/wineprefix-screenshot" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QUORVANE_REGISTRY_KEY
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The prefix, made once: wine draws the frames, and has its own Tahoma and the
# caption buttons' font (Debian's wine does not find them in fonts-wine's
# folder by itself).
mkdir -p "$(dirname "$WINEPREFIX")"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
  cp -f "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

# The example project, copied so that the repository's files stay as they
# are, where the window's designed sample path puts it.
rm -rf "$WINEPREFIX/drive_c/Work"
mkdir -p "$WINEPREFIX/drive_c/Work"
cp -r "$root/examples/Demo" "$WINEPREFIX/drive_c/Work/Demo"
wine reg add 'HKCU\Software\Quorvane\file' /v dproj /d 'C:\Work\Demo\Demo.dproj' /f >/dev/null 2>&1
wineserver -w

# A free display number.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  if xdpyinfo -display ":$display" >/dev/null 2>&1; then break; fi
  sleep 0.1
done

DISPLAY=":$display" wine "$exe" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 300); do
  window=$(DISPLAY=":$display" xwininfo -name "$title" 2>/dev/null | awk '/Window id:/ {print $4}') || true
  if [ -n "$window" ]; then break; fi
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "The window ended before it could be photographed:" >&2
    cat "$work/app.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "No window titled \"$title\" appeared" >&2
  cat "$work/app.log" >&2
  exit 1
fi
sleep 2  # let it paint

mkdir -p "$(dirname "$out")"
DISPLAY=":$display" import -window "$window" "$out"
echo "Wrote $out"
