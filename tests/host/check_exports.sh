#!/usr/bin/env bash
# The converter library exports ConvertXmlToZtpj under its decorated name and
# no other function of its own.
set -euo pipefail
library=$1
exported=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TWiu]$/ {print $3}' | grep -v -E '^(_init|_fini)$' || true)
if [ "$exported" != "_Z16ConvertXmlToZtpjPcS_" ]; then
  echo "unexpected exported functions of $library:" >&2
  echo "$exported" >&2
  exit 1
fi
echo "exports: $exported"
