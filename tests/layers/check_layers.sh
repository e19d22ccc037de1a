#!/usr/bin/env bash
# The converter's folders include only the folders below them, lowest
# first: printable, common, platform, settings, driver, tracks, check. The
# dispatch alone calls up into the builders, through tracks/tracks.h. The
# commands reach the converter only through the check's and the language
# server's public headers, and of the rest of src/ include only printable
# text and the platform layer's headers they still need (the list below).
# The data manager's folders slope the same way: storage, format, model,
# with the platform layer's file calls, paths and thread slot below them, and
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
# The headers of src/ that tools/ may include, by folder (* for all): the
# check's and the language server's public headers, printable text, and the
# platform layer's where a command still asks the system itself.
allowed=(
  '*:printable/printable.h'
  '*:printable/utf8_text.h'
  '*:platform/process.h'
  'xmltoztpj:check/script_check.h'
  'xmltoztpj:platform/child_process.h'
  'xmltoztpj:platform/file_system.h'
  'xmltoztpj:platform/platform.h'
  'xmltoztpj-lsp:lsp/language_server.h'
  'xmltoztpj-lsp:platform/file_system.h'
  'common:platform/file_system.h'
  'ztpj:platform/child_process.h'
  'ztpj:platform/file_system.h'
  'ztpj:platform/platform.h'
)
src_folders=$(cd "$src" && ls -d */ | tr -d / | paste -sd '|')
while IFS= read -r line; do
  command=$(echo "${line#"$tools"/}" | cut -d/ -f1)
  header=$(echo "$line" | sed -E 's/^[^:]*:[0-9]+:#include "([^"]*)".*/\1/')
  case " ${allowed[*]} " in
  *" *:$header "* | *" $command:$header "*) continue ;;
  esac
  echo "tools/$command includes $header of src/, which it may not:" >&2
  echo "$line" >&2
  status=1
done < <(grep -rn -E "#include \"($src_folders)/" "$tools" || true)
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
  grep -v -E ':#include "(datamanager/|ztdatamanager/|platform/(file_system|platform|thread_slot)\.h"|third_party/rapidjson\.h")' ||
  true)
if [ -n "$foreign" ]; then
  echo "src/datamanager includes headers of the converter:" >&2
  echo "$foreign" >&2
  status=1
fi
# RapidJSON, included one way, by the two that read and write JSON with it.
third_party=$(grep -rn '#include "third_party/' "$src" "$tools" |
  grep -v -E '^[^:]*/src/(datamanager|lsp)/[^:]*:[0-9]+:#include "third_party/rapidjson\.h"$' || true)
if [ -n "$third_party" ]; then
  echo "only the data manager and the language server include src/third_party:" >&2
  echo "$third_party" >&2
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
