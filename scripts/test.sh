#!/usr/bin/env bash
# Installs what is needed, builds from nothing and runs every test:
#   1. the Linux build and its whole suite (the benchmark is built, not run);
#   2. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. valgrind memcheck of the demo conversion and of the hostile scripts;
#   4. a short run of every fuzz target (fuzz/run.sh runs them long);
#   5. the Windows build, cross-compiled, with its suite under Wine;
#   6. the browser playground, built and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/install-deps.sh librsvg2-bin libpugixml-dev

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXMLTOZTPJ_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DXMLTOZTPJ_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

bash tests/reliability/memcheck.sh build
bash fuzz/run.sh all 30
bash scripts/windows-tests.sh
bash scripts/playground-tests.sh
