#!/usr/bin/env bash
# The playground in a real browser: builds it, then drives Debian's chromium
# headless through playwright-core (no browser download) against the page,
# comparing its project with the native xmltoztpj's (from build/, which
# scripts/test.sh builds first). Writes the measured round times to
# build-wasm/playground-figures.txt and pictures of the page, at 1400x900
# and on a phone at 400x800, to build-wasm/playground.png and
# build-wasm/playground-phone.png (docs/ holds copies).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh chromium
bash scripts/playground.sh --build
if [ ! -x build/bin/xmltoztpj ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j"$(nproc)" --target xmltoztpj_command
fi

# The language server's browser module, under node as the page's worker calls it.
LSP_BROWSER_MODULE=build-wasm/bin/xmltoztpj-lsp.js node --test tests/lsp/browser.test.mjs

cd web
BROWSER_PROGRAMS=../build-wasm/bin PLAYGROUND_SITE=../build-wasm/site NATIVE_PROGRAMS=../build/bin \
PLAYGROUND_FIGURES=../build-wasm/playground-figures.txt \
PLAYGROUND_SCREENSHOTS=../build-wasm \
  node --test tests/
cat ../build-wasm/playground-figures.txt
