#!/usr/bin/env bash
# The format check's verdict on a scratch checkout: every unformatted file
# named once (names with spaces too), the formatted ones not, and a clean
# checkout passing. Usage: check_format_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check=$source_dir/tests/style/check_format.sh
command -v clang-format >/dev/null || { echo "clang-format is missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
git init -q .
cp "$source_dir/.clang-format" .
mkdir -p "src/a dir"
printf 'int formatted;\n' >src/good.cpp
printf 'int  spaced;\nint  twice;\n' >"src/a dir/bad one.h"
printf 'void f(){}\n' >src/bad.cpp
git add .

if bash "$check" . 2>report; then
  echo "the check passed unformatted files" >&2
  exit 1
fi
expected=$(printf '  %s\n' "src/a dir/bad one.h" src/bad.cpp)
listed=$(grep '^  ' report)
[[ $listed == "$expected" ]] || { printf 'listed:\n%s\nexpected:\n%s\n' "$listed" "$expected" >&2; exit 1; }

clang-format -i src/bad.cpp "src/a dir/bad one.h"
bash "$check" . || { echo "the check failed formatted files" >&2; exit 1; }
echo "the format check names each unformatted file once and passes formatted ones"
