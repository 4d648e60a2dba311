#!/usr/bin/env bash
# The whole update of a 24 MB project file side by side with a plain load and
# save of the same file (ours) and pugixml's load and save, in alternating
# runs. Prints the median wall time, cpu time (user + system) and peak memory
# (max RSS) of each, and the ratios.
#
# Two cases:
#   first   the generated file (20,000 DeployFile entries) and a selection of
#           20,000 paths, half of them with entries, half new: about 1,000
#           entries go, 10,000 are added, 11,000 get their platforms; the
#           written file is about 46% larger than a plain load and save writes.
#   again   the same update once more on the file the first one wrote: nothing
#           to add, remove or change, the file comes out byte for byte the
#           same; measured against a plain load and save of that file.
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
updated=$bench_work/updated.dproj
"$bench_bin/gen_dproj" "$in" --entries "$entries" --selection "$sel"

# Where the update spends its time (one run, not counted); its result is the
# input of the second case. Then a warm page cache.
"$bench_bin/update_bench" phases "$in" "$sel" "$updated"
"$bench_bin/xml_roundtrip" roundtrip "$in" "$bench_work/warm.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" roundtrip "$updated" "$bench_work/warm.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" pugi "$in" "$bench_work/warm.dproj" 2>/dev/null

# The updates work on a fresh copy of their input, made before the timed run
# (a plain load and save copies nothing either).
run_mode() {
  case $1 in
    update)
      cp "$in" "$bench_work/update.out"
      bench_measure update "$bench_bin/update_bench" inplace "$bench_work/update.out" "$sel"
      ;;
    roundtrip | pugi) bench_measure "$1" "$bench_bin/xml_roundtrip" "$1" "$in" "$bench_work/$1.out" ;;
    again)
      cp "$updated" "$bench_work/again.out"
      bench_measure again "$bench_bin/update_bench" inplace "$bench_work/again.out" "$sel"
      ;;
    again-rt) bench_measure again-rt "$bench_bin/xml_roundtrip" roundtrip "$updated" "$bench_work/again-rt.out" ;;
  esac
}

modes=(update roundtrip pugi again again-rt)
for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  # Rotate which side goes first.
  k=$(((i - 1) % ${#modes[@]}))
  for mode in "${modes[@]:k}" "${modes[@]:0:k}"; do run_mode "$mode"; done
done

echo
echo "first: $(stat -c %s "$in") bytes in, $entries DeployFile entries, $(wc -l <"$sel") selected paths;" \
  "$(grep -m1 '^added' "$bench_work/phases"); written $(stat -c %s "$bench_work/update.out") bytes" \
  "(plain load and save: $(stat -c %s "$bench_work/roundtrip.out"))"
cmp -s "$updated" "$bench_work/again.out" && same="same bytes as its input" || same="DIFFERS from its input"
echo "again: $(stat -c %s "$updated") bytes in; written file: $same"
echo "load average $(bench_load); medians of $runs runs (pugixml $(dpkg-query -W -f '${Version}' libpugixml-dev 2>/dev/null || echo '?')):"
bench_summary roundtrip update roundtrip pugi
echo
bench_summary pugi update pugi
echo
bench_summary again-rt again again-rt
if command -v xmllint >/dev/null; then
  xmllint --noout "$bench_work/update.out" && echo "the updated file is well-formed (xmllint)"
fi
