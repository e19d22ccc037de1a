#!/usr/bin/env bash
# Makes the demo's media with FFmpeg's generators: short videos, still
# images and tones small enough to keep in the source tree, real enough
# for MLT to play (ztpj render) and for editors to open.
#   bash scripts/demo-media.sh [DIR]   (default examples/demo/media)
set -euo pipefail
dir=${1:-$(dirname "$0")/../examples/demo/media}
mkdir -p "$dir"
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
size=160x90
video() {  # NAME SECONDS SOURCE [TONE_HZ]
  local tone=()
  [ -n "${4:-}" ] && tone=(-f lavfi -i "sine=frequency=$4:duration=$2" -c:a pcm_u8 -ar 8000 -ac 1)
  ff -f lavfi -i "$3:size=$size:rate=25" "${tone[@]}" -t "$2" \
    -c:v mpeg4 -q:v 12 -g 250 -pix_fmt yuv420p "$dir/$1"
}
video intro.avi 6 testsrc=decimals=1 330
video outro.avi 5 smptebars=sar=1 262
video sparkles.avi 3 "color=c=0x8040c0"
video confetti.avi 3 "color=c=0xc02060"
video balloon.avi 4 "color=c=0xff8020"
video caption.avi 4 "color=c=0xf0f0f0"
image() { ff -f lavfi -i "color=c=$2:size=$size" -frames:v 1 "$dir/$1"; }
image sky.png 0x3b6ea5
image beach.png 0xe0c080
image lake.png 0x2a7fa8
image forest.png 0x2f6b34
image city.png 0x6b6b75
image snow.png 0xf0f4f8
image sunset.png 0xe06a3a
image logo.png 0xffd000
tone() { ff -f lavfi -i "sine=frequency=$2:duration=$3" -c:a pcm_u8 -ar 8000 -ac 1 "$dir/$1"; }
tone theme.wav 523 2
tone applause.wav 659 1
