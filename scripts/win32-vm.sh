#!/usr/bin/env bash
# A small Debian 12 virtual machine that runs the 32-bit Windows programs
# under wine32: this machine's kernel cannot start Wine's 32-bit loader, a
# stock Debian kernel in qemu-system-x86_64 can. Made from Debian packages
# only (debootstrap) and kept in build/win32-vm.
#   scripts/win32-vm.sh can-build      says why the guest cannot be made or run here (exit 3), else exit 0
#   scripts/win32-vm.sh build          makes the guest unless the kept one is current
#   scripts/win32-vm.sh run DIR SCRIPT boots the guest with DIR shared at /share, runs
#                                      "sh /share/SCRIPT" as root there and powers off;
#                                      exits with SCRIPT's status (its output is DIR/guest.log)
# Environment: QUILL_VM_MIRROR (the Debian mirror), QUILL_VM_DIR (where the
# guest is kept), QUILL_VM_TIMEOUT (seconds a run may take, default 2400).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
vm_dir=${QUILL_VM_DIR:-$here/build/win32-vm}
# The mirror the host's apt uses, else Debian's own.
default_mirror() {
  local uri
  uri=$(grep -hoE '^(URIs:|deb)[[:space:]]+[^[:space:]]*(https?://[^[:space:]]+/debian)/?([[:space:]]|$)' \
          /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
        grep -oE 'https?://[^[:space:]]+/debian' | head -1 || true)
  echo "${uri:-http://deb.debian.org/debian}"
}
mirror=${QUILL_VM_MIRROR:-$(default_mirror)}

# What the guest holds; a change here makes the next build start afresh.
GUEST_PACKAGES=(linux-image-amd64 wine wine32:i386 xvfb xdotool x11-apps locales kmod)
# The guest's first process: mounts what programs need and the share, runs
# the script the kernel's command line names (quill_run=) and powers off.
GUEST_INIT=$(cat <<'INIT'
#!/bin/sh
PATH=/usr/sbin:/usr/bin:/sbin:/bin
# The initial RAM disk hands over /sys and /dev mounted; not always /proc.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sys /sys
mountpoint -q /dev || mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
hostname quill-vm
ip link set lo up 2>/dev/null || ifconfig lo up 2>/dev/null || true
modprobe 9pnet_virtio
mkdir -p /share
# cache=loose: programs started from the share otherwise fault at start.
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose share /share
export HOME=/root LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 TERM=dumb
cd /share
sh "/share/$quill_run" >/share/guest.log 2>&1
echo $? >/share/guest.status
sync
umount /share
echo o >/proc/sysrq-trigger
sleep 60
INIT
)
# Room for the Wine prefix (600 MB) and the tests' exercises (150 MB each).
GUEST_FREE_MB=3072
GUEST_VERSION="1 ${GUEST_PACKAGES[*]} $GUEST_FREE_MB $(md5sum <<<"$GUEST_INIT" | cut -c1-12)"

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

why_not() { echo "the 32-bit Windows guest cannot be made here: $*"; exit 3; }

can_build() {
  command -v qemu-system-x86_64 >/dev/null || why_not "no qemu-system-x86_64 (package qemu-system-x86)"
  command -v debootstrap >/dev/null || [[ -x /usr/sbin/debootstrap ]] || why_not "no debootstrap"
  command -v mkfs.ext4 >/dev/null || [[ -x /sbin/mkfs.ext4 ]] || why_not "no mkfs.ext4 (package e2fsprogs)"
  if [[ -n "$SUDO" ]] && ! sudo -n true 2>/dev/null; then why_not "debootstrap needs root, and sudo asks for a password"; fi
  if ! guest_current; then
    wget -q -T 20 -t 1 -O /dev/null "$mirror/dists/bookworm/Release" ||
      why_not "the package mirror $mirror cannot be reached"
  fi
  return 0
}

guest_current() {
  [[ -s "$vm_dir/root.img" && -s "$vm_dir/vmlinuz" && -s "$vm_dir/initrd.img" ]] &&
    [[ "$(cat "$vm_dir/version" 2>/dev/null)" == "$GUEST_VERSION" ]]
}

# Seconds since $1 (from `date +%s`), for the stage times.
since() { echo $(( $(date +%s) - $1 )); }

