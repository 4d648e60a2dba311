#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and starts the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
exec "$root/build/release/src/ui/quorvane" "$@"
