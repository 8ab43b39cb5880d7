#!/bin/busybox sh
# PID 1 of the test guest: a kernel with cgroup v2 and nothing else. It
# mounts the kernel's file systems and the unified cgroup hierarchy, runs the
# memory check's cases on the programs in /bin, writes one line per result on
# the console, and powers the machine off. Lines for the host start "vm: ":
#
#   vm: booted KERNEL-RELEASE
#   vm: ok CASE
#   vm: FAILED CASE: WHY
#   vm: boundary PROGRAM LIMIT-MIB LAST-ACCEPTED FIRST-REFUSED PERCENT RUNS KILLED
#   vm: end PASSED FAILED
#
# Every run of a program is "COUNT\n" on standard input (one listing, then
# the end of input) inside a cgroup made for that run, or for the case where
# a case first fills the cgroup.

/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
mount -t cgroup2 cgroup2 /sys/fs/cgroup
echo +memory >/sys/fs/cgroup/cgroup.subtree_control
echo "vm: booted $(uname -r)"

top=/sys/fs/cgroup/cases
mkdir $top
echo +memory >$top/cgroup.subtree_control
runs=0
passed=0
failed=0
mib=1048576

ok() {
  passed=$((passed + 1))
  echo "vm: ok $*"
}
fail() {
  failed=$((failed + 1))
  echo "vm: FAILED $*"
}

# ---- Cgroups, one for each run ----

# Makes a fresh cgroup in which the limit of LIMIT bytes applies as LAYOUT
# says, and sets $leaf (where the program runs) and $made (what to remove):
#   max       memory.max on the program's own cgroup
#   ancestor  memory.max on its parent only
#   high      memory.high on its own cgroup, and no memory.max
#   ..b       memory.max on its own cgroup, which is named "..b"
make_cgroup() {
  runs=$((runs + 1))
  made=$top/run$runs
  mkdir $made
  case $1 in
  max) leaf=$made && echo $2 >$leaf/memory.max ;;
  high) leaf=$made && echo $2 >$leaf/memory.high ;;
  ancestor)
    echo $2 >$made/memory.max
    echo +memory >$made/cgroup.subtree_control
    leaf=$made/leaf && mkdir $leaf
    ;;
  ..b)
    echo +memory >$made/cgroup.subtree_control
    leaf=$made/..b && mkdir $leaf && echo $2 >$leaf/memory.max
    ;;
  esac
}

remove_cgroup() {
  [ "$leaf" = "$made" ] || rmdir "$leaf"
  rmdir "$made"
}

# Runs PROGRAM on COUNT inside the cgroup $leaf, its output to OUT (default
# /dev/null), its errors to /tmp/err, and sets $outcome: runs, refused,
# killed (by the kernel's OOM killer), hung (stopped after a bounded wait:
# above memory.high the kernel throttles instead of killing) or
# "status N: MESSAGE" for anything else, and $status. A run that completes
# ends with status 0, or 1 because the input ended before one group remained.
run_in() {
  local program=$1 count=$2 out=${3:-/dev/null} kills
  # The cgroup's count of OOM kills, before the run: a cgroup can hold several.
  kills=$(sed -n 's/^oom_kill //p' $leaf/memory.events)
  echo $count >/tmp/in
  timeout $((20 + count / 1000000)) sh -c 'echo 0 >"$1/cgroup.procs" && exec /bin/"$2"' \
    - "$leaf" "$program" </tmp/in >"$out" 2>/tmp/err
  status=$?
  if [ "$(sed -n 's/^oom_kill //p' $leaf/memory.events)" != "$kills" ] || [ $status = 137 ]; then
    outcome=killed
  elif [ $status = 143 ]; then
    outcome=hung
  elif [ $status = 1 ] && grep -q "^$program: cannot allocate storage" /tmp/err; then
    outcome=refused
  elif [ $status = 0 ] || { [ $status = 1 ] && grep -q "^$program: input ended" /tmp/err; }; then
    outcome=runs
  else
    outcome="status $status: $(head -n 1 /tmp/err)"
  fi
}

# Runs PROGRAM on COUNT in a fresh cgroup under LIMIT bytes laid out as LAYOUT.
try() {
  make_cgroup $3 $4
  run_in $1 $2
  remove_cgroup
}

