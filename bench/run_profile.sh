#!/usr/bin/env bash
# Instruction counts (valgrind callgrind) of ours and pugixml on a smaller
# generated file: exact and repeatable, unlike wall times on a shared
# machine. Prints the totals, the ratio ours/pugixml and our hottest
# functions (self and inclusive).
#
#   bench/run_profile.sh [ENTRIES]     default: 4000 DeployFile entries (about 4.7 MB)
#   QUORVANE_PROFILE_KEEP=DIR keeps the callgrind files in DIR.
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
entries=${1:-4000}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

targets=(gen_dproj xml_roundtrip)
[ -f "$bench_root/bench/update_bench.cpp" ] && targets+=(update_bench)
bench_build_targets "${targets[@]}"
bench_work_dir
out=${QUORVANE_PROFILE_KEEP:-$bench_work}
mkdir -p "$out"
in=$bench_work/small.dproj
sel=$bench_work/selection.txt
"$bench_bin/gen_dproj" "$in" --entries "$entries" --selection "$sel"

# callgrind_run NAME COMMAND...: prints NAME and the instruction total.
callgrind_run() {
  local name=$1; shift
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.callgrind" "$@" >/dev/null 2>"$bench_work/$name.log"
  local ir
  ir=$(grep -m1 'Collected' "$bench_work/$name.log" | awk '{ print $NF }')
  echo "$name $ir" >>"$bench_work/ir"
  printf '%-10s %'"'"'15d instructions\n' "$name" "$ir"
}

callgrind_run roundtrip "$bench_bin/xml_roundtrip" roundtrip "$in" "$bench_work/o1"
callgrind_run pugi "$bench_bin/xml_roundtrip" pugi "$in" "$bench_work/o2"
if [[ " ${targets[*]} " == *" update_bench "* ]]; then
  callgrind_run update "$bench_bin/update_bench" update "$in" "$sel" "$bench_work/o3"
fi
awk '{ v[$1] = $2 } END {
  printf "ratio roundtrip/pugi %.2f\n", v["roundtrip"] / v["pugi"]
  if ("update" in v) printf "ratio update/roundtrip %.2f, update/pugi %.2f\n", v["update"] / v["roundtrip"], v["update"] / v["pugi"]
}' "$bench_work/ir"

for name in roundtrip update; do
  [ -f "$out/$name.callgrind" ] || continue
  echo
  echo "== $name: hottest functions, self"
  callgrind_annotate "$out/$name.callgrind" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n '2,16p' | cut -c1-160
  echo "== $name: inclusive"
  callgrind_annotate --inclusive=yes "$out/$name.callgrind" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n '2,22p' | cut -c1-160
done
