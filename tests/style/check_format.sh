#!/usr/bin/env bash
# The C++ sources are as the house .clang-format writes them, so that
# formatting a change touches that change only. Skipped (77) where
# clang-format or git is missing.
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "clang-format or a git checkout is missing: the sources' format is not checked"
  exit 77
fi
unformatted=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if ((${#unformatted[@]})); then
  echo "Not in the house format (run: clang-format -i FILE, or git clang-format on a change):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
