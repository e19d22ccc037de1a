#!/usr/bin/env bash
# Installs what is needed, builds, converts the bundled demo script and shows
# the project it gives.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

build/bin/xmltoztpj --quiet examples/demo/demo.xml build/demo.ztpj
build/bin/ztpj show build/demo.ztpj
build/bin/ztpj check build/demo.ztpj
