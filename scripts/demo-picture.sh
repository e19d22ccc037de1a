#!/usr/bin/env bash
# Draws the demo's timeline into docs/demo-timeline.svg and renders it into
# docs/demo-timeline.png. The commands run from a directory of their own,
# /tmp/xmltoztpj-demo, so that the paths in the picture are the same
# wherever the checkout is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh librsvg2-bin
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target xmltoztpj_command ztpj >/dev/null

host=/tmp/xmltoztpj-demo
rm -rf "$host"
mkdir "$host"
trap 'rm -rf "$host"' EXIT
cp build/bin/xmltoztpj build/bin/ztpj "$host"
cp -r build/bin/Themes build/bin/demo "$host"

"$host/xmltoztpj" --quiet examples/demo/demo.xml "$host/demo.ztpj"
"$host/ztpj" draw "$host/demo.ztpj" -o docs/demo-timeline.svg
rsvg-convert docs/demo-timeline.svg -o docs/demo-timeline.png
echo "wrote docs/demo-timeline.svg and docs/demo-timeline.png"
