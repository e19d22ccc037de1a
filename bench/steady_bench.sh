#!/usr/bin/env bash
# Whether the command's time is steady, as a user's series of runs meets it:
#   bash bench/steady_bench.sh BUILD_DIR [ROUNDS]
# BUILD_DIR is an optimised build with the benchmark (build-bench). Each
# round runs TinyXML's load and walk of a script (conversion_bench
# --measure tinyxml), then the command converting it (--measure command),
# one right after the other, ROUNDS times (default 15), at 100,000 and
# 1,000,000 scenes (STEADY_BENCH_SIZES="100000 1000000"), on the processors
# of STEADY_BENCH_CPUS (a taskset list; default: all of the process's).
# Prints the median and the slowest of the rounds' ratios (command / walk),
# and the time per scene of the largest size against the smallest's, for the
# command and for the walk, each beside its goal.
set -euo pipefail
build=$(realpath "${1:?usage: steady_bench.sh BUILD_DIR [ROUNDS]}")
bin=$build/bench
rounds=${2:-15}
read -r -a sizes <<<"${STEADY_BENCH_SIZES:-100000 1000000}"
cpus=${STEADY_BENCH_CPUS:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One measurement of conversion_bench (a fresh process, results on fd 3): its seconds.
measure() {
  local run=("$bin/conversion_bench" --measure "$1" "$2" "$work/out")
  [ -n "$cpus" ] && run=(taskset -c "$cpus" "${run[@]}")
  "${run[@]}" 3>&1 >/dev/null 2>&1 | tr ' ' '\n' | sed -n 's/^seconds=//p'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
slowest() { sort -g | tail -1; }
# Prints label, the figure and the goal it is held to (at most goal).
print_goal() {
  awk -v label="$1" -v value="$2" -v goal="$3" 'BEGIN {
    printf "  %-58s %6.3f  (goal <= %.2f: %s)\n", label, value, goal, (value <= goal ? "met" : "not met")
  }'
}

echo "steady_bench: $rounds rounds of the walk, then the command${cpus:+, taskset -c $cpus}; load average $(cut -d' ' -f1-3 /proc/loadavg)"
# The command beside the benchmark, where its command measurement runs it from.
cp "$build/bin/xmltoztpj" "$bin/xmltoztpj"
for scenes in "${sizes[@]}"; do
  "$bin/generate_script" "$bin" "$scenes" "$work/script.xml"
  : >"$work/ratios.$scenes" && : >"$work/walk.$scenes" && : >"$work/command.$scenes"
  for ((round = 0; round < rounds; ++round)); do
    walk=$(measure tinyxml "$work/script.xml")
    command=$(measure command "$work/script.xml")
    echo "$walk" >>"$work/walk.$scenes"
    echo "$command" >>"$work/command.$scenes"
    awk -v a="$command" -v b="$walk" 'BEGIN { print a / b }' >>"$work/ratios.$scenes"
  done
  rm -f "$work/script.xml" "$work/out"*
  print_goal "command / TinyXML at $scenes scenes, median" "$(median <"$work/ratios.$scenes")" 0.8
  print_goal "command / TinyXML at $scenes scenes, slowest" "$(slowest <"$work/ratios.$scenes")" 1.0
done
small=${sizes[0]}
large=${sizes[${#sizes[@]} - 1]}
if [ "$large" != "$small" ]; then
  # Median seconds per scene at the largest size over those at the smallest.
  per_scene() {
    awk -v a="$(median <"$work/$1.$large")" -v b="$(median <"$work/$1.$small")" \
      -v large="$large" -v small="$small" 'BEGIN { print (a / large) / (b / small) }'
  }
  print_goal "command per scene, $large against $small scenes" "$(per_scene command)" 1.05
  awk -v value="$(per_scene walk)" -v large="$large" -v small="$small" \
    'BEGIN { printf "  %-58s %6.3f\n", "TinyXML per scene, " large " against " small " scenes", value }'
fi
