#!/usr/bin/env bash
# What the host's circumstances do to a conversion of the same script:
#   bash bench/host_bench.sh BUILD_DIR [ROUNDS]
# BUILD_DIR is an optimised build with the benchmark (build-bench).
# 1. The command held to one and to two processors (taskset -c 0, -c 0,1;
#    HOST_BENCH_CPUS="3 3,4" for others) against TinyXML's load and walk
#    held to the same: time and peak memory.
# 2. The library (the conversion measurement on one processor) run from
#    host directories of 10 to 200 characters, each with the same script:
#    peak memory against TinyXML's walk, and the time's ratio.
# 3. xmltoztpj --check against the conversion, held to the first CPU set:
#    time and peak memory, of the script and of the script with "&"s.
# HOST_BENCH_PARTS="1 3" runs only those parts (part 2 is not held to a
# CPU set).
# Each round runs the two measurements one right after the other, so that
# a change in the machine's load between rounds falls on both; the figures
# are the least and the median of the rounds' ratios, beside the goal.
set -euo pipefail
build=$(realpath "${1:?usage: host_bench.sh BUILD_DIR [ROUNDS]}")
bin=$build/bench
rounds=${2:-7}
scenes=${HOST_BENCH_SCENES:-100000}
read -r -a cpu_sets <<<"${HOST_BENCH_CPUS:-0 0,1}"
parts=${HOST_BENCH_PARTS:-1 2 3}
runs() { [[ " $parts " == *" $1 "* ]]; }
work=$(mktemp -d /tmp/hXXXX)  # 10 characters, the shortest host directory
trap 'rm -rf "$work"' EXIT

# One measurement of conversion_bench (a fresh process, results on fd 3),
# as "key=value ..." on one line; the rest of the command line first.
measure() { "$@" 3>&1 >/dev/null 2>&1; }
value() { tr ' ' '\n' | sed -n "s/^$1=//p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
least() { sort -g | head -1; }
# Prints label, the least and the median of the ratios in file, the goal (at most goal).
print_goal() {
  local low mid
  low=$(least <"$2")
  mid=$(median <"$2")
  awk -v label="$1" -v low="$low" -v mid="$mid" -v goal="$3" 'BEGIN {
    printf "  %-52s min %6.3f  median %6.3f  (goal <= %.2f: %s)\n", label, low, mid, goal,
      (mid <= goal ? "met" : "not met")
  }'
}

# Prints label, the least and the median of the figures in file.
print_figure() {
  awk -v label="$1" -v low="$(least <"$2")" -v mid="$(median <"$2")" \
    'BEGIN { printf "  %-52s min %6.3f  median %6.3f\n", label, low, mid }'
}

echo "host_bench: $scenes scenes, $rounds rounds; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# 1. Held to a CPU set: a host directory of the benchmark's own, the
# command beside it, where its command measurement runs it from.
cp "$build/bin/xmltoztpj" "$bin/xmltoztpj"
"$bin/generate_script" "$bin" "$scenes" "$work/script.xml"
runs 1 && for set in "${cpu_sets[@]}"; do
  : >"$work/time" && : >"$work/memory"
  for ((round = 0; round < rounds; ++round)); do
    walk=$(measure taskset -c "$set" "$bin/conversion_bench" --measure tinyxml "$work/script.xml" "$work/out")
    command=$(measure taskset -c "$set" "$bin/conversion_bench" --measure command "$work/script.xml" "$work/out")
    awk -v a="$(value seconds <<<"$command")" -v b="$(value seconds <<<"$walk")" 'BEGIN { print a / b }' >>"$work/time"
    awk -v a="$(value peak_kb <<<"$command")" -v b="$(value peak_kb <<<"$walk")" 'BEGIN { print a / b }' >>"$work/memory"
  done
  goal=$([ "$set" = "${cpu_sets[0]}" ] && echo 1.2 || echo 0.9)
  print_goal "command / TinyXML, time, taskset -c $set" "$work/time" "$goal"
  [ "$set" = "${cpu_sets[0]}" ] && print_goal "command / TinyXML, peak memory, taskset -c $set" "$work/memory" 1.05
done

