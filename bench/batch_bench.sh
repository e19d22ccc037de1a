#!/usr/bin/env bash
# The run into a directory (xmltoztpj -o DIR) against the ways it replaces:
#   bash bench/batch_bench.sh XMLTOZTPJ [ROUNDS]
# 1. -j 1 over 2,000 small scripts against a shell loop running the command
#    once per script (goal: at least 2 times as fast);
# 2. -j N over 120 scripts of 10,000 scenes against -j 1, for N up to the
#    machine's processors, both with --parse-threads 1 (a worker's own
#    thread alone, the default above -j 1): the speed-up per worker (goal:
#    at least 0.8).
# Each figure is the median over ROUNDS (default 5) of the ratio of two runs
# made one right after the other, so that a change in the machine's load
# between rounds falls on both. The projects go to TMPDIR (default /tmp),
# each saved as every save is: flushed to the disk before it counts.
set -euo pipefail
command=$(realpath "${1:?usage: batch_bench.sh XMLTOZTPJ [ROUNDS]}")
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Scripts of one background and scenes scenes each, count of them, in dir.
write_scripts() {
  local dir=$1 count=$2 scenes=$3
  mkdir -p "$dir"
  awk -v dir="$dir" -v count="$count" -v scenes="$scenes" 'BEGIN {
    for (i = 0; i < count; i++) {
      file = sprintf("%s/s%04d.xml", dir, i)
      printf "<Slideshow><BackgroundColor R=\"%d\"/><MainTrack>", i % 256 > file
      for (k = 0; k < scenes; k++) printf "<VideoScene FileName=\"clip%d.mp4\"/>", k > file
      print "</MainTrack></Slideshow>" > file
      close(file)
    }
  }'
}

# Seconds the command line takes, its output into a fresh directory.
seconds() {
  rm -rf "$work/out" && mkdir "$work/out"
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  calc "$end - $start"
}

# The value of an arithmetic expression.
calc() { awk "BEGIN { print $1 }"; }

shell_loop() {
  for script in "$work"/small/*.xml; do
    "$command" -q "$script" "$work/out/$(basename "$script" .xml).ztpj"
  done
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Prints label, the figure and the goal it is held to (at least goal).
print_goal() {
  awk -v label="$1" -v value="$2" -v goal="$3" 'BEGIN {
    printf "  %-62s%6.2f  (goal >= %.2f: %s)\n", label, value, goal, (value >= goal ? "met" : "not met")
  }'
}

write_scripts "$work/small" 2000 1
write_scripts "$work/medium" 120 10000
processors=$(nproc)
echo "Runs into a directory ($processors processors, median of $rounds alternating rounds):"

ratios=()
for ((round = 0; round < rounds; round++)); do
  loop=$(seconds shell_loop)
  batch=$(seconds "$command" -q -o "$work/out" -j 1 "$work"/small/*.xml)
  ratios+=("$(calc "$loop / $batch")")
done
print_goal "-j 1 against a shell loop, 2,000 small scripts (x)" \
  "$(printf '%s\n' "${ratios[@]}" | median)" 2

workers=()
for ((n = 2; n < processors; n *= 2)); do workers+=("$n"); done
[ "$processors" -gt 1 ] && workers+=("$processors")
for n in "${workers[@]}"; do
  ratios=()
  for ((round = 0; round < rounds; round++)); do
    one=$(seconds "$command" -q --parse-threads 1 -o "$work/out" -j 1 "$work"/medium/*.xml)
    many=$(seconds "$command" -q --parse-threads 1 -o "$work/out" -j "$n" "$work"/medium/*.xml)
    ratios+=("$(calc "$one / $many / $n")")
  done
  print_goal "-j $n against -j 1, 120 scripts of 10,000 scenes (per worker)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" 0.8
done
