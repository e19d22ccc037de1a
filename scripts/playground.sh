#!/usr/bin/env bash
# The script playground: builds the commands for the browser (WebAssembly,
# with Debian's emscripten) and the page, into build-wasm/site, static files
# that any web server can host, then serves them on 127.0.0.1.
#   bash scripts/playground.sh           build, then serve on port 8080 (or PLAYGROUND_PORT)
#   bash scripts/playground.sh --build   build only
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh emscripten libfmt-dev libfast-float-dev dpkg-dev
if ! command -v npm >/dev/null; then
  echo "playground: Node.js with npm is needed to build the page (apt-get install nodejs npm)" >&2
  exit 1
fi

# emcc's JavaScript optimiser finds Debian's acorn there.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release -DXMLTOZTPJ_BUILD_TESTS=OFF
cmake --build build-wasm -j"$(nproc)"
(cd web && npm ci --no-audit --no-fund)
node web/build.mjs --programs build-wasm/bin --out build-wasm/site

if [ "${1:-}" = --build ]; then
  exit 0
fi
exec node web/serve.mjs build-wasm/site "${PLAYGROUND_PORT:-8080}"
