#!/usr/bin/env bash
# The reload of a 100,000-file data folder in each window, against find(1):
# the Win32 window under wine (cross-built) and the Qt window on Linux, both
# in a virtual X server, on the same project: 10 folders of 100 sub-folders
# of 100 files, 50,000 of them ticked in the selection file. Each window is
# made on the project, shown (the first reload), then Reload is pressed RUNS
# times, each timed from the press to the end of the repaint (which includes
# saving the 50,000 ticks into the selection file first, as Reload does).
#   bench/window_reload.sh [RUNS]      default 5
set -euo pipefail
. "$(dirname "$0")/run_common.sh"
runs=${1:-5}

# The programs: the Qt one in the release build (window on), the Win32 one
# in the Windows cross-build.
"$bench_root/scripts/build.sh" release window_reload_qt >/dev/null
[ -d "$bench_root/build/windows" ] || "$bench_root/scripts/build-windows.sh" quorvane >/dev/null
cmake -S "$bench_root" -B "$bench_root/build/windows" -DQUORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$bench_root/build/windows" --target window_reload_win32 >/dev/null
qt_bin=$bench_root/build/release/bench/window/window_reload_qt
win_exe=$bench_root/build/windows/bench/window/window_reload_win32.exe

bench_work_dir
project=$bench_work/Bench
mkdir -p "$project/data"
echo "making 100,000 files ..." >&2
(
  cd "$project/data"
  mkdir -p Top0{0..9}/sub{000..099}
  for folder in Top0*/sub*; do (cd "$folder" && touch image_{0000..0099}.png); done
)
cp "$bench_root/examples/Demo/Demo.dproj" "$project/Bench.dproj"
{
  printf '<?xml version="1.0" encoding="windows-1252"?>\n<ZELK project="Bench.dproj" data="data" iOS="StartUp\\Documents\\" Android="assets\\internal\\"><files>'
  awk 'BEGIN { for (t = 0; t < 10; t++) for (s = 0; s < 100; s++) for (f = 0; f < 100; f += 2)
               printf "<file>Top%02d\\sub%03d\\image_%04d.png</file>", t, s, f }'
  printf '</files></ZELK>\n'
} >"$project/Bench.ZELK"
cp "$project/Bench.ZELK" "$bench_work/Bench.ZELK.orig"

echo "load average: $(bench_load)"
echo "=== find $project/data (runs: $runs) ==="
for _ in $(seq 1 "$runs"); do bench_measure find find "$project/data"; done
printf 'find: median wall %.0f ms, cpu %.0f ms\n' \
  "$(awk -v s="$(bench_median find 2)" 'BEGIN { print s * 1000 }')" \
  "$(awk -v s="$(bench_median find 4)" 'BEGIN { print s * 1000 }')"

echo "=== Qt window (Linux, xcb in Xvfb) ==="
mkdir -p "$bench_work/config"
QUORVANE_CONFIG_DIR=$bench_work/config QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$qt_bin" "$project/Bench.dproj" "$runs"

echo "=== Win32 window (wine $(wine --version 2>/dev/null | sed 's/wine-//'), Xvfb) ==="
cp "$bench_work/Bench.ZELK.orig" "$project/Bench.ZELK"
export WINEPREFIX=$bench_root/build/windows/wineprefix-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QUORVANE_REGISTRY_KEY
windows_project="Z:$(echo "$project/Bench.dproj" | tr / '\\')"
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'wineboot -i >/dev/null 2>&1; wine "$0" "$1" "$2"; wineserver -k' \
  "$win_exe" "$windows_project" "$runs"
