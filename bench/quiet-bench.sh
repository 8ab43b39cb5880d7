#!/usr/bin/env bash
# Times union-find-explore --quiet against its floor (quiet-floor, which
# reads the same text and merges the same pairs with nothing else to do),
# on data sets made here: N nodes with 2N random pairs, and a chain of N
# nodes given in order. Both must report the same figures (groups, finds,
# links followed, redundant pairs, the class's counters); the words of the
# summary are not compared, only its numbers. Prints, for each data set,
# the median CPU time (user + system) and the peak memory of each, and the
# ratio explorer / floor of each: for CPU time the median of the ratios of
# the runs, each explorer run against the floor's run after it, with their
# range; for memory the ratio of the medians.
#
# Usage: bench/quiet-bench.sh [BUILD_DIR] [N] [RUNS]
#   BUILD_DIR must be configured with -DUNION_FIND_BENCHMARKS=ON and built;
#   GNU time (/usr/bin/time, Debian package time) measures each run.
set -euo pipefail

build=${1:-build}
nodes=${2:-1000000}
runs=${3:-5}
explorer=$build/explore/union-find-explore
floor=$build/bench/quiet-floor

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

awk -v n="$nodes" 'BEGIN { srand(20261221); print n
  for (i = 0; i < 2 * n; ++i) printf "%d %d\n", int(rand() * n), int(rand() * n) }' >"$scratch/random.txt"
awk -v n="$nodes" 'BEGIN { print n; for (i = 0; i + 1 < n; ++i) printf "%d %d\n", i, i + 1 }' \
  >"$scratch/chain.txt"

# The figures of a summary, one a line, without its words: the groups (each
# listed group's root and size, not its members, which the floor does not
# list), the tallest tree, finds, links, redundant pairs and the counters.
figures() {
  sed -E 's/^(group of root [0-9]+, size [0-9]+):.*/\1/' "$1" |
    grep -Eo '[0-9]+(\.[0-9]+)?'
}

# CPU seconds and peak KiB of one run, as "seconds kib". The CPU time is
# bash's, to the millisecond (GNU time's is to the hundredth of a second,
# a twentieth of a run at 10^6 nodes); GNU time gives the peak.
measure() {
  local input=$1 cpu
  shift
  cpu=$( { TIMEFORMAT='%3U %3S'; time /usr/bin/time -f '%M' -o "$scratch/time" "$@" \
    <"$input" >"$scratch/out" 2>"$scratch/err"; } 2>&1)
  awk -v cpu="$cpu" '{ split(cpu, t, " "); printf "%.3f %d\n", t[1] + t[2], $1 }' "$scratch/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for set in random chain; do
  input=$scratch/$set.txt
  "$explorer" --quiet <"$input" >"$scratch/explorer.out"
  "$floor" <"$input" >"$scratch/floor.out"
  if ! cmp -s <(figures "$scratch/explorer.out") <(figures "$scratch/floor.out"); then
    echo "quiet-bench: the explorer and the floor disagree on $set:" >&2
    diff "$scratch/explorer.out" "$scratch/floor.out" >&2 || true
    exit 1
  fi
  explorer_cpu=() explorer_kib=() floor_cpu=() floor_kib=()
  # Alternated, so that a change in the machine's load falls on both.
  for ((r = 0; r < runs; ++r)); do
    read -r cpu kib < <(measure "$input" "$explorer" --quiet)
    explorer_cpu+=("$cpu") explorer_kib+=("$kib")
    read -r cpu kib < <(measure "$input" "$floor")
    floor_cpu+=("$cpu") floor_kib+=("$kib")
  done
  # Each run's ratio, explorer / floor, of two runs made one after the other.
  ratio=$(for ((r = 0; r < runs; ++r)); do
    awk -v e="${explorer_cpu[r]}" -v f="${floor_cpu[r]}" 'BEGIN { print e / f }'
  done | median)
  spread=$(for ((r = 0; r < runs; ++r)); do
    awk -v e="${explorer_cpu[r]}" -v f="${floor_cpu[r]}" 'BEGIN { print e / f }'
  done | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')
  e=$(printf '%s\n' "${explorer_cpu[@]}" | median)
  f=$(printf '%s\n' "${floor_cpu[@]}" | median)
  em=$(printf '%s\n' "${explorer_kib[@]}" | median)
  fm=$(printf '%s\n' "${floor_kib[@]}" | median)
  awk -v s="$set" -v n="$nodes" -v r="$runs" -v e="$e" -v f="$f" -v em="$em" -v fm="$fm" \
    -v q="$ratio" -v spread="$spread" 'BEGIN {
    printf "%s, %d nodes, median of %d runs\n", s, n, r
    printf "  union-find-explore --quiet  %8.3f s CPU  %8.1f MiB peak\n", e, em / 1024
    printf "  quiet-floor                 %8.3f s CPU  %8.1f MiB peak\n", f, fm / 1024
    printf "  explorer / floor            %8.2f        %8.2f   (CPU: median of the runs\47 ratios, %s)\n", q, em / fm, spread
  }'
done
