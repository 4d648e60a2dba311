#!/usr/bin/env bash
# Whether the XML document of this tree reads and writes exactly as a
# reference build does: both builds of xml_layouts dump the same inputs (load
# result and error message, compact and readable save, the values read, the
# save after every value was set again) and the dumps are compared with cmp.
#
#   bench/compare_xml.sh REFERENCE_XML_LAYOUTS [EXTRA_INPUT_DIR...]
#
# REFERENCE_XML_LAYOUTS is xml_layouts built at the reference commit (copy it
# out of build-bench/bench before changing the XML code). The inputs:
#   - every project file of tests/data/dproj;
#   - generated projects (gen_dproj) of 1,200, 5,000 and 20,000 entries (the
#     last is the 24 MB file of run_xml.sh) and several seeds, each also as a
#     UTF-16 LE copy with mark, a UTF-16 BE copy without mark (declaration
#     first), a windows-1252 copy (declaration first) and a copy without mark;
#   - broken copies of the corpus and of a small generated project
#     (xml_layouts mutate);
#   - every file of each EXTRA_INPUT_DIR.
# Prints each set and how many files it compared; exits 1 at the first set
# that differs, naming the files.
set -euo pipefail
source "$(dirname "$0")/run_common.sh"
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: bench/compare_xml.sh REFERENCE_XML_LAYOUTS [EXTRA_INPUT_DIR...]" >&2
  exit 2
fi
reference=$1
shift

bench_build_targets gen_dproj xml_layouts
bench_work_dir
current=$bench_bin/xml_layouts

# compare_set NAME FILE...: dumps the files with both builds and compares.
compare_set() {
  local name=$1; shift
  rm -rf "$bench_work/ref" "$bench_work/cur"
  "$reference" dump "$bench_work/ref" "$@"
  "$current" dump "$bench_work/cur" "$@"
  local count=0 differ=0 f
  for f in "$bench_work/ref"/*; do
    count=$((count + 1))
    if ! cmp -s "$f" "$bench_work/cur/$(basename "$f")"; then
      echo "  differs: $(basename "$f")"
      differ=1
    fi
  done
  if [ "$(ls "$bench_work/cur" | wc -l)" -ne "$count" ]; then
    echo "  the two builds wrote different sets of files"
    differ=1
  fi
  echo "$name: $# inputs, $count dumps compared"
  if [ "$differ" -ne 0 ]; then exit 1; fi
  rm -rf "$bench_work/ref" "$bench_work/cur"
}

# variants FILE: UTF-16 and 8-bit copies of a generated project (UTF-8 with mark).
variants() {
  local f=$1 body=$bench_work/body
  tail -c +4 "$f" >"$body"
  cp "$body" "$f.nomark"
  { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$body"; } >"$f.utf16le"
  { printf '<?xml version="1.0" encoding="UTF-16"?>\r\n'; cat "$body"; } | iconv -f UTF-8 -t UTF-16BE >"$f.utf16be"
  { printf '<?xml version="1.0" encoding="windows-1252"?>\r\n'; iconv -f UTF-8 -t WINDOWS-1252//TRANSLIT "$body"; } >"$f.cp1252"
  rm -f "$body"
}

compare_set corpus "$bench_root"/tests/data/dproj/*.dproj

gen=$bench_work/gen
mkdir -p "$gen"
for sizeSeed in 1200:1 1200:2 1200:3 5000:4 5000:5 20000:default 20000:6; do
  entries=${sizeSeed%:*}
  seed=${sizeSeed#*:}
  f=$gen/gen-$entries-$seed.dproj
  seedOption=(--seed "$seed")
  if [ "$seed" = default ]; then seedOption=(); fi
  "$bench_bin/gen_dproj" "$f" --entries "$entries" "${seedOption[@]}" >/dev/null 2>&1
  variants "$f"
  compare_set "generated $entries entries, seed $seed" "$f"*
  rm -f "$f"*
done

broken=$bench_work/broken
mkdir -p "$broken"
"$bench_bin/gen_dproj" "$gen/small.dproj" --entries 40 --seed 7 >/dev/null 2>&1
"$current" mutate "$broken" 15 "$bench_root"/tests/data/dproj/*.dproj "$gen/small.dproj"
compare_set "broken copies" "$broken"/*
rm -rf "$broken"

for dir in "$@"; do
  compare_set "$dir" "$dir"/*
done
echo "all dumps equal"
