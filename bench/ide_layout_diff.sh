#!/usr/bin/env bash
# How many lines of a real project file an update changes in version
# control, in the readable layout and in the IDE's own layout
# (quorvane-sync --ide-layout). For each corpus project with File entries a
# data folder is made from its own entries (under the folder most of them
# share), and quorvane-sync --all updates one copy in each layout; diff(1)
# counts the lines removed plus the lines added. Not a timing.
#
#   bench/ide_layout_diff.sh
set -euo pipefail
source "$(dirname "$0")/run_common.sh"

bench_build_targets quorvane-sync
bench_work_dir
sync=$bench_build/src/cli/quorvane-sync

# changed OLD NEW: lines removed plus lines added.
changed() { diff "$1" "$2" | grep -c '^[<>]' || true; }

# entries: the File entries under the data folder (several per file: one per
# configuration or platform); readable, ide: lines changed by the update.
printf '%-78s %7s %7s %9s %9s\n' project lines entries readable ide
for project in "$bench_root"/tests/data/dproj/*.dproj; do
  # The LocalName of every entry of class File, references resolved.
  entries=$( (grep '<DeployFile ' "$project" || true) | (grep 'Class="File"' || true) |
    sed -n 's/.*LocalName="\([^"]*\)".*/\1/p' |
    sed 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&apos;/'"'"'/g; s/&amp;/\&/g')
  [ -n "$entries" ] || continue
  names=$(printf '%s\n' "$entries" | sort -u)
  root=$(printf '%s\n' "$names" | grep '\\' | cut -d'\' -f1 | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
  [ -n "$root" ] || continue
  for layout in readable ide; do
    dir=$bench_work/$layout
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$project" "$dir/P.dproj"
    printf '%s\n' "$names" | while IFS= read -r name; do
      case "$name" in "$root\\"*) ;; *) continue ;; esac
      rel=${name#"$root\\"}
      case "$rel" in *..*|*'$('*|'') continue ;; esac
      mkdir -p "$dir/$root/$(dirname "${rel//\\//}")"
      : >"$dir/$root/${rel//\\//}"
    done
    option=()
    if [ "$layout" = ide ]; then option=(--ide-layout); fi
    "$sync" --data "$root" --all -q "${option[@]}" "$dir/P.dproj"
  done
  printf '%-78s %7d %7d %9d %9d\n' "$(basename "$project")" "$(wc -l <"$project")" \
    "$(printf '%s\n' "$entries" | grep -c "^$root\\\\" || true)" \
    "$(changed "$project" "$bench_work/readable/P.dproj")" "$(changed "$project" "$bench_work/ide/P.dproj")"
done
