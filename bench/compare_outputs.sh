#!/usr/bin/env bash
# Runs two builds of quorvane-sync on the same projects and compares what they
# write and print, byte for byte (cmp): the project file and the selection
# file after every step, standard output, standard error and the exit status.
# Meant for changes that must not change a single written byte.
#
#   bench/compare_outputs.sh OLD_SYNC NEW_SYNC [GEN_DPROJ]
#
# GEN_DPROJ is a built gen_dproj; without it the script builds one in the
# benchmarks' build folder (run_common.sh). Scratch files go to a folder under
# /tmp that is removed at the end.
#
# Projects:
#   - every corpus file of tests/data/dproj that has File entries, with a data
#     folder made of the files its File entries name (under their most common
#     first folder, leading ..\ included) and two files that no entry names;
#   - generated projects (gen_dproj) of 1,200, 5,000 and 20,000 entries, two
#     seeds each, with a data folder holding every path of their selection;
#   - the generated projects of 1,200 and 5,000 entries (seed 1) in the older
#     shape: without Configuration attributes and Overwrite elements, the iOS
#     folders spelled as the default iOS prefix.
# Each project runs in three ways: with a selection file naming every listed
# file, with one naming every other, and with --all and no selection file.
# Each way runs the steps --dry-run, --check, an update, the same update
# again, --check and --dry-run, each on what the step before left.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 OLD_SYNC NEW_SYNC [GEN_DPROJ]" >&2
  exit 2
fi
old_sync=$(realpath "$1")
new_sync=$(realpath "$2")
source "$(dirname "$0")/run_common.sh"
if [ $# -eq 3 ]; then
  gen=$(realpath "$3")
else
  bench_build_targets gen_dproj
  gen=$bench_bin/gen_dproj
fi
bench_work_dir
work=$bench_work
export QUORVANE_CONFIG_DIR=$work/config

steps=("--dry-run" "--check" "" "" "--check" "--dry-run")
cases=0
compared=0
differ=0

# make_data DIR LIST: an empty file in DIR for every path of LIST (one a
# line, backslashes as separators).
make_data() {
  mkdir -p "$1"
  tr '\\' '/' <"$2" >"$work/list.posix"
  sed -n 's|/[^/]*$||p' "$work/list.posix" | sort -u | (cd "$1" && xargs -r -d '\n' mkdir -p --)
  (cd "$1" && xargs -r -d '\n' touch -- <"$work/list.posix")
}

# write_selection OUT DATA LIST: a selection file with the data folder DATA,
# the default prefixes and every path of LIST, the five XML characters escaped.
xml_escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e "s/'/\\&apos;/g" -e 's/"/\&quot;/g'; }
write_selection() {
  {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<ZELK data="%s" iOS="StartUp\\Documents\\" Android="assets\\internal\\"><files>' \
      "$(printf '%s' "$2" | xml_escape)"
    xml_escape <"$3" | sed -e 's|^|<file>|' -e 's|$|</file>|' | tr -d '\n'
    printf '</files></ZELK>\n'
  } >"$1"
}

# run_steps SYNC PROJECT OUT ARGS...: copies the case folder to a fixed
# place, runs the steps there on PROJECT (a path inside the case folder) and
# keeps each step's outputs in OUT.
run_steps() {
  local sync=$1 project=$2 out=$3
  shift 3
  rm -rf "$work/run" "$out"
  mkdir -p "$out"
  cp -a "$work/case" "$work/run"
  local i=0 step rc dproj=$work/run/$project zelk=$work/run/${project%.*}.ZELK
  for step in "${steps[@]}"; do
    i=$((i + 1))
    rc=0
    (cd "$(dirname "$dproj")" && "$sync" $step "$@" "$dproj" >"$out/$i.stdout" 2>"$out/$i.stderr") || rc=$?
    echo "$rc" >"$out/$i.rc"
    cp "$dproj" "$out/$i.dproj"
    if [ -f "$zelk" ]; then cp "$zelk" "$out/$i.ZELK"; else : >"$out/$i.no-ZELK"; fi
  done
}

