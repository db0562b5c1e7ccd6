#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Captures the fdisk listings in tests/data/ from disk images on loop devices.
# Run as root; it attaches loop devices and detaches them again.
set -eu
out=${1:-$(dirname "$0")/../data}
work=$(mktemp -d)
devs=""
cleanup() {
    for d in $devs; do partx -d "$d" 2>/dev/null || true; losetup -d "$d" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Attaches an image and remembers its device in $dev (and in $devs for the guard).
attach() { dev=$(losetup -f --show "$1"); devs="$devs $dev"; }

# No FAT anywhere: a GPT disk with an EFI system partition and a Linux one,
# and an MBR disk with a Linux partition and swap.
truncate -s 96M "$work/gpt.img"
printf 'label: gpt\nsize=32M, type=uefi\ntype=linux\n' | sfdisk -q "$work/gpt.img"
truncate -s 64M "$work/linux.img"
printf 'label: dos\nsize=40M, type=83, bootable\ntype=82\n' | sfdisk -q "$work/linux.img"
attach "$work/gpt.img"; a=$dev
attach "$work/linux.img"; b=$dev
LC_ALL=C fdisk -l "$a" "$b" >"$out/fdisk-l-no-fat.txt"
partx -d "$a" 2>/dev/null || true; partx -d "$b" 2>/dev/null || true
losetup -d "$a" "$b"; devs=""

# A stick formatted as one FAT file system without a partition table, beside
# a disk with FAT16, FAT32 (LBA) and Linux partitions and a logical FAT32 one.
truncate -s 32M "$work/whole.img"
mkfs.vfat "$work/whole.img" >/dev/null
truncate -s 128M "$work/parts.img"
printf 'label: dos\nsize=24M, type=6\nsize=24M, type=c, bootable\nsize=24M, type=83\ntype=5\nsize=16M, type=b\n' |
    sfdisk -q "$work/parts.img"
attach "$work/whole.img"; c=$dev
attach "$work/parts.img"; d=$dev
LC_ALL=C fdisk -l "$c" "$d" >"$out/fdisk-l-whole-disk-fat-and-fat-partitions.txt"
