#!/usr/bin/env bash
# Same bytes on Linux and Windows: runs the Linux quorvane-sync and
# quorvane-sync.exe (under wine) on identical copies of each project shape
# below, over a data folder of names on which collations tend to disagree,
# and compares what they print, their exit status and the project and
# selection files they write, byte for byte. Only the selection file's
# `project` attribute may differ: it holds the platform's full path.
#   tests/parity/parity.sh LINUX_QUORVANE_SYNC WINDOWS_QUORVANE_SYNC_EXE
# The Windows program runs with `wine` in the WINEPREFIX of the caller.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
linux_exe=$(realpath "$1")
windows_exe=$(realpath "$2")
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d /tmp/quorvane-parity.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The names of the data folder: letter case, width, ligatures, accents,
# digits, hyphen, apostrophe, spaces, ampersand, other scripts, sub-folders.
names=(
  "a.png" $'\uFF41.png' "A b.png" "a_b.png" "a-b.png" "ab.png" "a&b.png" "a'b.png" "aa.png" "ac.png"
  "fig.png" $'\uFB01x.png' "ix.txt" $'\u2168.txt' $'\u2170i.txt'
  "co-op.txt" "coop.txt" "co op.txt" "coo.txt" "cop.txt" "it's.txt" "its.txt" "it s.txt" "ita.txt" "itt.txt"
  $'\u00E9t\u00E9.png' "ete.png" $'\u00C9tude.png' "Zeta.png" "zebra.png" $'stra\u00DFe.txt' "strasse-x.txt"
  "1.png" "2.png" "10.png" "img.png" "img2.png" "img10.png" "img-2.png" "img_2.png"
  $'\u65E5\u672C.png' $'\u03A9mega.png' $'\u0416\u0443\u043A.png' $'\u05E9\u05DC\u05D5\u05DD.png'
  "sub/x.png" "sub/Y.png" "sub b/x.png" "sub-b/x.png" "sub_b/x.png" "sub.b/x.png" "Sub2/deep/er/a-b.png"
  "sub/it's/a&b.png" $'\uFF33ub/w.png'
)

make_data() {  # make_data DIR: the data folder with an empty file per name
  local n
  for n in "${names[@]}"; do
    mkdir -p "$1/$(dirname "$n")"
    : >"$1/$n"
  done
}

