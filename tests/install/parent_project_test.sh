#!/usr/bin/env bash
# Builds, whole, a parent project in C++14 mode that adds the source tree
# with add_subdirectory() and links the libraries by their package names:
# none of our tests is built or registered there, and its programs convert a
# script and read the project back through the C++ interface.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$source_dir/tests/install/parent" -B "$scratch/build" \
  -DXMLTOZTPJ_SOURCE_DIR="$source_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/build" -j4 >/dev/null

tests=$(ctest --test-dir "$scratch/build" -N | sed -n 's/^Total Tests: //p')
[[ $tests == 0 ]] || { echo "the parent registers $tests tests of ours" >&2; exit 1; }
if find "$scratch/build" -name '*_tests' -type f | grep .; then
  echo "the parent built test programs of ours" >&2
  exit 1
fi

program() { find "$scratch/build" -name "$1" -type f -perm -u+x | head -n 1; }
printf '<Slideshow><BackgroundColor R="7"/></Slideshow>' >"$scratch/s.xml"
"$(program host)" "$scratch/s.xml" "$scratch/parent.ztpj" >/dev/null
red=$("$(program background_red)" "$scratch/parent.ztpj")
[[ $red == 7 ]] || { echo "the project read back has red $red, not 7" >&2; exit 1; }
echo "a parent project builds the libraries alone through add_subdirectory() and uses them from C++14"
