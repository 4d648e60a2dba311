#!/usr/bin/env bash
# quorvane-sync's scan of a large data folder as a whole process against
# find(1) listing the same folder, in alternating runs: median wall and cpu
# time and peak memory of each, and the ratios to find.
#
#   find       find data -printf '%y %P\n' (every entry's kind and path)
#   ticked     quorvane-sync --dry-run --quiet on a project whose selection
#              file names 50,000 of the files (every other one)
#   none       the same on a project without a selection file: nothing ticked
#   wine       (with a Windows build) quorvane-sync.exe under wine, as ticked
#   old-ticked, old-none, old-wine   the same with an older build, when given
#
# The data folder is scan_bench's: 100,000 empty files in 1,010 folders (10
# top folders of 100 sub-folders of 100 files). The project file is the
# example project's, whose deployment list holds no entry of the data folder,
# so the dry run adds an entry for each ticked file.
#
#   bench/sync_scan.sh [RUNS] [SYNC] [SYNC_EXE] [OLD_SYNC] [OLD_SYNC_EXE]
#
# SYNC defaults to this tree's quorvane-sync (built in the benchmarks' build
# folder), SYNC_EXE to build/windows/src/cli/quorvane-sync.exe when it exists
# (give "-" for none). OLD_SYNC and OLD_SYNC_EXE, builds from before a change,
# run in the same alternation, so that one run gives the ratios of before and
# after. Wine runs in the Windows build's own prefix with its server kept
# running.
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
if [ $# -ge 2 ]; then
  sync=$(realpath "$2")
else
  bench_build_targets quorvane-sync
  sync=$bench_build/src/cli/quorvane-sync
fi
exe=${3:-$bench_root/build/windows/src/cli/quorvane-sync.exe}
[ "$exe" = - ] || [ ! -f "$exe" ] && exe= || exe=$(realpath "$exe")
old_sync=${4:-}
[ -z "$old_sync" ] || old_sync=$(realpath "$old_sync")
old_exe=${5:-}
[ -z "$old_exe" ] || old_exe=$(realpath "$old_exe")
bench_work_dir
if [ -n "$exe$old_exe" ]; then
  export WINEPREFIX=$bench_root/build/windows/wineprefix WINEARCH=win64 WINEDEBUG=-all
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wineboot -i </dev/null >/dev/null 2>&1
  trap 'rm -rf "$bench_work"; wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
fi

proj=$bench_work/proj
mkdir -p "$proj/data"
for t in $(seq 0 9); do
  for s in $(seq -w 0 99); do
    mkdir -p "$proj/data/Top0$t/sub0$s"
    (cd "$proj/data/Top0$t/sub0$s" && touch $(printf 'image_00%02d.png ' $(seq 0 99)))
  done
done
cp "$bench_root/examples/Demo/Demo.dproj" "$proj/Ticked.dproj"
cp "$bench_root/examples/Demo/Demo.dproj" "$proj/None.dproj"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n'
  printf '<ZELK project="Ticked.dproj" data="data" iOS="StartUp\\Documents\\" Android="assets\\internal\\"><files>'
  for t in $(seq 0 9); do
    for s in $(seq -w 0 99); do
      printf "<file>Top0$t\\\\sub0$s\\\\image_00%02d.png</file>" $(seq 0 2 99)
    done
  done
  printf '</files></ZELK>\n'
} >"$proj/Ticked.ZELK"

run() {  # run LABEL [MEASURE]: one run of the label's command, measured or not
  local m=()
  [ -z "${2:-}" ] || m=(bench_measure "$1")
  case $1 in
    find) "${m[@]}" find data -printf '%y %P\n' ;;
    ticked) "${m[@]}" "$sync" --dry-run --quiet Ticked.dproj ;;
    none) "${m[@]}" "$sync" --dry-run --quiet None.dproj ;;
    wine) "${m[@]}" wine "$exe" --dry-run --quiet Ticked.dproj ;;
    old-ticked) "${m[@]}" "$old_sync" --dry-run --quiet Ticked.dproj ;;
    old-none) "${m[@]}" "$old_sync" --dry-run --quiet None.dproj ;;
    old-wine) "${m[@]}" wine "$old_exe" --dry-run --quiet Ticked.dproj ;;
  esac
}
labels=(find ticked none)
[ -z "$exe" ] || labels+=(wine)
[ -z "$old_sync" ] || labels+=(old-ticked old-none)
[ -z "$old_exe" ] || labels+=(old-wine)

cd "$proj"
echo "dry run, ticked: $("$sync" --dry-run Ticked.dproj | tail -n 1)"
echo "dry run, none:   $("$sync" --dry-run None.dproj | tail -n 1)"
[ -z "$exe" ] || echo "dry run, wine:   $(wine "$exe" --dry-run Ticked.dproj | tail -n 1 | tr -d '\r')"
if [ -n "$old_sync" ]; then
  cmp -s <("$old_sync" --dry-run Ticked.dproj) <("$sync" --dry-run Ticked.dproj) &&
    echo "the old build lists the same changes" || echo "the old build lists DIFFERENT changes"
fi
for l in "${labels[@]}"; do run "$l" >/dev/null; done  # warm the caches

for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  n=${#labels[@]}
  for ((j = 0; j < n; j++)); do
    l=${labels[$(((i + j) % n))]}
    run "$l" measure
  done
done

echo
echo "100,000 files in 1,010 folders; load average $(bench_load); medians of $runs runs:"
bench_summary find "${labels[@]}"
if [ -n "$old_sync" ]; then
  echo
  echo "new against old:"
  bench_summary old-ticked old-ticked ticked
  bench_summary old-none old-none none
fi
if [ -n "$old_exe" ] && [ -n "$exe" ]; then
  bench_summary old-wine old-wine wine
fi
