#!/usr/bin/env bash
# The run into a directory (xmltoztpj -o DIR) against the ways it replaces:
#   bash bench/batch_bench.sh XMLTOZTPJ [ROUNDS]
# 1. -j 1 over 2,000 small scripts against a shell loop running the command
#    once per script (goal: at least 2 times as fast);
# 2. -j N against -j 1, for N up to the machine's processors, over the
#    2,000 small scripts and over 120 scripts of 10,000 scenes, both with
#    --parse-threads 1 (a worker's own thread alone, the default above
#    -j 1): the speed-up per worker (goal: at least 0.8). Beside it, what
#    tells computing from waiting: the same
#    into a directory in memory (/dev/shm), where a project's flush to the
#    disk costs nothing, and the processor time the -j N run took against
#    the -j 1 run's (the same work: more means the workers got in each
#    other's way on the processors; less speed-up at the same processor
#    time means they waited, for the disk or for other programs).
# BATCH_BENCH_WORKERS="8 15" measures those -j N alone (by default 2, 4,
# 8... up to the processors, and the processors' count).
# Each figure is the median over ROUNDS (default 5) of the ratio of two runs
# made one right after the other, so that a change in the machine's load
# between rounds falls on both. The projects go to TMPDIR (default /tmp),
# each saved as every save is: flushed to the disk before it counts.
set -euo pipefail
command=$(realpath "${1:?usage: batch_bench.sh XMLTOZTPJ [ROUNDS]}")
[ -x /usr/bin/time ] || { echo "batch_bench.sh: needs GNU time (/usr/bin/time): apt-get install time" >&2; exit 2; }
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

# Sets out to the empty directory the next run writes into, below base.
# ext4 without a journal (this machine's disk) passes over every inode
# freed in the last 60 s (6 minutes while its table's block is unwritten)
# when it makes a file, reading each: runs of the 2,000 small scripts made
# one after another, each into the directory the last one's projects were
# removed from, spent up to 70 % of their time there (perf:
# recently_deleted under ext4_tmpfile), more the longer the series. So
# where keep is set (the small scripts onto the disk) each run gets a
# directory of its own, all removed at the end; the 120 projects of the big
# scripts are too few to matter and are removed after each run.
base=$work/out
keep=1
next_out() {
  if [ -n "$keep" ]; then
    out=$(mktemp -d "$base.XXXXXX")
  else
    rm -rf "$base" && mkdir "$base" && out=$base
  fi
}

# Seconds the command line takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  calc "$end - $start"
}

# "SECONDS PROCESSOR_SECONDS" of the command line (the elapsed time to the
# nanosecond; GNU time: the user and system time of it and its workers).
timed() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -o "$work/time" -f "%U %S" "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v elapsed="$(calc "$end - $start")" '{ print elapsed, $1 + $2 }' "$work/time"
}

# The value of an arithmetic expression.
calc() { awk "BEGIN { print $1 }"; }

shell_loop() {
  for script in "$work"/small/*.xml; do
    "$command" -q "$script" "$out/$(basename "$script" .xml).ztpj"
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
  next_out
  loop=$(seconds shell_loop)
  next_out
  batch=$(seconds "$command" -q -o "$out" -j 1 "$work"/small/*.xml)
  ratios+=("$(calc "$loop / $batch")")
done
print_goal "-j 1 against a shell loop, 2,000 small scripts (x)" \
  "$(printf '%s\n' "${ratios[@]}" | median)" 2

# The medians of -j N against -j 1 over the rounds, the scripts of set
# (small or medium) converted into directories below base, on the disk or
# not: "SPEED_UP_PER_WORKER PROCESSOR_TIME_RATIO".
scaling() {
  local n=$1 set=$2 onDisk=$4 one many speedups=() processor=()
  base=$3
  keep=""
  [ "$set" = small ] && [ -n "$onDisk" ] && keep=1
  for ((round = 0; round < rounds; round++)); do
    next_out
    one=$(timed "$command" -q --parse-threads 1 -o "$out" -j 1 "$work/$set"/*.xml)
    next_out
    many=$(timed "$command" -q --parse-threads 1 -o "$out" -j "$n" "$work/$set"/*.xml)
    speedups+=("$(calc "${one% *} / ${many% *} / $n")")
    processor+=("$(calc "${many#* } / ${one#* }")")
  done
  [ -n "$keep" ] || rm -rf "$base"
  echo "$(printf '%s\n' "${speedups[@]}" | median) $(printf '%s\n' "${processor[@]}" | median)"
}

memory=""
[ -d /dev/shm ] && [ -w /dev/shm ] && memory=$(mktemp -d /dev/shm/batchXXXX)
[ -z "$memory" ] || trap 'rm -rf "$work" "$memory"' EXIT
read -r -a workers <<<"${BATCH_BENCH_WORKERS:-}"
if [ "${#workers[@]}" -eq 0 ]; then
  for ((n = 2; n < processors; n *= 2)); do workers+=("$n"); done
  [ "$processors" -gt 1 ] && workers+=("$processors")
fi
for n in "${workers[@]}"; do
  echo "  -j $n (load average $(cut -d' ' -f1 /proc/loadavg)):"
  for set in small medium; do
    what="2,000 small scripts"
    [ "$set" = small ] || what="120 scripts of 10,000 scenes"
    read -r speedup processor <<<"$(scaling "$n" "$set" "$work/out" on-disk)"
    print_goal "-j $n against -j 1, $what (per worker)" "$speedup" 0.8
    printf '  %-62s%6.2f\n' "  processor time, -j $n against -j 1" "$processor"
    [ -n "$memory" ] || continue
    read -r speedup processor <<<"$(scaling "$n" "$set" "$memory/out" "")"
    printf '  %-62s%6.2f\n' "  the same into /dev/shm (no flush to the disk), per worker" "$speedup"
    printf '  %-62s%6.2f\n' "  processor time there, -j $n against -j 1" "$processor"
  done
done
