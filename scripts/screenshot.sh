#!/usr/bin/env bash
# Takes docs/screenshot.png: starts the built window under a virtual X server
# on a copy of the example project, waits for it, photographs it and stops.
#   scripts/screenshot.sh [path to the quorvane executable]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-${QUORVANE_EXE:-$root/build/release/src/ui/quorvane}}
out=${QUORVANE_SCREENSHOT:-$root/docs/screenshot.png}
# The caption carries the version of the project line of CMakeLists.txt.
version=$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
title="Quorvane v $version"

if [ ! -x "$exe" ]; then
  echo "No executable at $exe (build it first: scripts/build.sh release quorvane)" >&2
  exit 2
fi

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v import >/dev/null || missing+=(imagemagick)
command -v xwininfo >/dev/null || missing+=(x11-utils)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The example project, copied so that the repository's files stay as they are,
# and a configuration folder that remembers it as the last project. The copy
# stands where a user's project would, /home/alex/Projects/Demo, so that the
# picture shows no temporary folder: the window runs in a mount namespace of
# its own, in which a folder of ours stands in for /home (when the system
# allows no namespace, the copy stays in the temporary folder).
project_home="/home/alex/Projects"
mkdir -p "$work/home/alex/Projects" "$work/config"
cp -r "$root/examples/Demo" "$work/home/alex/Projects/Demo"
ns=()
if [ "$(id -u)" -eq 0 ]; then ns=(unshare --mount --propagation private); else ns=(unshare --user --map-root-user --mount --propagation private); fi
if ! "${ns[@]}" mount --bind "$work/home" /home 2>/dev/null; then
  echo "No mount namespace here: the picture shows the temporary folder" >&2
  ns=()
  project_home="$work/home/alex/Projects"
fi
printf '[file]\ndproj=%s\n' "$project_home/Demo/Demo.dproj" >"$work/config/registry.ini"

# A free display number.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  if xdpyinfo -display ":$display" >/dev/null 2>&1; then break; fi
  sleep 0.1
done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb QUORVANE_CONFIG_DIR="$work/config"
if [ ${#ns[@]} -gt 0 ]; then
  "${ns[@]}" sh -c 'mount --bind "$1/home" /home && exec "$2"' sh "$work" "$exe" >"$work/app.log" 2>&1 &
else
  "$exe" >"$work/app.log" 2>&1 &
fi
app_pid=$!

window=""
for _ in $(seq 1 100); do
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
sleep 1  # let it paint

mkdir -p "$(dirname "$out")"
DISPLAY=":$display" import -window "$window" "$out"
echo "Wrote $out"
