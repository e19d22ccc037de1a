#!/usr/bin/env bash
# Builds the conversion benchmark (optimised, in build-bench/) and runs it:
# TinyXML and pugixml reading synthetic scripts of 1,000, 10,000 and 100,000
# scenes next to the conversion of the same scripts, then the runs into a
# directory (batch_bench.sh), a small script against its I/O
# (small_bench), the host's CPU set and directory
# (host_bench.sh), the command's steadiness over a series of runs
# (steady_bench.sh), the browser build against the native command
# (wasm_bench.sh), then reader_bench.
# Arguments go to the conversion benchmark, e.g. --sizes 1000,10000 --repeats 3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh libpugixml-dev time

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DXMLTOZTPJ_BUILD_BENCH=ON \
  -DXMLTOZTPJ_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" \
  --target conversion_bench reader_bench lsp_bench xmltoztpj_command small_bench generate_script
build-bench/bench/conversion_bench "$@"
# The demo converted in the host's process against writing its project durably.
build-bench/bin/small_bench "" "${SMALL_ROUNDS:-201}"
# The command held to one and two processors, the library from host directories of 10 to 200 characters.
bash bench/host_bench.sh build-bench "${HOST_ROUNDS:-7}"
# The command's time over a series of runs alternating with the walk, at 100,000 and 1,000,000 scenes.
bash bench/steady_bench.sh build-bench "${STEADY_ROUNDS:-15}"
# Runs into a directory against a shell loop, and -j N against -j 1 (BATCH_ROUNDS: e.g. 9).
bash bench/batch_bench.sh build-bench/bin/xmltoztpj "${BATCH_ROUNDS:-5}"
# The language server: a change to its diagnostics, and a completion.
build-bench/bench/lsp_bench
# The browser build's conversion in node against the native command (skipped without build-wasm/).
bash bench/wasm_bench.sh build-bench "${WASM_ROUNDS:-15}"
# The .ztpj reader and both commands next to TinyXML (READER_SIZES: e.g. 100000,1000000).
exec build-bench/bench/reader_bench --sizes "${READER_SIZES:-100000}"
