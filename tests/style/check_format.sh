#!/usr/bin/env bash
# The C++ sources are as the house .clang-format writes them, so that
# formatting a change touches that change only. Skipped (77) where
# clang-format or git is missing. One clang-format run checks every file
# (xargs splits the list only where the command line would be too long).
set -euo pipefail
cd "$1"
if ! command -v clang-format >/dev/null || ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "clang-format or a git checkout is missing: the sources' format is not checked"
  exit 77
fi
if report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror 2>&1); then
  exit 0
fi
violation=': error: code should be clang-formatted'
if ! grep -q -- "$violation" <<<"$report"; then
  echo "clang-format could not check the sources:" >&2
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "Not in the house format (run: clang-format -i FILE, or git clang-format on a change):" >&2
grep -- "$violation" <<<"$report" | sed -E "s/:[0-9]+:[0-9]+$violation.*//" | sort -u | sed 's/^/  /' >&2
exit 1
