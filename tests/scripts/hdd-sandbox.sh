#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# hdd-sandbox.sh [-r] [-s DIR]... IMAGE CMD [ARG...]
#
# Runs CMD inside a private copy of this machine, for tests of hard-disk
# installs, which write to the fixed paths /boot and /:
#   - a new mount namespace, whose / is an overlay over the real / with its
#     writes kept in a scratch tmpfs that vanishes afterwards;
#   - /dev, /proc and /sys of the machine bound into it;
#   - /boot is the first partition of the disk image IMAGE (attached to a
#     loop device with partx), so what the command writes there lands in IMAGE;
#   - each -s DIR is bound at its own path, so results written there survive;
#   - -r mounts the image's partition read-only.
# CMD's exit status is the script's. Loop devices are detached even when CMD
# or the set-up fails. Needs root.
set -eu

if [ "${1:-}" = --inside ]; then
    # Second half, run by unshare in the new mount namespace.
    shift
    part=$1 ro=$2 root=$3 shares=$4
    shift 4
    mount -t tmpfs -o mode=0700 ostrakin-sandbox "$root"
    mkdir "$root/upper" "$root/work" "$root/merged"
    m=$root/merged
    mount -t overlay overlay -o "lowerdir=/,upperdir=$root/upper,workdir=$root/work" "$m"
    mount --rbind /dev "$m/dev"
    mount --bind /proc "$m/proc"
    mount --rbind /sys "$m/sys"
    mkdir -p "$m/boot"
    if [ "$ro" = 1 ]; then
        mount -o ro "$part" "$m/boot"
    else
        mount "$part" "$m/boot"
    fi
    old_ifs=$IFS
    IFS='
'
    for d in $shares; do
        [ -n "$d" ] || continue
        mkdir -p "$m$d"
        mount --bind "$d" "$m$d"
    done
    IFS=$old_ifs
    status=0
    chroot "$m" "$@" || status=$?
    # Let go of the image's partition here and now: a mount that lingers
    # while the namespace winds down would keep partx from removing the
    # partition, and a later user of the loop device would find it.
    umount -R "$m" 2>/dev/null || umount -l "$m/boot" 2>/dev/null || true
    exit $status
fi

ro=0
shares=
while [ $# -gt 0 ]; do
    case $1 in
    -r) ro=1; shift ;;
    -s) shares="$shares$(realpath "$2")
"; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 2 ]; then
    echo "usage: $0 [-r] [-s DIR]... IMAGE CMD [ARG...]" >&2
    exit 2
fi
image=$1
shift

loop=
root=
cleanup() {
    if [ -n "$loop" ]; then
        # partx -d fails while the partition is still busy; partitions added
        # by partx outlive the loop device's detach, so wait for it.
        i=0
        while ! partx -d "$loop" 2>/dev/null && [ $i -lt 50 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        losetup -d "$loop" 2>/dev/null || true
    fi
    [ -n "$root" ] && rmdir "$root" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

loop=$(losetup -f --show "$image")
# The kernel may have read the table already, and partx then says the
# partition exists; only a node that never appears is a failure.
partx -a "$loop" 2>/dev/null || true
part=${loop}p1
i=0
while [ ! -b "$part" ] && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
if [ ! -b "$part" ]; then
    echo "$0: $part did not appear" >&2
    partx -a "$loop" >&2 || true
    exit 1
fi
root=$(mktemp -d /tmp/ostrakin-sandbox.XXXXXX)

status=0
unshare --mount --propagation private "$0" --inside "$part" "$ro" "$root" "$shares" "$@" || status=$?
exit $status
