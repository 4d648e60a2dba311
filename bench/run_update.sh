#!/usr/bin/env bash
# The whole update of a 24 MB project file (20,000 DeployFile entries, a
# selection of 20,000 paths: half of them have entries, half are new) side by
# side with a plain load and save of the same file (ours) and pugixml's load
# and save, in alternating runs. Prints the median wall time and peak memory
# (max RSS) of each, and the ratios to the plain load and save.
#
#   bench/run_update.sh [RUNS] [ENTRIES]     defaults: 5 runs, 20000 entries
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
entries=${2:-20000}

bench_build_targets gen_dproj xml_roundtrip update_bench
bench_work_dir
in=$bench_work/big.dproj
sel=$bench_work/selection.txt
"$bench_bin/gen_dproj" "$in" --entries "$entries" --selection "$sel"

# Where the update spends its time (one run, not counted), and a warm page cache.
"$bench_bin/update_bench" phases "$in" "$sel" "$bench_work/phases.dproj"
"$bench_bin/xml_roundtrip" roundtrip "$in" "$bench_work/warm.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" pugi "$in" "$bench_work/warm.dproj" 2>/dev/null

modes=(update roundtrip pugi)
for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  # Rotate which side goes first.
  order=("${modes[@]:i%3}" "${modes[@]:0:i%3}")
  for mode in "${order[@]}"; do
    case $mode in
      update) bench_measure update "$bench_bin/update_bench" update "$in" "$sel" "$bench_work/update.out" ;;
      *) bench_measure "$mode" "$bench_bin/xml_roundtrip" "$mode" "$in" "$bench_work/$mode.out" ;;
    esac
  done
done

echo
echo "input: $(stat -c %s "$in") bytes, $entries DeployFile entries, $(wc -l <"$sel") selected paths"
echo "update: $(grep -m1 '^added' "$bench_work/phases")"
echo "load average $(bench_load); medians of $runs runs (pugixml $(dpkg-query -W -f '${Version}' libpugixml-dev 2>/dev/null || echo '?')):"
bench_summary roundtrip update roundtrip pugi
echo
bench_summary pugi update pugi
if command -v xmllint >/dev/null; then
  xmllint --noout "$bench_work/update.out" && echo "the updated file is well-formed (xmllint)"
fi
