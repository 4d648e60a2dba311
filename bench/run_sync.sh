#!/usr/bin/env bash
# quorvane-sync measured as a whole process (start-up, selection file, data
# folder scan, update, backup copy, saves) side by side with pugixml's load
# and save of the same project file and our plain load and save, in
# alternating runs. Prints the median wall time, cpu time (user + system) and
# peak memory (max RSS) of each, and the ratios against pugixml and against
# our plain load and save.
#
#   sync      quorvane-sync --quiet on a fresh copy of the generated project
#             (20,000 DeployFile entries) and its selection file (20,000
#             paths, half of them with entries, half new; every one an empty
#             file of the data folder): about 1,000 entries go, 10,000 are
#             added, 11,000 get their platforms.
#   again     quorvane-sync --quiet on what sync wrote: nothing changes.
#   check     quorvane-sync --check on the updated project (writes nothing,
#             exits 0).
#   pugi      pugixml load_file + save_file of the generated project.
#   roundtrip our load, readable layout, save of the generated project.
#
# The copies that give sync and again fresh inputs are made outside the
# timed command. The selection file is written as UTF-8 (its declaration says
# so), since the generator's paths are UTF-8.
#
#   bench/run_sync.sh [RUNS] [ENTRIES]     defaults: 5 runs, 20000 entries
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-5}
entries=${2:-20000}

bench_build_targets gen_dproj xml_roundtrip update_bench quorvane-sync
sync_bin=$bench_build/src/cli/quorvane-sync
bench_work_dir
in=$bench_work/big.dproj
sel=$bench_work/selection.txt
"$bench_bin/gen_dproj" "$in" --entries "$entries" --selection "$sel"

# The project folder: the data folder with an empty file for every selected
# path (backslashes become folders), shared by the projects sync and again.
proj=$bench_work/proj
mkdir -p "$proj/data"
tr '\\' '/' <"$sel" >"$bench_work/selection.posix"
sed -n 's|/[^/]*$||p' "$bench_work/selection.posix" | sort -u |
  (cd "$proj/data" && xargs -d '\n' mkdir -p --)
(cd "$proj/data" && xargs -d '\n' touch -- <"$bench_work/selection.posix")

# write_selection_file OUT: the selection file naming every selected path,
# with the five XML characters escaped.
write_selection_file() {
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<ZELK data="data" iOS="StartUp\\Documents\\" Android="assets\\internal\\"><files>'
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e "s/'/\\&apos;/g" -e 's/"/\&quot;/g' \
      -e 's|^|<file>|' -e 's|$|</file>|' "$sel" | tr -d '\n'
    printf '</files></ZELK>\n'
  } >"$1"
}
write_selection_file "$bench_work/big.ZELK"

# fresh NAME FROM: copies FROM.dproj and FROM.ZELK to NAME.dproj and NAME.ZELK
# in the project folder and drops the backups of earlier runs.
fresh() {
  cp "$2.dproj" "$proj/$1.dproj"
  cp "$2.ZELK" "$proj/$1.ZELK"
  rm -rf "$proj/backup.dproj"
}

# Unmeasured runs: the first update (its summary printed) gives the input of
# again; a second one on its output gives again's reference; then a warm page
# cache for the other sides.
fresh again "$bench_work/big"
echo "quorvane-sync: $("$sync_bin" "$proj/again.dproj")"
"$sync_bin" --quiet "$proj/again.dproj"
cp "$proj/again.dproj" "$bench_work/updated.dproj"
cp "$proj/again.ZELK" "$bench_work/updated.ZELK"
fresh sync "$bench_work/big"
"$sync_bin" --quiet "$proj/sync.dproj"
"$sync_bin" --check --quiet "$proj/again.dproj"
"$bench_bin/xml_roundtrip" roundtrip "$in" "$bench_work/warm.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" pugi "$in" "$bench_work/warm.dproj" 2>/dev/null

run_mode() {
  case $1 in
    sync) fresh sync "$bench_work/big"
      bench_measure sync "$sync_bin" --quiet "$proj/sync.dproj" ;;
    again) fresh again "$bench_work/updated"
      bench_measure again "$sync_bin" --quiet "$proj/again.dproj" ;;
    check) bench_measure check "$sync_bin" --check --quiet "$proj/again.dproj" ;;
    roundtrip | pugi) bench_measure "$1" "$bench_bin/xml_roundtrip" "$1" "$in" "$bench_work/$1.out" ;;
  esac
}

modes=(sync again check pugi roundtrip)
for ((i = 1; i <= runs; i++)); do
  echo "run $i"
  # Rotate which side goes first.
  k=$(((i - 1) % ${#modes[@]}))
  for mode in "${modes[@]:k}" "${modes[@]:0:k}"; do run_mode "$mode"; done
done

echo
echo "input: $(stat -c %s "$in") bytes, $entries DeployFile entries, $(wc -l <"$sel") selected paths" \
  "(all present in the data folder); sync wrote $(stat -c %s "$proj/sync.dproj") bytes" \
  "(plain load and save: $(stat -c %s "$bench_work/roundtrip.out"))"
echo "load average $(bench_load); medians of $runs runs (pugixml $(dpkg-query -W -f '${Version}' libpugixml-dev 2>/dev/null || echo '?')):"
bench_summary pugi sync again check pugi roundtrip
echo
bench_summary roundtrip sync again check pugi roundtrip
echo

# Checks, outside the timing.
"$bench_bin/update_bench" update "$in" "$sel" "$bench_work/update.out" 2>/dev/null
cmp -s "$proj/sync.dproj" "$bench_work/update.out" && echo "sync wrote the same bytes as update_bench's update" ||
  echo "sync DIFFERS from update_bench's update of the same selection"
cmp -s "$proj/again.dproj" "$bench_work/updated.dproj" && cmp -s "$proj/again.ZELK" "$bench_work/updated.ZELK" &&
  echo "again left the project and selection file byte for byte as they were" ||
  echo "again CHANGED its project or selection file"
"$sync_bin" --check --quiet "$proj/sync.dproj" && echo "--check exits 0 after the update" ||
  echo "--check exits $? after the update"
if command -v xmllint >/dev/null; then
  xmllint --noout "$proj/sync.dproj" && echo "the updated project is well-formed (xmllint)"
  xmllint --noout "$proj/sync.ZELK" && echo "the written selection file is well-formed (xmllint)"
fi
