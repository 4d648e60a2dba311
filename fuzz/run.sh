#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build/fuzz and runs one for a while.
#   fuzz/run.sh TARGET SECONDS     TARGET: xml, update or ide
# The real project files of tests/data/dproj seed it; what it finds new is
# kept in build/fuzz/corpus/TARGET for the next run, a failing input in
# build/fuzz/crash-*. Exits non-zero when the target fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh xml|update|ide SECONDS}
seconds=${2:?usage: fuzz/run.sh xml|update|ide SECONDS}
case "$target" in
  xml|update|ide) ;;
  *) echo "unknown target: $target (xml, update or ide)" >&2; exit 2 ;;
esac
dir="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVANE_FUZZ=ON -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "fuzz_$target"
corpus="$dir/corpus/$target"
seeds="$dir/seeds"
mkdir -p "$corpus" "$seeds"
cp "$root"/tests/data/dproj/*.dproj "$seeds/"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$dir"
"$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
  -dict="$root/fuzz/xml.dict" -print_final_stats=1 "$corpus" "$seeds"
