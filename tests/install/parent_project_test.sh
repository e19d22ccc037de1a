#!/usr/bin/env bash
# Builds a parent project that adds the source tree with add_subdirectory()
# and links the libraries by their package names, then converts a script
# with it.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake -S "$source_dir/tests/install/parent" -B "$scratch/build" \
  -DXMLTOZTPJ_SOURCE_DIR="$source_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$scratch/build" --target consumer -j4 >/dev/null

printf '<Slideshow><BackgroundColor R="1"/></Slideshow>' >"$scratch/s.xml"
consumer=$(find "$scratch/build" -name consumer -type f -perm -u+x | head -n 1)
"$consumer" "$scratch/s.xml" "$scratch/parent.ztpj" >/dev/null
grep -q '"red": 1' "$scratch/parent.ztpj"
echo "a parent project builds and uses the libraries through add_subdirectory()"