# From the refusal message of the last run: what it said was needed, and
# what was available, as "NEEDED AVAILABLE".
figures() {
  sed -n 's/.*(\([0-9]*\) bytes needed, \([0-9]*\) available)$/\1 \2/p' /tmp/err
}

# Sets $guess to the largest count that the program's check lets through in
# a fresh cgroup (LAYOUT, LIMIT), $available to the room it sees there, and
# $per_node to the whole bytes it counts for each node. Two counts far
# beyond any limit here are refused at once, and the message of each says
# what it needs; the need grows linearly with the count.
predict() {
  local program=$1 layout=$2 limit=$3 low=300000000 high=600000000 need1 need2
  try $program $low $layout $limit
  set -- $(figures)
  need1=$1 available=$2
  try $program $high $layout $limit
  set -- $(figures)
  need2=$1
  if [ -z "$need1" ] || [ -z "$need2" ] || [ "$need2" -le "$need1" ]; then
    guess=
    return
  fi
  guess=$((low - ((need1 - available) * (high - low) + need2 - need1 - 1) / (need2 - need1)))
  per_node=$(((need2 - need1) / (high - low)))
}

# ---- The cases ----

# Records the outcome of a run of COUNT within a boundary search: anything
# but runs or refused is a fault, and a kill is counted.
note() {
  [ "$outcome" = runs ] || [ "$outcome" = refused ] || bad="$bad; count $1: $outcome"
  [ "$outcome" != killed ] || killed=$((killed + 1))
}

# The refusal boundary of PROGRAM under a limit of MIB mebibytes laid out as
# LAYOUT: the check must see no more room than the limit, and the boundary is
# found to 0.05 %, with nothing killed. With FLOOR (a percentage), the
# nodes at the boundary, at the whole bytes a node that the program counts,
# must fill at least that much of the limit, and every count from 1 % to
# 0.1 % below the boundary must run.
boundary() {
  local program=$1 layout=$2 floor=$4 name="$1 under $2 $3 MiB"
  local limit=$(($3 * mib)) killed=0 bad="" lo hi mid widen moves=0 ran=0 count percent
  predict $program $layout $limit
  if [ -z "$guess" ]; then
    fail "$name: a count far beyond the limit was not refused with figures: $(head -n 1 /tmp/err)"
    return
  fi
  if [ "$available" -gt "$limit" ]; then
    fail "$name: the check sees $available bytes available under a limit of $limit"
    return
  fi
  # A bracket of 0.05 % about the prediction, moved (a few times at most,
  # each time further) until its low end is accepted and its high end refused.
  lo=$((guess - guess / 4000))
  hi=$((guess + guess / 4000 + 1))
  widen=$((guess / 500 + 1))
  while try $program $lo $layout $limit; note $lo; [ "$outcome" = refused ] && [ $moves -lt 4 ]; do
    hi=$lo lo=$((lo > widen ? lo - widen : 0)) widen=$((widen * 4)) moves=$((moves + 1))
  done
  while try $program $hi $layout $limit; note $hi; [ "$outcome" != refused ] && [ $moves -lt 4 ]; do
    lo=$hi hi=$((hi + widen)) widen=$((widen * 4)) moves=$((moves + 1))
  done
  if [ $moves -ge 4 ]; then
    fail "$name: no refusal boundary near the predicted $guess nodes$bad"
    return
  fi
  while [ $((hi - lo)) -gt $((hi / 2000)) ]; do
    mid=$((lo + (hi - lo) / 2))
    try $program $mid $layout $limit
    note $mid
    if [ "$outcome" = refused ]; then hi=$mid; else lo=$mid; fi
  done
  percent=$(awk -v n=$lo -v b=$per_node -v l=$limit 'BEGIN { printf "%.2f", 100 * n * b / l }')
  if [ -n "$floor" ]; then
    for permille in 10 9 8 7 6 5 4 3 2 1; do
      count=$((lo - lo * permille / 1000))
      try $program $count $layout $limit
      note $count
      [ "$outcome" != runs ] || ran=$((ran + 1))
    done
    echo "vm: boundary $program $3 $lo $hi $percent $ran/10 $killed"
    awk -v p=$percent -v f=$floor 'BEGIN { exit !(p >= f) }' ||
      bad="$bad; the boundary is $percent % of the limit, below $floor %"
  fi
  if [ -n "$bad" ]; then
    fail "$name: boundary between $lo and $hi nodes$bad"
  else
    ok "$name: accepts $lo nodes, refuses $hi ($per_node bytes a node: $percent % of the limit)"
  fi
}

