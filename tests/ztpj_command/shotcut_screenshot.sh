#!/usr/bin/env bash
# Opens the demo, exported by ztpj export --format mlt, in Debian's Shotcut
# under Xvfb, and takes a screenshot once Shotcut has read it as a
# timeline of tracks (its log says so). Exit 77 (skipped) when Shotcut,
# Xvfb or ImageMagick is not installed.
#   shotcut_screenshot.sh BIN_DIR [SCREENSHOT.png]
set -euo pipefail
bin=$1
keep=${2:-}
for tool in Xvfb shotcut import identify; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb=
shotcut=
# Shotcut asks before it closes a project on SIGTERM: it is killed.
cleanup() {
  if [ -n "$shotcut" ]; then kill -KILL "$shotcut" 2>/dev/null || true; wait "$shotcut" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/xmltoztpj" -q "$bin/demo/demo.xml" "$work/demo.ztpj"
"$bin/ztpj" export --format mlt "$work/demo.ztpj" -o "$work/demo.mlt"

# A display of its own: Xvfb tells the number it found free.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(cat "$work/display")

# Shotcut with settings of its own (a fresh HOME), its window over the screen.
HOME=$work DISPLAY=$display QT_QPA_PLATFORM=xcb \
  shotcut -geometry 1600x1000+0+0 "$work/demo.mlt" >"$work/shotcut.log" 2>&1 &
shotcut=$!
opened=
for _ in $(seq 240); do
  if grep -aq "isMultitrack true" "$work/shotcut.log"; then opened=yes; break; fi
  kill -0 "$shotcut" 2>/dev/null || break
  sleep 0.25
done
if [ -z "$opened" ]; then
  echo "Shotcut did not open the document as a timeline; its log:" >&2
  grep -av "ALSA\|sdl2\|jack" "$work/shotcut.log" | tail -40 >&2
  exit 1
fi
grep -aq "<MainWindow::open> \"$work/demo.mlt\"" "$work/shotcut.log"
sleep 4  # for the timeline and the first frame to be painted
import -display "$display" -window root "$work/screenshot.png"
[ "$(identify -format '%wx%h' "$work/screenshot.png")" = 1600x1000 ]
# A screen painted by Shotcut, not a blank one.
colours=$(identify -format '%k' "$work/screenshot.png")
[ "$colours" -gt 100 ] || { echo "the screenshot holds $colours colours: blank" >&2; exit 1; }
[ -z "$keep" ] || cp "$work/screenshot.png" "$keep"
echo "Shotcut opened the exported demo as a timeline"
