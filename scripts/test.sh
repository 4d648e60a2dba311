#!/usr/bin/env bash
# Builds the whole project twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for flavour in release sanitize; do
  echo "=== $flavour build ==="
  "$root/scripts/build.sh" "$flavour"
  echo "=== $flavour tests ==="
  ctest --test-dir "$root/build/$flavour" --output-on-failure -j2 || status=1
done
exit $status
