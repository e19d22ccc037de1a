#!/usr/bin/env bash
# The converter's folders include only the folders below them, lowest
# first: printable, common, platform, settings, driver, tracks, check. The
# dispatch alone calls up into the builders, through tracks/tracks.h. The
# commands reach the converter only through the check's public header,
# check/script_check.h; the ztpj command includes no converter header but
# the platform library's interface.
set -euo pipefail
src=$1/src
tools=$1/tools
layers=(printable common platform settings driver tracks check)
status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    upward=$(grep -rn "#include \"${layers[j]}/" "$src/${layers[i]}" || true)
    if [ "${layers[i]}/${layers[j]}" = driver/tracks ]; then
      upward=$(echo "$upward" | grep -v -E '^[^:]*/driver/(script|conversion_run)\.cpp:[0-9]+:#include "tracks/tracks\.h"$' || true)
    fi
    if [ -n "$upward" ]; then
      echo "src/${layers[i]} includes src/${layers[j]}, which is above it:" >&2
      echo "$upward" >&2
      status=1
    fi
  done
done
inner=$(grep -rn -E '#include "(common|platform|settings|driver|tracks|check|lsp|datamanager)/' \
  "$tools" --exclude-dir=ztpj |
  grep -v -E ':#include "(check/script_check|lsp/language_server)\.h"$' || true)
if [ -n "$inner" ]; then
  echo "the commands include converter headers other than the public ones:" >&2
  echo "$inner" >&2
  status=1
fi
private=$(grep -rn -E '#include "(common|settings|driver|tracks|check|lsp|datamanager)/' "$tools/ztpj" || true)
if [ -n "$private" ]; then
  echo "tools/ztpj includes converter headers:" >&2
  echo "$private" >&2
  status=1
fi
[ $status = 0 ] && echo "the layers slope one way"
exit $status
