#!/usr/bin/env bash
# Cross-builds the Windows programs on Linux with mingw-w64 (release, linked
# statically) into build/windows, and puts what ships into dist/windows/ and
# dist/quorvane-<version>-windows-x86_64.zip (with the README and licence),
# with the zip's SHA-256 sum in dist/SHA256SUMS.
#   scripts/build-windows.sh              everything: programs and test programs
#   scripts/build-windows.sh TARGET...    those targets only (quorvane-sync and
#                                         the window quorvane are always built,
#                                         for dist/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" windows

dir="$root/build/windows"
prefix=x86_64-w64-mingw32
cmake -S "$root" -B "$dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_BENCH=OFF \
  -DQUORVANE_GTEST_SOURCE=/usr/src/googletest >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$dir" --target quorvane-sync quorvane "$@"
else
  cmake --build "$dir"
fi

# What ships: the programs, stripped, and no DLL beside them. Each program may
# import only DLLs that every Windows 10/11 has.
system_dlls='^(kernel32|advapi32|shell32|user32|gdi32|comctl32|comdlg32|ole32|oleaut32|shlwapi|msvcrt|ws2_32|bcrypt|uxtheme|dwmapi|version|imm32|winmm)\.dll$'
dist="$root/dist/windows"
rm -rf "$dist"
mkdir -p "$dist"
for exe in "$dir/src/cli/quorvane-sync.exe" "$dir/src/win32/quorvane.exe"; do
  name=$(basename "$exe")
  "$prefix-strip" -o "$dist/$name" "$exe"
  while read -r dll; do
    if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls"; then
      echo "$name needs $dll, which Windows does not ship" >&2
      exit 1
    fi
  done < <("$prefix-objdump" -p "$dist/$name" | awk '/DLL Name:/ {print $3}')
done
cp "$root/README.md" "$root/LICENSE" "$dist/"

# The version the programs were built with: CMake's, from the project line
# of CMakeLists.txt, as the build recorded it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "no project version in $dir/CMakeCache.txt" >&2
  exit 1
fi
package=quorvane-$version-windows-x86_64
zipfile="$root/dist/$package.zip"
rm -f "$zipfile" "$root/dist/SHA256SUMS"
# Unpacked, the zip gives one folder named after the package.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$dist" "$stage/$package"
(cd "$stage" && zip -q -r -X "$zipfile" "$package")
# The zip's SHA-256 sum beside it, in the form "sha256sum -c" reads.
(cd "$root/dist" && sha256sum "$package.zip" >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "Windows programs in $dist, packed in $zipfile, its sum in $root/dist/SHA256SUMS"
