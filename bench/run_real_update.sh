#!/usr/bin/env bash
# The update of a real project file as a whole process: quorvane-sync --quiet
# with a data folder made of the files the project's own entries under ROOT
# name (each an empty file), every one ticked, on a fresh copy of the project
# every run, against pugixml's load_file + save_file of the same project file
# (pugi-in) and of the file the update writes (pugi-out, which is larger when
# the update adds entries). A process this short is below the 10 ms the
# system counts cpu time in, so each measured sample runs its side 10 times,
# each time after the same fresh copy of the project and its selection file;
# `copy` is the copying alone, to be taken off the others. The samples
# alternate after one unmeasured run of each; prints the medians and the
# ratios, per run of a side, the copying taken off.
#
#   bench/run_real_update.sh [RUNS] [PROJECT] [ROOT]
#   defaults: 11 runs, the corpus's VideoPlayerDemo (1 MB), Resources\
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
runs=${1:-11}
project=${2:-$bench_root/tests/data/dproj/DelphiWorlds__Kastri__VideoPlayerDemo.dproj}
root=${3:-Resources\\}

bench_build_targets xml_roundtrip quorvane-sync
sync_bin=$bench_build/src/cli/quorvane-sync
bench_work_dir
proj=$bench_work/proj
mkdir -p "$proj"

# The data folder: an empty file for every LocalName under the root.
grep -o "LocalName=\"${root//\\/\\\\}[^\"]*\"" "$project" | sed -e 's/^LocalName="//' -e 's/"$//' |
  cut -c$((${#root} + 1))- | tr '\\' '/' | sort -u >"$bench_work/files"
(cd "$proj" && mkdir -p "${root//\\//}" && cd "${root//\\//}" &&
  sed -n 's|/[^/]*$||p' "$bench_work/files" | sort -u | xargs -r -d '\n' mkdir -p -- &&
  xargs -d '\n' touch -- <"$bench_work/files")

# The selection file of a first run that ticks every file: the input of every run.
cp "$project" "$proj/App.dproj"
echo "quorvane-sync: $("$sync_bin" --all --data "$root" "$proj/App.dproj")"
cp "$proj/App.ZELK" "$bench_work/App.ZELK"
cp "$proj/App.dproj" "$bench_work/written.dproj"
echo "input $(wc -c <"$project") bytes, written $(wc -c <"$bench_work/written.dproj") bytes, $(wc -l <"$bench_work/files") files"

# The fresh copy every run starts from, and the sides, each as one command
# that runs its side 10 times.
fresh='cp "$project" "$proj/App.dproj" && cp "$bench_work/App.ZELK" "$proj/App.ZELK" && rm -rf "$proj/backup.dproj"'
export project proj bench_work
side() {  # side LABEL COMMAND: the command 10 times, each after a fresh copy
  bench_measure "$1" bash -c "for i in 1 2 3 4 5 6 7 8 9 10; do $fresh && $2 || exit 1; done"
}
bash -c "$fresh"; "$sync_bin" --quiet "$proj/App.dproj"
cmp -s "$proj/App.dproj" "$bench_work/written.dproj" || { echo "the update wrote other bytes the second time" >&2; exit 1; }
"$bench_bin/xml_roundtrip" pugi "$project" "$bench_work/out.dproj" 2>/dev/null
"$bench_bin/xml_roundtrip" pugi "$bench_work/written.dproj" "$bench_work/out.dproj" 2>/dev/null

echo "samples of 10 runs each (load average $(bench_load)):"
for ((i = 0; i < runs; i++)); do
  for step in 0 1 2 3; do
    case $(((i + step) % 4)) in
      0) side sync "'$sync_bin' --quiet \"\$proj/App.dproj\"" ;;
      1) side pugi-in "'$bench_bin/xml_roundtrip' pugi \"\$project\" \"\$bench_work/out.dproj\" 2>/dev/null" ;;
      2) side pugi-out "'$bench_bin/xml_roundtrip' pugi \"\$bench_work/written.dproj\" \"\$bench_work/out.dproj\" 2>/dev/null" ;;
      3) side copy true ;;
    esac
  done
done
# net LABEL COLUMN: the median of a side less the copying's, per run, in ms.
net() { awk -v a="$(bench_median "$1" "$2")" -v c="$(bench_median copy "$2")" 'BEGIN { printf "%.1f", (a - c) * 100 }'; }
echo "per run, the copying taken off (medians of $runs samples):"
printf '%-10s %8s %8s\n' side "wall ms" "cpu ms"
for l in sync pugi-in pugi-out; do printf '%-10s %8s %8s\n' "$l" "$(net "$l" 2)" "$(net "$l" 4)"; done
awk -v s="$(net sync 4)" -v i="$(net pugi-in 4)" -v o="$(net pugi-out 4)" -v sw="$(net sync 2)" -v iw="$(net pugi-in 2)" -v ow="$(net pugi-out 2)" \
  'BEGIN { printf "sync / pugi-in: cpu %.2f, wall %.2f; sync / pugi-out: cpu %.2f, wall %.2f\n", s / i, sw / iw, s / o, sw / ow }'
echo "load average $(bench_load)"
