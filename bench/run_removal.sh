#!/usr/bin/env bash
# The update of generated projects of 1,000 to 160,000 entries that removes
# 90% of the data folder's entries, side by side with the same update keeping
# them all, in alternating runs. Each project is first brought in step with
# all its files selected (not measured), so that keeping them all changes
# nothing and removing changes nothing else. Prints, per size, the medians of
# the whole process (cpu, user + system) and of reconcileProjectFile alone
# (wall, in the process), the ratios remove / keep, and the cost per entry.
#
#   bench/run_removal.sh [RUNS] [SIZES...]   defaults: 5 runs, 1000 10000 40000 100000 160000
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 40000 100000 160000)

bench_build_targets gen_dproj update_bench
bench_work_dir
echo "load average: $(bench_load)"

# in-process cpu ms of reconcileProjectFile in the last run, from update_bench's line
last_ms() { sed -n 's/.*reconcileProjectFile [0-9.]* ms (cpu \([0-9.]*\) ms).*/\1/p' "$bench_work/phases" | tail -n 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%8s %8s %10s %10s %6s %10s %10s %6s %10s\n' generated "in step" "keep cpu s" "rm90 cpu s" ratio \
  "keep ms" "rm90 ms" ratio "us/entry"
for n in "${sizes[@]}"; do
  "$bench_bin/gen_dproj" "$bench_work/gen.dproj" --entries "$n" 2>/dev/null
  "$bench_bin/update_bench" own "$bench_work/gen.dproj" "$bench_work/instep.dproj" 2>/dev/null
  instep=$(grep -c '<DeployFile ' "$bench_work/instep.dproj")
  : >"$bench_work/samples"
  : >"$bench_work/keep.ms"
  : >"$bench_work/rm.ms"
  # One unmeasured run of each warms the page cache.
  "$bench_bin/update_bench" own "$bench_work/instep.dproj" "$bench_work/out.dproj" 2>/dev/null
  "$bench_bin/update_bench" own "$bench_work/instep.dproj" "$bench_work/out.dproj" 10 2>/dev/null
  for ((i = 1; i <= runs; i++)); do
    for mode in $( ((i % 2)) && echo "keep rm90" || echo "rm90 keep"); do
      every=1
      [ "$mode" = rm90 ] && every=10
      bench_measure "$mode" "$bench_bin/update_bench" own "$bench_work/instep.dproj" "$bench_work/out.dproj" "$every" >/dev/null
      last_ms >>"$bench_work/$([ "$mode" = keep ] && echo keep || echo rm).ms"
    done
  done
  kc=$(bench_median keep 4); rc=$(bench_median rm90 4)
  km=$(median <"$bench_work/keep.ms"); rm=$(median <"$bench_work/rm.ms")
  awk -v n="$n" -v e="$instep" -v kc="$kc" -v rc="$rc" -v km="$km" -v rm="$rm" 'BEGIN {
    printf "%8d %8d %10.3f %10.3f %6.2f %10.1f %10.1f %6.2f %10.2f\n", n, e, kc, rc, (kc > 0 ? rc / kc : 0), km, rm, rm / km, 1000 * km / e }'
done