# 2. Host directories of 10 to 200 characters, each with a copy of the
# benchmark, its templates and the same script (its paths relative).
runs 2 && for length in 10 14 50 100 200; do
  dir=$work
  while ((${#dir} < length - 1)); do
    left=$((length - ${#dir} - 1))
    dir=$dir/$(printf '%*s' $((left > 60 ? 60 : left)) '' | tr ' ' h)
  done
  ((${#dir} <= length)) || { echo "host_bench: $work is longer than $length characters" >&2; continue; }
  mkdir -p "$dir"
  cp "$bin/conversion_bench" "$dir/"
  "$bin/generate_script" "$dir" "$scenes" "$dir/script.xml"
  : >"$work/memory" && : >"$work/seconds"
  for ((round = 0; round < rounds; ++round)); do
    walk=$(measure "$dir/conversion_bench" --measure tinyxml "$dir/script.xml" "$dir/out")
    # The last round's project goes first: a save over it would pay for
    # dropping its pages (213 MB at 200 characters) in its rename.
    rm -f "$dir/out"*
    convert=$(measure "$dir/conversion_bench" --measure convert-file-1cpu "$dir/script.xml" "$dir/out")
    awk -v a="$(value peak_kb <<<"$convert")" -v b="$(value peak_kb <<<"$walk")" 'BEGIN { print a / b }' >>"$work/memory"
    awk -v a="$(value seconds <<<"$convert")" -v b="$(value seconds <<<"$walk")" 'BEGIN { print a / b }' >>"$work/seconds"
  done
  print_goal "conversion / TinyXML peak, host dir of ${#dir} chars" "$work/memory" 1.05
  print_figure "conversion / TinyXML time, host dir of ${#dir} chars" "$work/seconds"
  # The time against the shortest directory's: each round's ratio to the
  # walk over the median of the first directory's. Longer paths are more
  # bytes to write, which sets a floor (see docs/performance.md).
  if [ -z "${first_time:-}" ]; then
    first_time=$(median <"$work/seconds")
  else
    awk -v first="$first_time" '{ print $1 / first }' "$work/seconds" >"$work/against_first"
    print_goal "time / the shortest dir's, host dir of ${#dir} chars" "$work/against_first" 1.02
  fi
  rm -rf "$dir/out"*
done

# 3. The check against the conversion, both as the command runs them, held
# to the first CPU set: time and peak memory (GNU time's maximum resident
# set), each round the two one right after the other, which first taking
# turns; then the seconds of each. Twice: the generated script, and the same
# with "&amp;" in a tenth of its image names and a bare "&" in a hundred of
# its video names, whose values the check reads from the markup as well.
timed() { /usr/bin/time -o "$work/timed" -f "%e %M" taskset -c "${cpu_sets[0]}" "$@" >/dev/null 2>&1 || true; tail -1 "$work/timed"; }
if runs 3; then
  sed 's/\(p[0-9]*7\)\.jpg/\1 \&amp; b.jpg/; s/\(v[0-9]*001\)\.avi/\1 \& b.avi/' "$work/script.xml" >"$work/ampersands.xml"
  for script in script ampersands; do
    : >"$work/time" && : >"$work/memory" && : >"$work/check" && : >"$work/convert"
    for ((round = 0; round < rounds; ++round)); do
      if ((round % 2 == 0)); then
        check=$(timed "$bin/xmltoztpj" --check "$work/$script.xml")
        convert=$(timed "$bin/xmltoztpj" -q "$work/$script.xml" "$work/out.ztpj")
      else
        convert=$(timed "$bin/xmltoztpj" -q "$work/$script.xml" "$work/out.ztpj")
        check=$(timed "$bin/xmltoztpj" --check "$work/$script.xml")
      fi
      echo "${check% *}" >>"$work/check" && echo "${convert% *}" >>"$work/convert"
      awk -v a="${check% *}" -v b="${convert% *}" 'BEGIN { print a / b }' >>"$work/time"
      awk -v a="${check#* }" -v b="${convert#* }" 'BEGIN { print a / b }' >>"$work/memory"
    done
    of=$([ $script = script ] && echo "" || echo ", with &")
    print_goal "check / conversion, time, taskset -c ${cpu_sets[0]}$of" "$work/time" 1.5
    print_goal "check / conversion, peak memory$of" "$work/memory" 1.0
    print_figure "check, seconds$of" "$work/check"
    print_figure "conversion, seconds$of" "$work/convert"
  done
fi
