#!/usr/bin/env bash
# The whole update (load, reconciliation, save) of a real project file from
# the corpus with its own File entries selected, so that every entry stays
# and gets its platforms: the size of update a real project sees. Runs
# `update_bench own` RUNS times on a fresh copy (made outside the timing)
# after one unmeasured run, and prints each time and the median and the
# fastest of reconcileProjectFile, timed inside the process (wall, and the
# process's cpu time, which a busy machine stretches less).
#
#   bench/run_corpus_update.sh [RUNS] [PROJECT]
#   defaults: 11 runs, tests/data/dproj/DelphiWorlds__Kastri__VideoPlayerDemo.dproj (1 MB)
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-11}
project=${2:-$bench_root/tests/data/dproj/DelphiWorlds__Kastri__VideoPlayerDemo.dproj}

bench_build_targets update_bench
bench_work_dir
"$bench_bin/update_bench" own "$project" "$bench_work/copy.dproj" 2>"$bench_work/first"
head -n 2 "$bench_work/first"
for ((i = 1; i <= runs; i++)); do
  "$bench_bin/update_bench" own "$project" "$bench_work/copy.dproj" 2>&1 |
    sed -n 's/.*reconcileProjectFile \([0-9.]*\) ms (cpu \([0-9.]*\) ms).*/\1 \2/p' >>"$bench_work/ms"
done
echo "runs, wall ms: $(cut -d' ' -f1 "$bench_work/ms" | tr '\n' ' ')"
echo "runs, cpu ms:  $(cut -d' ' -f2 "$bench_work/ms" | tr '\n' ' ')"
# summary COLUMN LABEL: median and fastest of one column.
summary() {
  cut -d' ' -f"$1" "$bench_work/ms" | sort -g | awk -v label="$2" '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "reconcileProjectFile %s: median %.2f ms, fastest %.2f ms of %d runs\n", label, m, v[1], NR }'
}
summary 1 wall
summary 2 cpu
echo "load average $(bench_load)"
