#!/usr/bin/env bash
# Makes the pictures of docs/preview.md from a build: the demo rendered by
# ztpj render as a contact sheet (a frame every second, FFmpeg's tile
# filter), and Shotcut's screenshot of the exported demo.
#   bash scripts/preview-pictures.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/xmltoztpj" -q "$bin/demo/demo.xml" "$work/demo.ztpj"
"$bin/ztpj" render "$work/demo.ztpj" -o "$work/demo.mp4" --size 640x360
ffmpeg -nostdin -loglevel error -y -i "$work/demo.mp4" \
  -vf "fps=1,scale=240:-1,drawtext=text='%{pts\\:hms}':x=6:y=6:fontsize=14:fontcolor=white:box=1:boxcolor=black@0.6,tile=6x5:padding=4:margin=4" \
  -frames:v 1 docs/preview-contact-sheet.png
bash tests/ztpj_command/shotcut_screenshot.sh "$bin" docs/preview-shotcut.png
