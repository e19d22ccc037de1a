#!/usr/bin/env bash
# The xmltoztpj command holds one copy of the converter: it does not load the
# converter library beside the core it checks scripts with, and each of the
# converter's process-wide objects is defined in it once.
set -euo pipefail
command=$1
if readelf -d "$command" | grep NEEDED | grep -q libxmltoztpj; then
  echo "$command loads the converter library as well as its own core" >&2
  exit 1
fi
for object in 'xmltoztpj::ModuleDirectory' 'xmltoztpj::TemplateSlotCounts' \
              '(anonymous namespace)::conversionLock'; do
  count=$(nm -C --defined-only "$command" | grep -c -F " $object" || true)
  if [ "$count" != 1 ]; then
    echo "$command defines $object $count times" >&2
    exit 1
  fi
done
echo "one converter in $command"