# Shared memory that a process in the cgroup wrote (a file on tmpfs) stays
# charged to the cgroup and cannot be reclaimed without swap: it is room
# used. Half the limit is filled; a count that fits the limit but not what
# is left is refused, and one that fits what is left runs.
shared_memory() {
  local program=$1 limit=$(($2 * mib)) name="$1 beside shared memory in $2 MiB" used big
  predict $program max $limit
  if [ -z "$guess" ]; then
    fail "$name: a count far beyond the limit was not refused with figures: $(head -n 1 /tmp/err)"
    return
  fi
  mkdir -p /dev/shm && mount -t tmpfs -o size=$(($2 * 2))m tmpfs /dev/shm
  make_cgroup max $limit
  sh -c 'echo 0 >"$1/cgroup.procs" && dd if=/dev/zero of=/dev/shm/fill bs=1M count=$2 2>/dev/null' \
    - "$leaf" $(($2 / 2))
  used=$(sed -n 's/^shmem //p' $leaf/memory.stat)
  run_in $program $((limit * 3 / 4 / per_node))
  big=$outcome
  run_in $program $((limit * 2 / 5 / per_node))
  rm /dev/shm/fill
  umount /dev/shm
  remove_cgroup
  if [ "$used" -lt $((limit / 2)) ]; then
    fail "$name: only $used bytes of shared memory were charged to the cgroup"
  elif [ "$big" != refused ] || [ "$outcome" != runs ]; then
    fail "$name: 3/4 of the limit in nodes: $big (expected refused)," \
      "2/5 of it: $outcome (expected runs)"
  else
    ok "$name: $used bytes of it are counted as used"
  fi
}

# File cache that a process in the cgroup read is reclaimed by the kernel
# before it kills: it must not be held against a count. A file of 200 MiB on
# ext4 (a loop device backed by a file in memory) is read three times inside
# the cgroup, so that most of its pages are active, then COUNT nodes run.
file_cache() {
  local program=$1 limit=$(($2 * mib)) count=$3 name="$1 after reading a file in $2 MiB" cache
  for module in $(cat /modules/order); do
    insmod /modules/$module.ko || { fail "$name: module $module does not load" && return; }
  done
  truncate -s 320M /tmp/disk
  losetup /dev/loop0 /tmp/disk && mke2fs -q /dev/loop0 && mkdir -p /mnt &&
    mount -t ext4 /dev/loop0 /mnt || { fail "$name: no ext4 file system on a loop device" && return; }
  dd if=/dev/zero of=/mnt/file bs=1M count=200 2>/dev/null && sync
  echo 3 >/proc/sys/vm/drop_caches
  make_cgroup max $limit
  sh -c 'echo 0 >"$1/cgroup.procs" && for i in 1 2 3; do cat /mnt/file >/dev/null; done' - "$leaf"
  cache=$(($(sed -n 's/^active_file //p' $leaf/memory.stat) / mib))
  cache=$cache/$(($(sed -n 's/^inactive_file //p' $leaf/memory.stat) / mib))
  run_in $program $count
  remove_cgroup
  umount /mnt
  losetup -d /dev/loop0
  rm /tmp/disk
  if [ $(($(echo $cache | tr / +))) -lt 150 ]; then
    fail "$name: only $cache MiB of active/inactive file cache were charged to the cgroup"
  elif [ "$outcome" = runs ]; then
    ok "$name: $count nodes run beside $cache MiB of active/inactive file cache"
  else
    fail "$name: $count nodes beside $cache MiB of active/inactive file cache: $outcome"
  fi
}

