#!/usr/bin/env bash
# The converter DLL exports ConvertXmlToZtpj under its two decorated names
# and nothing else. Usage: check_dll_exports.sh OBJDUMP DLL
set -euo pipefail
objdump=$1
dll=$2
# The name table: lines "[   0] name" after "[Ordinal/Name Pointer] Table".
exported=$("$objdump" -p "$dll" |
  awk '/^\[Ordinal\/Name Pointer\] Table/ {table = 1; next}
       table && /^\t\[ *[0-9]+\]/ {print $NF; next}
       {table = 0}')
expected=$(printf '%s\n' '?ConvertXmlToZtpj@@YAHPEAD0@Z' '_Z16ConvertXmlToZtpjPcS_')
if [ "$exported" != "$expected" ]; then
  echo "unexpected exports of $dll:" >&2
  echo "$exported" >&2
  exit 1
fi
echo "exports of $dll:"
echo "$exported"
