#!/usr/bin/env bash
# Instruction counts (valgrind callgrind) of ours and pugixml on a smaller
# generated file: exact and repeatable, unlike wall times on a shared
# machine. Prints the totals, the ratios (the update cases as in
# run_update.sh) and our hottest functions (self and inclusive).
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
  callgrind_run update "$bench_bin/update_bench" update "$in" "$sel" "$bench_work/updated.dproj"
  # The same update again on its own result: nothing left to change.
  callgrind_run again "$bench_bin/update_bench" update "$bench_work/updated.dproj" "$sel" "$bench_work/o4"
  callgrind_run again-rt "$bench_bin/xml_roundtrip" roundtrip "$bench_work/updated.dproj" "$bench_work/o5"
fi
awk '{ v[$1] = $2 } END {
  printf "ratio roundtrip/pugi %.2f\n", v["roundtrip"] / v["pugi"]
  if ("update" in v) printf "ratio update/roundtrip %.2f, update/pugi %.2f, again/again-rt %.2f\n", v["update"] / v["roundtrip"], v["update"] / v["pugi"], v["again"] / v["again-rt"]
}' "$bench_work/ir"

# hottest NAME: our functions by inclusive instruction count (one line per
# function: inlining spreads a function over several source files, the
# largest share is shown), then the hottest by own instructions.
hottest() {
  local file=$out/$1.callgrind
  echo "== $1: inclusive (function and what it calls)"
  callgrind_annotate --inclusive=yes "$file" 2>/dev/null | awk '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1; next }
    /^ *[0-9,]+ \( *[0-9.]+%\)  [^ ]+:/ {
      n = $1; gsub(",", "", n)
      f = $0; sub(/^ *[0-9,]+ \( *[0-9.]+%\)  [^:]*:/, "", f); gsub(/\(anonymous namespace\)::/, "", f)
      sub(/\(.*/, "", f); sub(/\[abi:cxx11\]/, "", f)
      if (f !~ /^quorvane::/ && f != "main") next
      if (!(f in best) || n + 0 > best[f] + 0) best[f] = n
    }
    END { for (f in best) printf "%14d %6.2f%%  %s\n", best[f], 100 * best[f] / total, f }' | sort -rn | head -25
  echo "== $1: own instructions"
  callgrind_annotate "$file" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n '2,13p' |
    sed -E 's/\(anonymous namespace\):://g; s/\[abi:cxx11\]//g; s/ \[[^]]*\]$//; s/\(std::.*//; s/\(unsigned.*//; s/\(char.*//' | cut -c1-140
}
for name in roundtrip update again; do
  [ -f "$out/$name.callgrind" ] && { echo; hottest "$name"; }
done
