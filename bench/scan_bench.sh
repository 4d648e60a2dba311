#!/usr/bin/env bash
# The data folder scan (the reload's tree rebuild, with ticks) side by side
# with find(1) on the same 100,000-file tree, in alternating runs.
#   bench/scan_bench.sh [repeats]
set -euo pipefail
. "$(dirname "$0")/run_common.sh"
bench_build_targets scan_bench
bench_work_dir
"$bench_bin/scan_bench" "$bench_work/data" "${1:-7}"
