#!/usr/bin/env bash
# Builds the conversion benchmark (optimised, in build-bench/) and runs it:
# TinyXML and pugixml reading synthetic scripts of 1,000, 10,000 and 100,000
# scenes next to the conversion of the same scripts. Arguments go to the
# benchmark, e.g. --sizes 1000,10000 --repeats 3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh libpugixml-dev

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DXMLTOZTPJ_BUILD_BENCH=ON \
  -DXMLTOZTPJ_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target conversion_bench
exec build-bench/bench/conversion_bench "$@"