# Project shapes. Each writes App.dproj (and App.ZELK when it has one) into
# the folder given and echoes the options of the run.
project_minimal() {
  printf '<Project><ProjectExtensions><BorlandProject><Deployment Version="4"/></BorlandProject></ProjectExtensions></Project>' >"$1/App.dproj"
  echo "--all"
}
project_without_extensions() {
  printf '\xEF\xBB\xBF<?xml version="1.0" encoding="utf-8"?>\r\n<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">\r\n  <PropertyGroup><Config>Debug</Config></PropertyGroup>\r\n</Project>\r\n' >"$1/App.dproj"
  echo "--all --targets Android64,iOSDevice64,iOSSimARM64"
}
project_demo_with_selection() {
  cp "$root/examples/Demo/Demo.dproj" "$1/App.dproj"
  # Ticks spelled in other cases and widths, a folder, a missing file and
  # paths that are no paths of the data folder.
  local files="" f
  for f in 'A.PNG' $'\uFF41.PNG' 'SUB\X.PNG' 'sub b\X.png' "IT'S.TXT" 'co-op.txt' 'CO OP.TXT' $'\u00C9T\u00C9.PNG' \
    $'STRA\u00DFE.TXT' 'Img10.png' 'sub' 'gone.png' 'sub/Y.png' '\ab.png' $'\u2168.TXT' $'\uFB01X.PNG' \
    'sub\it'"'"'s\A&amp;B.PNG' $'\u0436\u0443\u043A.png'; do
    files+="<file>$f</file>"
  done
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<ZELK project="x" data="data" iOS="I &amp; O\\" Android="it'"'"'s\\"><files>%s</files></ZELK>\n' "$files" >"$1/App.ZELK"
  echo ""
}
project_existing_entries() {
  # Entries to keep, to update, to remove, outside the data folder and of
  # other classes; the names differ from the folder's in case and width.
  local entry e entries=""
  entry() { entries+="<DeployFile LocalName=\"$1\" Configuration=\"Debug\" Class=\"$2\"><Platform Name=\"Android\"><RemoteDir>old\\</RemoteDir><RemoteName>x</RemoteName></Platform></DeployFile>"; }
  for e in 'data\A.PNG' 'data\a-b.png' 'data\gone.png' 'data\SUB\x.png' 'data\co op.txt' 'Lib\a.png' \
    'data\img_2.png' $'data\\\uFF41.png' $'data\\stra\u00DFe.txt' "data\\it's.txt"; do
    entry "$e" File
  done
  entry 'data\ab.png' ProjectOutput
  printf '<?xml version="1.0" encoding="utf-8"?>\r\n<Project><ProjectExtensions><BorlandProject><Deployment Version="4">%s</Deployment></BorlandProject></ProjectExtensions></Project>\r\n' "$entries" >"$1/App.dproj"
  echo "--all --ios-prefix StartUp\\Docs\\ --android-prefix assets\\in&out\\"
}
project_ide_dialect() {
  # Today's IDE: one entry per file, configuration and platform, with
  # Overwrite, laid out as the IDE does; updated in its layout, so new
  # entries go where the IDE's sorted list has them.
  local e c entries="" nl=$'\r\n'
  for e in 'data\A.PNG' 'data\a-b.png' 'data\gone.png' 'data\SUB\x.png' $'data\\\uFF41.png' "data\\it's.txt" \
    'data\Zeta.png' 'data\co op.txt'; do
    for c in Debug Release; do
      entries+="$nl                <DeployFile LocalName=\"$e\" Configuration=\"$c\" Class=\"File\">$nl"
      entries+="                    <Platform Name=\"Android\">$nl"
      entries+="                        <RemoteDir>.\\assets\\internal</RemoteDir>$nl"
      entries+="                        <RemoteName>${e##*\\}</RemoteName>$nl"
      entries+="                        <Overwrite>true</Overwrite>$nl                    </Platform>$nl"
      entries+="                </DeployFile>"
    done
  done
  printf '%s' $'\xEF\xBB\xBF'"<Project>$nl    <ProjectExtensions>$nl        <BorlandProject>$nl" \
    "            <Deployment Version=\"4\">" "$entries" "$nl                <DeployClass Name=\"File\"/>$nl" \
    "            </Deployment>$nl        </BorlandProject>$nl    </ProjectExtensions>$nl</Project>$nl" >"$1/App.dproj"
  echo "--all --ide-layout --targets Android,iOSDevice64"
}
project_grouped_configurations() {
  # One entry per file and configuration holding a Platform per target.
  local e c entries=""
  for e in 'data\A.PNG' 'data\gone.png' 'data\SUB\x.png' 'data\co op.txt'; do
    for c in Debug Release; do
      entries+="<DeployFile LocalName=\"$e\" Configuration=\"$c\" Class=\"File\"><Platform Name=\"Android\"><RemoteName>x</RemoteName></Platform>"
      entries+="<Platform Name=\"iOSDevice64\"><RemoteDir>.\\</RemoteDir><RemoteName>x</RemoteName></Platform></DeployFile>"
    done
  done
  printf '<Project><ProjectExtensions><BorlandProject><Deployment Version="4">%s</Deployment></BorlandProject></ProjectExtensions></Project>' "$entries" >"$1/App.dproj"
  echo "--all --targets Android,iOSDevice64"
}
project_check_only() {
  project_existing_entries "$1" >/dev/null
  echo "--check --all"
}
project_dry_run() {
  project_existing_entries "$1" >/dev/null
  echo "--dry-run --all"
}
project_check_github() {
  # GitHub's annotations name the file relative to where the program runs,
  # with slashes on both systems.
  project_existing_entries "$1" >/dev/null
  echo "--check --all --format github"
}
shapes=(minimal without_extensions demo_with_selection existing_entries ide_dialect grouped_configurations
  check_only dry_run check_github)

# The selection file with its platform path blanked.
comparable() { sed 's/ project="[^"]*"/ project=""/' "$1"; }

passed=0
failed=0
for shape in "${shapes[@]}"; do
  for side in linux windows; do
    dir="$work/$side/$shape"
    mkdir -p "$dir"
    options=$("project_$shape" "$dir")
    make_data "$dir/data"
  done
  read -r -a opts <<<"$options"
  (cd "$work/linux/$shape" && "$linux_exe" "${opts[@]}" App.dproj >stdout 2>stderr; echo $? >status)
  (cd "$work/windows/$shape" && wine "$windows_exe" "${opts[@]}" App.dproj >stdout 2>stderr; echo $? >status)
  problems=()
  for f in status stdout stderr App.dproj; do
    cmp -s "$work/linux/$shape/$f" "$work/windows/$shape/$f" || problems+=("$f")
  done
  if [ -f "$work/linux/$shape/App.ZELK" ] || [ -f "$work/windows/$shape/App.ZELK" ]; then
    cmp -s <(comparable "$work/linux/$shape/App.ZELK") <(comparable "$work/windows/$shape/App.ZELK") ||
      problems+=(App.ZELK)
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "[ same ] $shape ($(tail -n 1 "$work/linux/$shape/stdout"), exit $(cat "$work/linux/$shape/status"))"
  else
    failed=$((failed + 1))
    echo "[ DIFF ] $shape: ${problems[*]}"
    for f in "${problems[@]}"; do
      case $f in
        App.ZELK) diff <(comparable "$work/linux/$shape/$f" | tr '<' '\n') \
                       <(comparable "$work/windows/$shape/$f" | tr '<' '\n') | head -20 ;;
        *) diff <(tr '<' '\n' <"$work/linux/$shape/$f") <(tr '<' '\n' <"$work/windows/$shape/$f") | head -20 ;;
      esac
    done
  fi
done
echo "parity: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
