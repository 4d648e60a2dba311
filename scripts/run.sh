#!/usr/bin/env bash
# Installs what is missing, builds the window and quorvane-sync, and starts
# the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release quorvane quorvane-sync
exec "$root/build/release/src/ui/quorvane"
