#!/usr/bin/env bash
# The converter's folders include only the folders below them, lowest
# first: printable, common, platform, settings, driver, tracks, check. The
# dispatch alone calls up into the builders, through tracks/tracks.h. The
# commands reach the converter only through the check's public header,
# check/script_check.h, and the platform layer's; the ztpj command and the
# code both commands share (tools/common) include no converter header but
# the platform layer's.
# The data manager's folders slope the same way: storage, format, model,
# with the platform layer's file calls and thread slot below them, and
# nothing else of src/ reaches inside it. In tools/, each command includes
# headers of its own folder and of tools/common, and tools/common none of a
# command's.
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
inner=$(grep -rn -E '#include "(common|settings|driver|tracks|check|lsp|datamanager)/' \
  "$tools" --exclude-dir=ztpj --exclude-dir=common |
  grep -v -E ':#include "(check/script_check|lsp/language_server)\.h"$' || true)
if [ -n "$inner" ]; then
  echo "the commands include converter headers other than the public ones:" >&2
  echo "$inner" >&2
  status=1
fi
private=$(grep -rn -E '#include "(common|settings|driver|tracks|check|lsp|datamanager)/' \
  "$tools/ztpj" "$tools/common" || true)
if [ -n "$private" ]; then
  echo "tools/ztpj or tools/common includes converter headers:" >&2
  echo "$private" >&2
  status=1
fi
datamanager=$src/datamanager
inside=(storage format model)
for ((i = 0; i < ${#inside[@]}; i++)); do
  for ((j = i + 1; j < ${#inside[@]}; j++)); do
    upward=$(grep -rn "#include \"datamanager/${inside[j]}/" "$datamanager/${inside[i]}" || true)
    if [ -n "$upward" ]; then
      echo "src/datamanager/${inside[i]} includes src/datamanager/${inside[j]}, which is above it:" >&2
      echo "$upward" >&2
      status=1
    fi
  done
done
foreign=$(grep -rn '#include "' "$datamanager" |
  grep -v -E ':#include "(datamanager/|ztdatamanager/|platform/(file_system|thread_slot)\.h")' ||
  true)
if [ -n "$foreign" ]; then
  echo "src/datamanager includes headers of the converter:" >&2
  echo "$foreign" >&2
  status=1
fi
reaching=$(grep -rn '#include "datamanager/' "$src" "$tools" --exclude-dir=datamanager || true)
if [ -n "$reaching" ]; then
  echo "code outside the data manager includes its private headers:" >&2
  echo "$reaching" >&2
  status=1
fi
for folder in "$tools"/*/; do
  folder=${folder%/}
  while IFS= read -r line; do
    header=$(echo "$line" | sed -E 's/^[^:]*:[0-9]+:#include "([^"]*)".*/\1/')
    [ -e "$folder/$header" ] && continue
    [ "$(basename "$folder")" != common ] && [ -e "$tools/common/$header" ] && continue
    echo "tools/$(basename "$folder") includes $header, of another command:" >&2
    echo "$line" >&2
    status=1
  done < <(grep -rn -E '#include "[^"/]*"' "$folder" || true)
done
[ $status = 0 ] && echo "the layers slope one way"
exit $status