build() {
  if guest_current; then echo "guest: kept in $vm_dir ($(du -sh --apparent-size "$vm_dir/root.img" | cut -f1))"; return 0; fi
  can_build
  local root="$vm_dir/root" started
  $SUDO rm -rf "$vm_dir"
  mkdir -p "$vm_dir"
  trap 'unmount_chroot "$root"' EXIT

  started=$(date +%s)
  # Leave out documentation, manual pages and message catalogues: the guest
  # only runs tests. Put in place before anything is unpacked.
  mkdir -p "$root/etc/dpkg/dpkg.cfg.d"
  printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-include=/usr/share/doc/*/copyright' \
    'path-exclude=/usr/share/man/*' 'path-exclude=/usr/share/info/*' 'path-exclude=/usr/share/locale/*' \
    >"$root/etc/dpkg/dpkg.cfg.d/lean"
  $SUDO debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >"$vm_dir/debootstrap.log" 2>&1 ||
    { tail -20 "$vm_dir/debootstrap.log"; echo "debootstrap failed"; return 1; }
  echo "guest: debootstrap $(since "$started") s"

  started=$(date +%s)
  # The initial RAM disk needs only what mounts the root and the share.
  mkdir -p "$root/etc/initramfs-tools/conf.d"
  echo 'MODULES=list' >"$root/etc/initramfs-tools/conf.d/quill"
  printf '%s\n' virtio_pci virtio_blk ext4 >>"$root/etc/initramfs-tools/modules"
  echo 'ru_RU.UTF-8 UTF-8' >"$root/etc/locale.gen"
  echo quill-vm >"$root/etc/hostname"
  for fs in proc sys dev; do $SUDO mount --bind "/$fs" "$root/$fs"; done
  $SUDO chroot "$root" /bin/sh -ec '
    dpkg --add-architecture i386
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends '"${GUEST_PACKAGES[*]}"'
    apt-get clean
    rm -rf /var/lib/apt/lists/*' >"$vm_dir/packages.log" 2>&1 ||
    { tail -20 "$vm_dir/packages.log"; echo "installing the guest's packages failed"; return 1; }
  unmount_chroot "$root"
  echo "guest: packages $(since "$started") s"

  install -m 755 /dev/stdin "$root/sbin/quill-init" <<<"$GUEST_INIT"

  started=$(date +%s)
  cp "$root"/boot/vmlinuz-* "$vm_dir/vmlinuz"
  cp "$root"/boot/initrd.img-* "$vm_dir/initrd.img"
  local size_mb
  size_mb=$(( $(du -sm "$root" | cut -f1) + GUEST_FREE_MB ))
  $SUDO mkfs.ext4 -q -F -L quill-vm -d "$root" "$vm_dir/root.img" "${size_mb}M"
  $SUDO chown "$(id -u):$(id -g)" "$vm_dir/root.img" "$vm_dir/vmlinuz" "$vm_dir/initrd.img"
  echo "guest: image $(since "$started") s, root $(du -sh "$root" | cut -f1), image $((size_mb)) MB"
  $SUDO rm -rf "$root"
  trap - EXIT
  echo "$GUEST_VERSION" >"$vm_dir/version"
}

unmount_chroot() {
  local fs
  for fs in dev sys proc; do
    if mountpoint -q "$1/$fs" 2>/dev/null; then $SUDO umount -l "$1/$fs" || true; fi
  done
}

# KVM only where a stock kernel can use it (processors with vmx or svm; the
# kvm of some hosted machines has neither and crawls or stops the guest).
accelerator() {
  if [[ -r /dev/kvm && -w /dev/kvm ]] && grep -qE '^flags.*\b(vmx|svm)\b' /proc/cpuinfo; then
    echo "-accel kvm -cpu host"
  else
    # With SMAP the guest kernel kills every 32-bit Wine process under TCG.
    echo "-accel tcg,thread=multi -cpu max,-smap"
  fi
}

run() {
  local share=$1 script=$2
  guest_current || { echo "no guest: run scripts/win32-vm.sh build first"; return 3; }
  [[ -f "$share/$script" ]] || { echo "no $share/$script"; return 2; }
  rm -f "$share/guest.status" "$share/guest.log"
  local accel started status=0
  accel=$(accelerator)
  echo "guest: booting with ${accel%% -cpu*}"
  started=$(date +%s)
  # shellcheck disable=SC2086 # the accelerator is several words
  timeout "${QUILL_VM_TIMEOUT:-2400}" qemu-system-x86_64 $accel -smp 2 -m 2048 \
    -kernel "$vm_dir/vmlinuz" -initrd "$vm_dir/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 quiet loglevel=3 panic=-1 init=/sbin/quill-init quill_run=$script" \
    -drive "file=$vm_dir/root.img,format=raw,if=virtio,snapshot=on,cache=unsafe" \
    -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
    -nic none -display none -no-reboot -serial "file:$vm_dir/console.log" -monitor none || status=$?
  echo "guest: ran $(since "$started") s"
  if [[ ! -s "$share/guest.status" ]]; then
    echo "the guest stopped without finishing its script (qemu: $status); its console:"
    tail -30 "$vm_dir/console.log"
    return 1
  fi
  return "$(cat "$share/guest.status")"
}

case "${1:-}" in
  can-build) can_build ;;
  build) build ;;
  run) shift; run "$@" ;;
  *) sed -n '2,13p' "$0"; exit 2 ;;
esac
