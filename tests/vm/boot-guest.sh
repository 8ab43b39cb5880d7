#!/bin/sh
# Boots a small QEMU guest on Debian's kernel, where the memory controller is
# on cgroup v2, and runs the memory check's cases there (guest-init.sh, as
# PID 1). Nothing is installed: the kernel package is downloaded and unpacked
# into WORK, which keeps it for the next run.
#
# Usage: boot-guest.sh WORK NAME=STATIC-PROGRAM...
#
# Exit status: 0 when every case passed, 1 when one failed or the guest did
# not finish, 77 (skipped, with the reason on standard output) where QEMU,
# a static busybox, cpio or the kernel package cannot be had.
# UNION_FIND_VM_ACCEL=tcg or kvm chooses the accelerator; by default KVM is
# tried where /dev/kvm can be opened, and TCG used if the guest does not
# boot under it within a few seconds. UNION_FIND_VM_CASES, a shell pattern
# without spaces, runs only the cases whose line in guest-init.sh's table
# matches it (a case's name and its arguments, such as
# '*watched*' or 'boundary*64'), to reproduce one of them quickly.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
work=$(cd "$1" && pwd)
shift
cd "$work"

skip() {
  echo "skipped: $*"
  exit 77
}

command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is missing (apt-get install qemu-system-x86)"
command -v cpio >/dev/null || skip "cpio is missing (apt-get install cpio)"
busybox=$(command -v busybox || true)
if [ -z "$busybox" ] || readelf -l "$busybox" 2>/dev/null | grep -q 'program interpreter'; then
  skip "a statically linked busybox is missing (apt-get install busybox-static)"
fi

# ---- The kernel: the package that linux-image-amd64 depends on ----

package=$(apt-cache depends linux-image-amd64 2>/dev/null |
  sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
[ -n "$package" ] || skip "apt knows no linux-image-amd64 (run apt-get update)"
kernel=$work/$package
if [ ! -d "$kernel/boot" ]; then
  rm -rf "$kernel" ./*.deb
  apt-get download "$package" >download.log 2>&1 || skip "apt-get download $package failed: $(tail -n 1 download.log)"
  mkdir "$kernel.partial"
  dpkg-deb -x ./"$package"_*.deb "$kernel.partial"
  rm ./"$package"_*.deb
  mv "$kernel.partial" "$kernel"
fi
vmlinuz=$(echo "$kernel"/boot/vmlinuz-*)
[ -f "$vmlinuz" ] || skip "the package $package holds no kernel image"

# ---- The initramfs: busybox, the programs, the modules for ext4 on a loop device ----

image=$work/initramfs
rm -rf "$image"
mkdir -p "$image/bin" "$image/dev" "$image/proc" "$image/sys" "$image/tmp" "$image/modules"
cp "$busybox" "$image/bin/busybox"
cp "$here/guest-init.sh" "$image/init"
chmod +x "$image/init"
: >"$image/programs"
for program in "$@"; do
  cp "${program#*=}" "$image/bin/${program%%=*}"
  echo "${program%%=*}" >>"$image/programs"
done

# Each module goes after those it depends on (its .modinfo's "depends=");
# crc32c_generic provides the checksums that ext4 asks for only as a soft
# dependency.
modules=$(echo "$kernel"/lib/modules/*/kernel)
add_module() {
  local file dependency
  grep -qx "$1" "$image/modules/order" 2>/dev/null && return
  file=$(find "$modules" -name "$(echo "$1" | sed 's/[-_]/[-_]/g').ko" | head -n 1)
  [ -n "$file" ] || { echo "no module $1 in $package" >&2 && exit 1; }
  for dependency in $(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr ',' ' '); do
    add_module "$dependency"
  done
  cp "$file" "$image/modules/$1.ko"
  echo "$1" >>"$image/modules/order"
}
for module in crc32c_generic loop ext4; do
  add_module $module
done
(cd "$image" && find . | cpio -o -H newc --quiet) >initramfs.cpio

# ---- The guest: bounded on both sides ----

# Runs the guest with accelerator $1 in the background, its console in
# console.log, stopped after $2 seconds at most.
start_guest() {
  : >console.log
  timeout "$2" qemu-system-x86_64 -accel "$1" -m 2048 -smp 1 -nodefaults -no-reboot \
    -display none -serial file:console.log -kernel "$vmlinuz" -initrd initramfs.cpio \
    -append "console=ttyS0 panic=-1 quiet cases=${UNION_FIND_VM_CASES:-*}" 2>qemu.log &
  guest=$!
}
# Stopped with the test (a timeout, ^C), the script stops its guest too.
trap 'kill ${guest:-} 2>/dev/null; exit 1' HUP INT TERM

accel=${UNION_FIND_VM_ACCEL:-}
if [ -z "$accel" ]; then
  accel=tcg
  # KVM can hang at boot where virtualisation is nested: a guest that has
  # not started its init within 10 seconds is stopped and booted under TCG.
  if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
    start_guest kvm 900
    waited=0
    while [ $waited -lt 10 ] && ! grep -q '^vm: booted' console.log && kill -0 $guest 2>/dev/null; do
      sleep 1
      waited=$((waited + 1))
    done
    if grep -q '^vm: booted' console.log; then
      accel=kvm
    else
      kill $guest 2>/dev/null || true
      wait $guest || true
    fi
  fi
fi
started=$(date +%s)
if [ "$accel" != kvm ] || [ -z "${guest:-}" ]; then
  start_guest "$accel" 900
fi
status=0
wait "$guest" || status=$?
seconds=$(($(date +%s) - started))

grep '^vm: ' console.log | sed 's/^vm: //' || true
echo "($accel, $seconds s, kernel package $package)"
if [ $status = 124 ]; then
  echo "the guest did not power off within 900 seconds; the end of its console:"
  tail -n 20 console.log qemu.log
  exit 1
fi
if ! grep -q '^vm: end [0-9]* 0' console.log; then
  grep -q '^vm: end' console.log || {
    echo "the guest stopped before its cases ended (status $status); the end of its console:"
    tail -n 20 console.log qemu.log
  }
  exit 1
fi
