#!/usr/bin/env bash
# Runs under valgrind memcheck, on a normal (not sanitized) build: the demo
# converted end to end by the xmltoztpj command, and the hostile scripts
# whose bytes TinyXML itself reads wrongly when they are not refused before
# it parses (cut-off characters), which no sanitizer sees inside TinyXML.
#   tests/reliability/memcheck.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

bash scripts/install-deps.sh valgrind
memcheck=(valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect)
"${memcheck[@]}" "$build/bin/xmltoztpj" --quiet examples/demo/demo.xml "$build/demo-memcheck.ztpj"
"${memcheck[@]}" "$build/bin/reliability_tests" \
  --gtest_filter='HostileScriptTest.TruncatedScripts:HostileScriptTest.EveryByte*:ScriptScanTest.*'
echo "memcheck: no errors"
