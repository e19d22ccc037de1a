#!/usr/bin/env bash
# The language server through real clients: the protocol tests under
# vscode-jsonrpc (npm, from tests/lsp's lock file) with node's test runner,
# then Debian's Neovim, headless, reading the faulty example's diagnostics
# back through vim.diagnostic.get() and holding them to xmltoztpj --check.
# Takes the programs from build/bin (scripts/test.sh builds them first).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh neovim jq
if ! command -v npm >/dev/null; then
  echo "lsp-tests: Node.js with npm is needed for the protocol tests (apt-get install nodejs npm)" >&2
  exit 1
fi
bin=$PWD/build/bin
if [ ! -x "$bin/xmltoztpj-lsp" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)" --target xmltoztpj_lsp xmltoztpj_command
fi

(cd tests/lsp && npm ci --no-audit --no-fund --silent &&
  LSP_SERVER="$bin/xmltoztpj-lsp" node --test --test-timeout 60000)

script=$bin/faulty/faulty.xml
got=$(timeout 60 nvim --headless -u NONE -c 'luafile tests/lsp/neovim_diagnostics.lua' \
  "$bin/xmltoztpj-lsp" "$script")
# The command's findings, from one JSON document or a finding a line.
expected=$("$bin/xmltoztpj" --check --all --format json "$script" 2>/dev/null |
  jq -r '(.findings? // .) | if type == "array" then .[] else . end |
         "\(.line):\(.column) \(.code)"' || true)
if [ "$got" != "$expected" ]; then
  echo "Neovim's diagnostics of $script:" >&2
  echo "$got" >&2
  echo "differ from xmltoztpj --check:" >&2
  echo "$expected" >&2
  exit 1
fi
echo "Neovim reads the faulty example's $(echo "$got" | wc -l) findings as xmltoztpj --check lists them"
