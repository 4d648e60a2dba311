# Helpers shared by the benchmark scripts (sourced, not run).
# Builds in its own folder; QUORVANE_BENCH_BUILD and QUORVANE_BENCH_TYPE
# choose another folder or build type.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build=${QUORVANE_BENCH_BUILD:-$bench_root/build-bench}
bench_type=${QUORVANE_BENCH_TYPE:-RelWithDebInfo}
bench_bin=$bench_build/bench

# bench_build_targets TARGET...: configures (window and tests off) and builds.
bench_build_targets() {
  cmake -S "$bench_root" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE="$bench_type" \
    -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCH=ON >/dev/null
  cmake --build "$bench_build" -j2 --target "$@" >/dev/null
}

# bench_work_dir: a fresh scratch folder under /tmp, removed on exit.
bench_work_dir() {
  bench_work=$(mktemp -d /tmp/quorvane-bench.XXXXXX)
  trap 'rm -rf "$bench_work"' EXIT
}

# bench_measure LABEL COMMAND...: runs the command once under /usr/bin/time and
# appends "LABEL wall-seconds peak-KiB cpu-seconds" to $bench_work/samples
# (cpu = user + system); the command's stderr (its phase times) goes to
# $bench_work/phases.
bench_measure() {
  local label=$1; shift
  /usr/bin/time -f "%e %M %U %S" -o "$bench_work/time" "$@" 2>>"$bench_work/phases" >/dev/null || {
    echo "failed: $*" >&2; tail -n 5 "$bench_work/phases" >&2; return 1; }
  local t m u s
  read -r t m u s < <(tail -n 1 "$bench_work/time")
  local cpu
  cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
  echo "$label $t $m $cpu" >>"$bench_work/samples"
  printf '  %-10s wall %6.2f s  cpu %6.2f s  peak %7.1f MiB\n' "$label" "$t" "$cpu" "$(awk -v k="$m" 'BEGIN{print k/1024}')"
}

# bench_load: the machine's load average, printed with the results (other
# processes on a shared machine stretch wall times; cpu times suffer less).
bench_load() {
  cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?'
}

# bench_median LABEL COLUMN: median of one column (2 = wall s, 3 = peak KiB, 4 = cpu s) of a label's samples.
bench_median() {
  awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$bench_work/samples" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# bench_summary BASE LABEL...: median wall time and peak memory per label,
# and the ratios of each label to BASE.
bench_summary() {
  local base=$1; shift
  local bt bm bc
  bt=$(bench_median "$base" 2); bm=$(bench_median "$base" 3); bc=$(bench_median "$base" 4)
  printf '%-10s %8s %8s %9s   %-22s\n' mode "wall s" "cpu s" "peak MiB" "ratio to $base: wall cpu peak"
  local l t m c
  for l in "$@"; do
    t=$(bench_median "$l" 2); m=$(bench_median "$l" 3); c=$(bench_median "$l" 4)
    awk -v l="$l" -v t="$t" -v m="$m" -v c="$c" -v bt="$bt" -v bm="$bm" -v bc="$bc" \
      'BEGIN { printf "%-10s %8.3f %8.3f %9.1f   %9.2f %5.2f %5.2f\n", l, t, c, m / 1024, t / bt, (bc > 0 ? c / bc : 0), m / bm }'
  done
}
