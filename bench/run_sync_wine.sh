#!/usr/bin/env bash
# quorvane-sync.exe (the Windows build, run under wine) against the Linux
# quorvane-sync on the benchmark project of run_sync.sh, as whole processes in
# alternating runs: median wall and cpu time and peak memory of each, and the
# ratios Windows/Linux.
#
#   sync      --quiet on a fresh copy of the generated project (20,000
#             DeployFile entries) and its selection file (20,000 paths)
#   again     --quiet on what sync wrote: nothing changes
#   check     --check on the updated project
#
# The Windows program comes from scripts/build-windows.sh (build/windows);
# wine runs in that build's own prefix with a wine server kept running, so
# that no run pays for the server's start. The wine server's own cpu time is
# not in the cpu column (it is another process); wall time includes it.
#
#   bench/run_sync_wine.sh [RUNS] [ENTRIES]     defaults: 5 runs, 20000 entries
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
entries=${2:-20000}

bench_build_targets gen_dproj quorvane-sync
linux_bin=$bench_build/src/cli/quorvane-sync
windows_exe=$bench_root/build/windows/src/cli/quorvane-sync.exe
[ -f "$windows_exe" ] || "$bench_root/scripts/build-windows.sh" quorvane-sync >/dev/null
export WINEPREFIX=$bench_root/build/windows/wineprefix WINEARCH=win64 WINEDEBUG=-all
wineserver -p </dev/null >/dev/null 2>&1 || true  # already running: fine
wineboot -i </dev/null >/dev/null 2>&1
bench_work_dir
trap 'rm -rf "$bench_work"; wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT

in=$bench_work/big.dproj
sel=$bench_work/selection.txt
"$bench_bin/gen_dproj" "$in" --entries "$entries" --selection "$sel"

# One project folder per side, as run_sync.sh makes it.
tr '\\' '/' <"$sel" >"$bench_work/selection.posix"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n'
  printf '<ZELK data="data" iOS="StartUp\\Documents\\" Android="assets\\internal\\"><files>'
  sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e "s/'/\\&apos;/g" -e 's/"/\&quot;/g' \
    -e 's|^|<file>|' -e 's|$|</file>|' "$sel" | tr -d '\n'
  printf '</files></ZELK>\n'
} >"$bench_work/big.ZELK"
for side in linux windows; do
  proj=$bench_work/$side
  mkdir -p "$proj/data"
  sed -n 's|/[^/]*$||p' "$bench_work/selection.posix" | sort -u | (cd "$proj/data" && xargs -d '\n' mkdir -p --)
  (cd "$proj/data" && xargs -d '\n' touch -- <"$bench_work/selection.posix")
done

run_side() {  # run_side SIDE ARGS...: the side's program in its project folder
  local side=$1; shift
  if [ "$side" = linux ]; then (cd "$bench_work/linux" && "$linux_bin" "$@"); else
    (cd "$bench_work/windows" && wine "$windows_exe" "$@"); fi
}
export -f run_side
export bench_work linux_bin windows_exe

fresh() {  # fresh SIDE NAME FROM
  cp "$3.dproj" "$bench_work/$1/$2.dproj"
  cp "$3.ZELK" "$bench_work/$1/$2.ZELK"
  rm -rf "$bench_work/$1/backup.dproj"
}

# Unmeasured: the updated project (input of again and check) and a warm cache.
fresh linux again "$bench_work/big"
echo "quorvane-sync: $(run_side linux again.dproj)"
cp "$bench_work/linux/again.dproj" "$bench_work/updated.dproj"
cp "$bench_work/linux/again.ZELK" "$bench_work/updated.ZELK"
fresh windows sync "$bench_work/big"
echo "quorvane-sync.exe: $(run_side windows sync.dproj)"
cmp -s "$bench_work/windows/sync.dproj" "$bench_work/updated.dproj" &&
  echo "both wrote the same project file" || echo "the project files DIFFER"

run_mode() {  # run_mode SIDE MODE
  local side=$1 mode=$2
  case $mode in
    sync) fresh "$side" sync "$bench_work/big"
      bench_measure "$side-sync" bash -c 'run_side "$0" --quiet sync.dproj' "$side" ;;
    again) fresh "$side" again "$bench_work/updated"
      bench_measure "$side-again" bash -c 'run_side "$0" --quiet again.dproj' "$side" ;;
    check) fresh "$side" check "$bench_work/updated"
      bench_measure "$side-check" bash -c 'run_side "$0" --check --quiet check.dproj' "$side" ;;
  esac
}

for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  for mode in sync again check; do
    if ((i % 2)); then run_mode linux $mode; run_mode windows $mode; else run_mode windows $mode; run_mode linux $mode; fi
  done
done

echo
echo "input: $(stat -c %s "$in") bytes, $entries DeployFile entries; load average $(bench_load); medians of $runs runs:"
for mode in sync again check; do
  bench_summary "linux-$mode" "linux-$mode" "windows-$mode"
done