# compare NAME PROJECT ARGS...: the steps with both builds, every output
# compared.
compare() {
  local name=$1 project=$2
  shift 2
  run_steps "$old_sync" "$project" "$work/out-old" "$@"
  run_steps "$new_sync" "$project" "$work/out-new" "$@"
  cases=$((cases + 1))
  local f same=1
  for f in "$work/out-old"/*; do
    compared=$((compared + 1))
    if ! cmp -s "$f" "$work/out-new/$(basename "$f")"; then
      echo "DIFFERS: $name: $(basename "$f")"
      same=0
    fi
  done
  if [ "$(ls "$work/out-old" | wc -l)" != "$(ls "$work/out-new" | wc -l)" ]; then
    echo "DIFFERS: $name: other files"
    same=0
  fi
  [ $same = 1 ] || differ=$((differ + 1))
  printf '  %-72s %s: %s\n' "$name" "$([ $same = 1 ] && echo same || echo DIFFERS)" \
    "$(tail -n 1 "$work/out-new/3.stdout" 2>/dev/null)"
}

# three_ways NAME PROJECT DATA LIST: the project (a path inside the case
# folder) with a selection file of every listed path, of every other one,
# and with --all and no selection file.
three_ways() {
  local name=$1 project=$2 data=$3 list=$4 zelk=$work/case/${2%.*}.ZELK
  write_selection "$zelk" "$data" "$list"
  compare "$name, all listed" "$project"
  awk 'NR % 2' "$list" >"$work/half"
  write_selection "$zelk" "$data" "$work/half"
  compare "$name, every other" "$project"
  rm -f "$zelk"
  compare "$name, --all" "$project" --data "$data" --all
}

echo "corpus:"
for file in "$bench_root"/tests/data/dproj/*.dproj; do
  base=$(basename "$file")
  # The LocalNames of the File entries, references resolved, one per entry.
  { grep -o '<DeployFile [^>]*>' "$file" || true; } | { grep -i 'Class="File"' || true; } |
    sed -n 's/.*LocalName="\([^"]*\)".*/\1/p' |
    sed -e 's/&lt;/</g' -e 's/&gt;/>/g' -e "s/&apos;/'/g" -e 's/&quot;/"/g' -e 's/&amp;/\&/g' >"$work/names"
  [ -s "$work/names" ] || continue
  # The data root: the leading ..\ steps and first folder after them that
  # most entries share.
  root=$(awk -F'\\' '{
      r = ""
      for (i = 1; i < NF && $i == ".."; i++) r = r $i "\\"
      if (i < NF && $i != "" && $i != ".") print r $i "\\"
    }' "$work/names" | sort | uniq -c | sort -k1,1nr -k2 | sed -n '1s/^ *[0-9]* //p')
  [ -n "$root" ] || continue
  ROOT=$root awk 'index($0, ENVIRON["ROOT"]) == 1 { print substr($0, length(ENVIRON["ROOT"]) + 1) }' "$work/names" |
    { grep -v -e ':' -e '\(^\|\\\)\.\.\(\\\|$\)' -e '^$' || true; } | sort -u >"$work/list"
  [ -s "$work/list" ] || continue
  printf '%s\n' 'Added\new one.png' 'added & b.png' >>"$work/list"
  # The project four folders down, so that the leading ..\ steps stay in the case folder.
  rm -rf "$work/case"
  mkdir -p "$work/case/a/b/c/proj"
  cp "$file" "$work/case/a/b/c/proj/P.dproj"
  data=${root%\\}
  make_data "$work/case/a/b/c/proj/$(printf '%s' "$data" | tr '\\' '/')" "$work/list"
  three_ways "$base (data root $root)" a/b/c/proj/P.dproj "$data" "$work/list"
done

echo "generated:"
for entries in 1200 5000 20000; do
  for seed in 1 20240611; do
    rm -rf "$work/case"
    mkdir -p "$work/case"
    "$gen" "$work/case/G.dproj" --entries "$entries" --seed "$seed" --selection "$work/list" 2>/dev/null
    make_data "$work/case/data" "$work/list"
    three_ways "$entries entries, seed $seed" G.dproj data "$work/list"
  done
done

# The same projects in the older shape the tool writes itself: without
# Configuration attributes and Overwrite elements, the iOS folders spelled
# as the default iOS prefix. An update keeps this
# shape, so these outputs must not change when the update learns others.
echo "generated, older shape:"
for entries in 1200 5000; do
  rm -rf "$work/case"
  mkdir -p "$work/case"
  "$gen" "$work/case/G.dproj" --entries "$entries" --seed 1 --selection "$work/list" 2>/dev/null
  sed -i -e 's/ Configuration="[^"]*"//' -e '/<Overwrite>true<\/Overwrite>/d' \
    -e 's/<RemoteDir>\.\\StartUp\\Documents\\/<RemoteDir>StartUp\\Documents\\/' "$work/case/G.dproj"
  make_data "$work/case/data" "$work/list"
  three_ways "$entries entries, seed 1, older shape" G.dproj data "$work/list"
done

echo
echo "$cases cases, $compared outputs compared: $([ $differ = 0 ] && echo "all the same" || echo "$differ cases DIFFER")"
[ $differ = 0 ]
