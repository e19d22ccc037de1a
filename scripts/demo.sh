#!/usr/bin/env bash
# Installs what is needed, builds, converts the bundled demo script, shows
# the project it gives and renders it to build/demo.mp4 (MLT and FFmpeg).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh melt libmlt++-dev ffmpeg fonts-dejavu-core
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

build/bin/xmltoztpj --quiet examples/demo/demo.xml build/demo.ztpj
build/bin/ztpj show build/demo.ztpj
build/bin/ztpj check build/demo.ztpj
build/bin/ztpj render build/demo.ztpj -o build/demo.mp4 --size 640x360
echo "rendered the demo to build/demo.mp4"
