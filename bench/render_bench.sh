#!/usr/bin/env bash
# The render of a five-minute slideshow at 640x360 by ztpj render, timed
# against its playing time. Its media are made by FFmpeg's generators:
# video scenes of a moving test picture with a tone, photo scenes of still
# images, an illustration over them and music under them all.
#   bench/render_bench.sh BIN_DIR [ROUNDS]   (BIN_DIR holds xmltoztpj and ztpj)
set -euo pipefail
bin=$(cd "$1" && pwd)
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }
ff -f lavfi -i testsrc=size=640x360:rate=25 -f lavfi -i sine=frequency=440 -t 12 \
  -c:v mpeg4 -q:v 4 -c:a pcm_s16le "$work/scene.avi"
for colour in red green blue; do
  ff -f lavfi -i "color=c=$colour:size=1280x720" -frames:v 1 "$work/$colour.png"
done
ff -f lavfi -i sine=frequency=660 -t 300 "$work/music.wav"
z() { echo "Z:${1//\//\\}"; }
# 15 video scenes of 8 s and 15 photo scenes of 4 images (12 s): 300 s.
{
  echo "<Slideshow><BackgroundColor R=\"16\" G=\"24\" B=\"48\"/><MainTrack>"
  for i in $(seq 15); do
    echo "<VideoScene FileName=\"$(z "$work/scene.avi")\" StartTimeInFile=\"2\" EndTimeInFile=\"10\"/>"
    echo "<PhotoScene>"
    for colour in red green blue red; do echo "<image name=\"$(z "$work/$colour.png")\"/>"; done
    echo "</PhotoScene>"
  done
  echo "</MainTrack><IllustrateTrack>"
  for i in $(seq 0 20 280); do
    echo "<Clip FileName=\"$(z "$work/blue.png")\" StartTimeInTrack=\"$i\" EndTimeInFile=\"5\" x=\"40\" y=\"40\" Width=\"320\" Height=\"180\"/>"
  done
  echo "</IllustrateTrack><MusicTrack><Clip FileName=\"$(z "$work/music.wav")\"/></MusicTrack></Slideshow>"
} >"$work/show.xml"
"$bin/xmltoztpj" -q "$work/show.xml" "$work/show.ztpj" 2>/dev/null
best=
for _ in $(seq "$rounds"); do
  start=$(date +%s.%N)
  "$bin/ztpj" render "$work/show.ztpj" -o "$work/show.mp4" --size 640x360 --force
  seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  best=$(awk -v s="$seconds" -v b="${best:-$seconds}" 'BEGIN { print (s < b ? s : b) }')
done
playing=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/show.mp4")
printf 'render of %.1f s of slideshow at 640x360: %.2f s (best of %d), %.3f of its playing time\n' \
  "$playing" "$best" "$rounds" "$(awk -v b="$best" -v p="$playing" 'BEGIN { print b / p }')"
