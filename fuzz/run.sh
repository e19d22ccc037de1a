#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them.
#   fuzz/run.sh TARGET SECONDS   one target, e.g. fuzz/run.sh conversion 600
#   fuzz/run.sh all SECONDS      every target at the same time, one process each
# Each run starts from the seeds in fuzz/corpus/TARGET and keeps what it
# finds in build-fuzz/corpus/TARGET; crashes go to build-fuzz/artifacts/TARGET,
# the log to build-fuzz/logs/TARGET.log. The exit status is non-zero when a
# target found a crash, a leak or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(conversion ini_reader script_depth ztpj_reader datamanager lsp_messages)
if (($# != 2)); then
  echo "usage: fuzz/run.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
fi
target=$1
seconds=$2

bash scripts/install-deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DXMLTOZTPJ_BUILD_FUZZERS=ON -DXMLTOZTPJ_SANITIZE=ON >/dev/null
cmake --build build-fuzz -j8 --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

# Seeds: the target's own, and for the depth scan the conversion's scripts too.
seeds() {
  echo "fuzz/corpus/$1"
  if [[ $1 == script_depth ]]; then echo fuzz/corpus/conversion; fi
}

dictionary() {
  case $1 in
    conversion | script_depth) echo -dict=fuzz/script.dict ;;
    ztpj_reader) echo -dict=fuzz/ztpj.dict ;;
  esac
}

run() {
  local name=$1
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/artifacts/$name" build-fuzz/logs
  "build-fuzz/bin/fuzz_$name" $(dictionary "$name") -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name/" \
    "build-fuzz/corpus/$name" $(seeds "$name") >"build-fuzz/logs/$name.log" 2>&1
}

if [[ $target == all ]]; then
  pids=()
  for name in "${targets[@]}"; do
    run "$name" &
    pids+=($!)
  done
  status=0
  for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
      echo "${targets[$i]}: no crash ($(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/logs/${targets[$i]}.log"))"
    else
      echo "${targets[$i]}: FAILED, see build-fuzz/logs/${targets[$i]}.log" >&2
      status=1
    fi
  done
  exit $status
fi

if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "unknown target $target (targets: ${targets[*]})" >&2
  exit 2
fi
if run "$target"; then
  echo "$target: no crash ($(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/logs/$target.log"))"
else
  echo "$target: FAILED, see build-fuzz/logs/$target.log" >&2
  exit 1
fi
