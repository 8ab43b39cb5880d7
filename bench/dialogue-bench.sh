#!/usr/bin/env bash
# Times union-find against the dialogue's floor (dialogue-floor, in C) and
# against the minimal writer on the same scripted dialogue: a random
# spanning merge order over N nodes, output to /dev/null. Prints the median
# CPU time (user + system) of each, and each ratio of two as the median of
# the ratios of each round, which a change in the machine's load between
# rounds moves less than it moves the times, with the range of those ratios.
#
# Usage: bench/dialogue-bench.sh [BUILD_DIR] [N] [ROUNDS]
#   BUILD_DIR must be configured with -DUNION_FIND_BENCHMARKS=ON and built.
#   To pin the programs to two cores: taskset -c 2,3 bench/dialogue-bench.sh ...
set -euo pipefail

build=${1:-build}
nodes=${2:-3000}
rounds=${3:-11}
runs_per_round=5
names=(union-find dialogue-floor minimal-writer)
programs=("$build/union-find" "$build/bench/dialogue-floor" "$build/bench/minimal-writer")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
script=$scratch/script
"$build/bench/spanning-order" "$nodes" 1 >"$script"

# A ratio means something only if both write the very same bytes.
"${programs[0]}" <"$script" >"$scratch/expected"
for ((p = 1; p < ${#programs[@]}; ++p)); do
  if ! "${programs[p]}" <"$script" | cmp -s "$scratch/expected" -; then
    echo "dialogue-bench: ${names[p]} does not write what union-find writes" >&2
    exit 1
  fi
done
rm "$scratch/expected"

# CPU seconds of one round: runs_per_round runs of the given program.
TIMEFORMAT='%3U %3S'
cpu_of_round() {
  local times
  times=$( { time (for ((i = 0; i < runs_per_round; ++i)); do "$1" <"$script" >/dev/null; done); } 2>&1)
  awk '{ printf "%.3f\n", $1 + $2 }' <<<"$times"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# times[p * rounds + r]: program p's CPU seconds in round r. The programs
# take turns, so that a change in the machine's load falls on all of them.
times=()
for ((r = 0; r < rounds; ++r)); do
  for ((p = 0; p < ${#programs[@]}; ++p)); do
    times[p * rounds + r]=$(cpu_of_round "${programs[p]}")
  done
done

# Program a's time divided by program b's in each round.
ratios() {
  local a=$1 b=$2
  for ((r = 0; r < rounds; ++r)); do
    awk -v x="${times[a * rounds + r]}" -v y="${times[b * rounds + r]}" 'BEGIN { print x / y }'
  done
}

echo "dialogue over $nodes nodes, $rounds rounds of $runs_per_round runs each, medians"
for ((p = 0; p < ${#programs[@]}; ++p)); do
  cpu=$(for ((r = 0; r < rounds; ++r)); do echo "${times[p * rounds + r]}"; done | median)
  awk -v name="${names[p]}" -v t="$cpu" -v k="$runs_per_round" \
    'BEGIN { printf "  %-32s %7.1f ms CPU a run\n", name, 1000 * t / k }'
done
# Above 1 the first is the slower. The median of the rounds' ratios, and
# their range.
for pair in "0 1" "0 2" "2 1"; do
  read -r a b <<<"$pair"
  awk -v label="${names[a]} / ${names[b]}" -v q="$(ratios "$a" "$b" | median)" \
    -v range="$(ratios "$a" "$b" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 }
      END { printf "%.2f-%.2f", lo, hi }')" \
    'BEGIN { printf "  %-32s %7.2f   (rounds from %s)\n", label, q, range }'
done