# Counts of 0 and 1 build nothing that needs memory to speak of: in a cgroup
# filled with shared memory until the check sees less room than any larger
# count needs, but more than the program takes to run, each must still go
# exactly as it does with room to spare (standard output and error, status 0).
zero_and_one() {
  local program=$1 limit=$(($2 * mib)) name="$1 with 0 and 1 nodes in a nearly full $2 MiB"
  local peak=0 count available bad=""
  for count in 0 1; do
    make_cgroup max max
    run_in $program $count /tmp/out.$count
    mv /tmp/err /tmp/err.$count
    [ $status = 0 ] || bad="$bad; $count nodes with room to spare: $outcome"
    peak=$(($(cat $leaf/memory.peak) > peak ? $(cat $leaf/memory.peak) : peak))
    remove_cgroup
  done
  # Filled in two steps: most of it, then what leaves the program what it
  # took with room to spare and a quarter of a mebibyte more.
  mkdir -p /dev/shm && mount -t tmpfs -o size=$(($2 * 2))m tmpfs /dev/shm
  make_cgroup max $limit
  fill() {
    sh -c 'echo 0 >"$1/cgroup.procs" && dd if=/dev/zero bs=4k count=$2 2>/dev/null' \
      - "$leaf" $(($1 / 4096)) >>/dev/shm/fill
  }
  fill $((limit - 4 * mib))
  fill $((limit - $(cat $leaf/memory.current) - peak - mib / 4))
  run_in $program 2147483647
  available=$(figures)
  available=${available#* }
  for count in 0 1; do
    run_in $program $count /tmp/out
    [ $status = 0 ] && cmp -s /tmp/out /tmp/out.$count && cmp -s /tmp/err /tmp/err.$count ||
      bad="$bad; $count nodes: $outcome, $(head -c 200 /tmp/err | tr '\n' ' ')"
  done
  rm /dev/shm/fill
  umount /dev/shm
  remove_cgroup
  if [ -z "$available" ] || [ "$available" -ge $mib ] || [ "$available" -le $peak ]; then
    fail "$name: the check saw '$available' bytes available, not between the $peak bytes" \
      "the program took with room to spare and 1 MiB"
  elif [ -n "$bad" ]; then
    fail "$name: with $available bytes available (with room to spare they took $peak)$bad"
  else
    ok "$name: both run as with room to spare (where they took $peak bytes), with $available" \
      "bytes available"
  fi
}

# What the kernel tells of the cgroup DIR, for a run in it that failed: its
# memory.events, the most it was charged (memory.peak), what memory.stat
# puts that charge down to, and the program's standard error, as lines for
# the host.
memory_report() {
  echo "vm:   memory.events: $(tr '\n' ' ' <$1/memory.events)"
  echo "vm:   memory.max $(cat $1/memory.max), memory.peak $(cat $1/memory.peak 2>/dev/null)," \
    "memory.current $(cat $1/memory.current)"
  echo "vm:   memory.stat: $(grep -E '^(anon|file|kernel|kernel_stack|pagetables|percpu|sock|shmem|slab|file_mapped|active_file|inactive_file) ' \
    $1/memory.stat | tr '\n' ' ')"
  echo "vm:   standard error: $(head -c 400 /tmp/err | tr '\n' ' ')"
}

# Input far longer than union-find-explore's log of operations can hold in
# MIB mebibytes laid out as LAYOUT, of KIND: "pairs" (a plain pair a line,
# --quiet), "finds" (a command a line, --quiet) or "watched pairs" (every
# step drawn, to /dev/null), each ending with compare. The log is asked for
# before it grows: it stops, and the run goes on to its summary with status
# 0 and nothing on standard error, compare saying how much it replays. Never
# a kill; under memory.high never a crawl (the run is stopped after 60
# seconds, where it takes a few), nor a charge above it (memory.peak). A
# watched run, which draws every step and meets no memory.high, is given
# 240 seconds: on an emulated guest beside other work it has taken more
# than 60.
long_stream() {
  local layout=$1 limit=$(($2 * mib)) kind=$3 name="union-find-explore, $3 beyond the log, $1 $2 MiB"
  local kills out=/tmp/out total=4000000 lines=4000000 argument=--quiet report seconds=60
  make_cgroup $layout $limit
  kills=$(sed -n 's/^oom_kill //p' $made/memory.events)
  case $kind in
  finds) total=2500001 ;;
  "watched pairs") out=/dev/null argument=--color=never lines=2000000 seconds=240 ;;
  esac
  {
    if [ "$kind" = finds ]; then
      echo 2 && echo 0 1 && yes "find 1" | head -n 2500000
    else
      echo 2 && yes "0 1" | head -n $lines
    fi
    echo compare
  } | timeout $seconds sh -c 'echo 0 >"$1/cgroup.procs" && exec /bin/union-find-explore "$2"' \
    - "$leaf" "$argument" >$out 2>/tmp/err
  status=$?
  if [ "$(sed -n 's/^oom_kill //p' $made/memory.events)" != "$kills" ] || [ $status = 137 ]; then
    outcome=killed
  elif [ $status = 143 ]; then
    outcome="not done after $seconds s"
  elif [ $status != 0 ] || [ -s /tmp/err ]; then
    outcome="status $status: $(head -n 1 /tmp/err)"
  elif [ $out = /tmp/out ] &&
    ! grep -q "^compare: the log holds only the first [0-9]* of $total operations" /tmp/out; then
    outcome="compare did not say the log stopped: $(grep '^compare' /tmp/out | head -n 2 | tr '\n' ' ')"
  elif [ $layout = high ] && [ "$(cat $leaf/memory.peak)" -gt $limit ]; then
    outcome="charged above memory.high: a peak of $(cat $leaf/memory.peak) bytes"
  else
    outcome=runs
  fi
  [ "$outcome" = runs ] || report=$(memory_report $leaf)
  remove_cgroup
  if [ "$outcome" = runs ] && [ $out = /dev/null ]; then
    ok "$name: summary reached"
  elif [ "$outcome" = runs ]; then
    ok "$name: $(grep -o '^compare: the log holds only the first [0-9]*' $out |
      sed 's/.* //') operations logged, summary reached"
  else
    fail "$name: $outcome"
    echo "$report"
  fi
}

