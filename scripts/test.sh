#!/usr/bin/env bash
# Builds the whole project twice (normal, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite on both builds;
# runs each fuzz target for a minute (fuzz/run.sh); then cross-builds for
# Windows, runs the Windows build's test suite under wine, and checks that
# the Linux and Windows quorvane-sync write the same bytes
# (tests/parity/parity.sh). Prints the time each part took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" windows

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
times=()
part() {  # part NAME COMMAND...: runs one part, notes its time and failure
  local name=$1 start=$SECONDS
  shift
  echo "=== $name ==="
  "$@" || status=1
  times+=("$(printf '%-22s %4d s' "$name" $((SECONDS - start)))")
}

for flavour in release sanitize; do
  part "$flavour build" "$root/scripts/build.sh" "$flavour"
  part "$flavour tests" ctest --test-dir "$root/build/$flavour" --output-on-failure -j2
done

# Fuzzing, a minute per target: enough to catch a regression of the reader,
# the writer or the update on the real project files and what grows from them.
if command -v clang++ >/dev/null 2>&1; then
  part "fuzz xml" "$root/fuzz/run.sh" xml 60
  part "fuzz update" "$root/fuzz/run.sh" update 60
  part "fuzz ide" "$root/fuzz/run.sh" ide 60
else
  echo "=== fuzzing skipped: no clang (scripts/setup.sh installs it) ==="
fi

# Windows: the test programs run under wine in a prefix of their own under the
# build folder (never the user's), made once; a wine server kept running for
# the whole run spares every test program the server's start.
part "windows build" "$root/scripts/build-windows.sh"
export WINEPREFIX="$root/build/windows/wineprefix" WINEARCH=win64 WINEDEBUG=-all
wine_up() {
  wineserver -p </dev/null >/dev/null 2>&1 || true  # one already running for this prefix does as well
  # Started with no pipe of ours open, so that the helper processes wine keeps
  # running never hold a test's output open.
  wineboot -i </dev/null >/dev/null 2>&1
}
wine_down() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
trap wine_down EXIT
part "wine start" wine_up
# Now and then a wine client loses its server ("wine client error: recvmsg:
# Connection reset by peer") and the test program never runs: a test that
# fails is run once more, so only a failure that repeats fails the run.
part "windows tests" ctest --test-dir "$root/build/windows" --output-on-failure -j2 --repeat until-pass:2
part "parity linux/windows" "$root/tests/parity/parity.sh" \
  "$root/build/release/src/cli/quorvane-sync" "$root/build/windows/src/cli/quorvane-sync.exe"

echo "=== times ==="
printf '%s\n' "${times[@]}"
exit $status
