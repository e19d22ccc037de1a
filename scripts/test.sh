#!/usr/bin/env bash
# Installs what is needed, builds from nothing and runs every test, the
# quick stage first so that a break shows within a minute or two:
#   1. the Linux build and its whole suite, then the language server through
#      real clients (scripts/lsp-tests.sh);
#   2. its Debian package (CPack), installed, used and purged: as root only,
#      where no such package or file of it is there already;
#   3. the benchmark, built, not run, and its script generator's tests;
#   4. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   5. valgrind memcheck of the demo conversion and of the hostile scripts;
#   6. a short run of every fuzz target (fuzz/run.sh runs them long);
#   7. the Windows build, cross-compiled, with its suite under Wine;
#   8. the browser playground, built and tested in headless Chromium.
# The Linux builds treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
strict=-DXMLTOZTPJ_WARNINGS_AS_ERRORS=ON

bash scripts/install-deps.sh librsvg2-bin libpugixml-dev parallel jq melt libmlt++-dev ffmpeg \
  fonts-dejavu-core shotcut xvfb imagemagick

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXMLTOZTPJ_BUILD_BENCH=OFF "$strict"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
echo "quick stage passed: the build and its suite"
bash scripts/lsp-tests.sh

bash tests/package/deb_test.sh build

cmake -S . -B build -DXMLTOZTPJ_BUILD_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" -L bench

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DXMLTOZTPJ_SANITIZE=ON "$strict"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

bash tests/reliability/memcheck.sh build
bash fuzz/run.sh all 30
bash scripts/windows-tests.sh
bash scripts/playground-tests.sh
