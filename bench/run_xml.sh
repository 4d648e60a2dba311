#!/usr/bin/env bash
# Load and save of a 24 MB project file: quorvane::xml::Document (load,
# readable layout, save) side by side with pugixml (load_file, save_file with
# a two-space indent), in alternating runs. Prints the median wall time and
# peak memory (max RSS) of each and the ratios ours/pugixml.
#
#   bench/run_xml.sh [RUNS] [ENTRIES]     defaults: 5 runs, 20000 DeployFile entries
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
entries=${2:-20000}

bench_build_targets gen_dproj xml_roundtrip
bench_work_dir
in=$bench_work/big.dproj
"$bench_bin/gen_dproj" "$in" --entries "$entries"

# One run of each to warm the page cache, not counted.
"$bench_bin/xml_roundtrip" roundtrip "$in" "$bench_work/ours.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" pugi "$in" "$bench_work/pugi.dproj" 2>/dev/null

for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  # Alternate which side goes first.
  if ((i % 2)); then order=(roundtrip pugi); else order=(pugi roundtrip); fi
  for mode in "${order[@]}"; do
    bench_measure "$mode" "$bench_bin/xml_roundtrip" "$mode" "$in" "$bench_work/$mode.out"
  done
done

echo
echo "input: $(stat -c %s "$in") bytes, $entries DeployFile entries; output: ours $(stat -c %s "$bench_work/roundtrip.out") bytes, pugixml $(stat -c %s "$bench_work/pugi.out") bytes"
echo "load average $(bench_load); medians of $runs runs (pugixml $(dpkg-query -W -f '${Version}' libpugixml-dev 2>/dev/null || echo '?')):"
bench_summary pugi roundtrip pugi
if command -v xmllint >/dev/null; then
  xmllint --noout "$bench_work/roundtrip.out" && echo "our output is well-formed (xmllint)"
fi