# A line of 1.5 million pairs (6,000,000 bytes) under MIB mebibytes laid
# out as LAYOUT, then a pair on a line of its own, --quiet: the line's
# numbers are asked for before they grow, so the line is rejected with its
# length and the memory, nothing of it merged, and the run goes on to its
# summary with status 2. Never a kill.
long_line() {
  local layout=$1 limit=$(($2 * mib)) name="union-find-explore, a line of 1.5 million pairs, $1 $2 MiB"
  local kills
  make_cgroup $layout $limit
  kills=$(sed -n 's/^oom_kill //p' $made/memory.events)
  {
    echo 3 && yes "0 1" | head -n 1500000 | tr '\n' ' ' && echo && echo 1 2
  } | timeout 60 sh -c 'echo 0 >"$1/cgroup.procs" && exec /bin/union-find-explore --quiet' \
    - "$leaf" >/tmp/out 2>/tmp/err
  status=$?
  if [ "$(sed -n 's/^oom_kill //p' $made/memory.events)" != "$kills" ] || [ $status = 137 ]; then
    outcome=killed
  elif [ $status != 2 ]; then
    outcome="status $status: $(head -n 1 /tmp/err)"
  elif ! grep -qx 'union-find-explore: cannot hold a line of 6000000 bytes ([0-9]* bytes needed, [0-9]* available)' /tmp/err ||
    [ "$(wc -l </tmp/err)" != 1 ]; then
    outcome="not the one message expected: $(head -n 2 /tmp/err | tr '\n' ' ')"
  elif [ "$(head -n 2 /tmp/out | tr '\n' ' ')" != "summary: 2 groups of 3 nodes group of root 1, size 2: 1 2 " ]; then
    outcome="merged some of it: $(head -n 2 /tmp/out | tr '\n' ' ')"
  else
    outcome=rejected
  fi
  remove_cgroup
  if [ "$outcome" = rejected ]; then
    ok "$name: rejected whole, summary reached"
  else
    fail "$name: $outcome"
  fi
}

# ---- The table of cases ----

# Runs the case "$@" where its line matches the shell pattern that the
# kernel's command line gives as cases= (boot-guest.sh's
# UNION_FIND_VM_CASES), every case where it gives none.
selected=$(sed -n 's/^\(.* \)*cases=\([^ ]*\).*/\2/p' /proc/cmdline)
run() {
  case "$*" in
  ${selected:-*}) "$@" ;;
  esac
}

# Every program in /programs meets the check's cases at a small limit; the
# boundaries at 256 MiB and 1 GiB, with the floor the documents give, and the
# file cache are the union-find program's.
for program in $(cat /programs); do
  run boundary $program max 64
  run boundary $program ancestor 64
  run boundary $program high 64
  run boundary $program ..b 64
  run shared_memory $program 64
  run zero_and_one $program 64
done
run boundary union-find max 256 98.5
run boundary union-find max 1024 98.5
run file_cache union-find 256 25000000
for layout in max ancestor high; do
  run long_stream $layout 16 pairs
done
run long_stream max 16 finds
run long_stream high 16 finds
run long_stream max 16 "watched pairs"
run long_line max 16
run long_line high 16

echo "vm: end $passed $failed"
poweroff -f
