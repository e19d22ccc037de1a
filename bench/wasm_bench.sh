#!/usr/bin/env bash
# The browser build's conversion against the native command's, in node:
#   bash bench/wasm_bench.sh BUILD_DIR [ROUNDS]
# BUILD_DIR is an optimised native build with the benchmark (build-bench):
# its xmltoztpj and generate_script. The browser build is build-wasm/
# (WASM_BUILD for another; bash scripts/playground.sh --build makes it);
# without it, or without node, the measurement is skipped. A host directory
# of its own holds the native command, the default theme, the examples and a
# generated script of WASM_BENCH_SCENES scenes (10,000); bench/wasm_bench.mjs
# checks that both give the same bytes, then times ROUNDS (15) conversions
# of each, alternating, held to processor WASM_BENCH_CPU (the last one).
set -euo pipefail
build=$(realpath "${1:?usage: wasm_bench.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-15}
here=$(dirname "$0")
module=${WASM_BUILD:-$here/../build-wasm}/bin/xmltoztpj.js
if [ ! -f "$module" ] || ! command -v node >/dev/null; then
  echo "wasm_bench: skipped: no browser build at $module, or no node (bash scripts/playground.sh --build)"
  exit 0
fi
scenes=${WASM_BENCH_SCENES:-10000}
cpu=${WASM_BENCH_CPU:-$(($(nproc) - 1))}
host=$(mktemp -d /tmp/wXXXX)
trap 'rm -rf "$host"' EXIT

cp -r "$build/bin/xmltoztpj" "$build/bin/Themes" "$build/bin/demo" "$build/bin/faulty" "$host/"
"$build/bench/generate_script" "$host" "$scenes" "$host/script.xml"
echo "wasm_bench: $scenes scenes, $rounds rounds on processor $cpu; load average $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cpu" node "$here/wasm_bench.mjs" "$module" "$host" "$rounds"
