#!/usr/bin/env bash
# The Windows build: installs what it needs, cross-compiles with MinGW-w64
# into build-windows/, runs every test under Wine in a fresh Wine prefix,
# and checks that the Linux and the Windows xmltoztpj commands write the
# same project file for the demo script, which both ztpj commands read
# alike. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
run_start=$SECONDS

bash scripts/install-deps.sh g++-mingw-w64-x86-64 wine wine64 dpkg-dev googletest

cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
cmake --build build-windows -j"$jobs"

# A Wine prefix of our own, removed at the end with the Wine server that
# serves it. The server is kept running between programs, and Wine's
# background services are started once here with their output on /dev/null:
# started by a test they would hold its output open after it ends.
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
side_by_side=$(mktemp -d)
clean_up() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$side_by_side"
}
trap clean_up EXIT
wine_start=$SECONDS
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
echo "Wine prefix $WINEPREFIX ready in $((SECONDS - wine_start)) s"

# Wine rarely fails to start a test process at all (no output, exit at
# once); one retry keeps that from failing the run.
ctest --test-dir build-windows --output-on-failure -j"$jobs" --repeat until-pass:2

# The same demo through both xmltoztpj commands, both in one directory with
# the default theme and the demo files, run from that directory: the
# converter anchors media paths at its program's directory, which Wine shows
# as Z:\... exactly as the POSIX build names it. Then each ztpj command
# checks and shows the other's project.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"$jobs" --target xmltoztpj_command ztpj
cp build/bin/{xmltoztpj,ztpj} "$side_by_side"
cp build-windows/bin/{xmltoztpj.exe,ztpj.exe,xmltoztpj.dll,ztdatamanager.dll} "$side_by_side"
cp -r build-windows/bin/Themes build-windows/bin/demo "$side_by_side"
(
  cd "$side_by_side"
  ./xmltoztpj --quiet demo/demo.xml linux.ztpj
  wine ./xmltoztpj.exe --quiet demo/demo.xml windows.ztpj
  if ! cmp linux.ztpj windows.ztpj; then
    diff -u linux.ztpj windows.ztpj || true
    echo "The Linux and the Windows xmltoztpj wrote different projects for the demo script." >&2
    exit 1
  fi
  ./ztpj check windows.ztpj
  wine ./ztpj.exe check linux.ztpj
  ./ztpj show linux.ztpj >linux-show.txt
  wine ./ztpj.exe show linux.ztpj | tr -d '\r' >windows-show.txt
  if ! diff -u linux-show.txt windows-show.txt; then
    echo "The Linux and the Windows ztpj show the demo project differently." >&2
    exit 1
  fi
)
echo "Demo project: Linux and Windows files are byte-identical ($(wc -c <"$side_by_side/linux.ztpj") bytes)"

echo "Windows build: all tests passed under Wine in $((SECONDS - run_start)) s"
