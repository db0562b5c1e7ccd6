#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Re-creates tests/data/7z-slt-listing-iso-boot-sizes.txt: the technical
# listing of an El Torito ISO built with xorriso, holding folders, a
# non-ASCII name and files whose sizes cover every size text (0 B up to
# 2.5 GiB, sparse on disk). Needs about 3.5 GB free in TMPDIR for a moment.
set -eu
out="$(cd "$(dirname "$0")/../data" && pwd)/7z-slt-listing-iso-boot-sizes.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM
tree="$work/tree"
mkdir -p "$tree/isolinux" "$tree/docs/empty" "$tree/sizes"
cp /usr/lib/ISOLINUX/isolinux.bin /usr/lib/syslinux/modules/bios/ldlinux.c32 "$tree/isolinux/"
printf 'DEFAULT linux\nLABEL linux\n  KERNEL /vmlinuz\n  APPEND initrd=/initrd.gz console=ttyS0\n' \
    >"$tree/isolinux/isolinux.cfg"
printf 'h\303\251' >"$tree/docs/café.txt"
for size in 0 9999 10000 1048575 9999999 10000000 734003200 2684354560; do
    truncate -s "$size" "$tree/sizes/s$size"
done
xorriso -as mkisofs -quiet -o "$work/capture.iso" -V OZKCAPTURE -R -J \
    -b isolinux/isolinux.bin -c isolinux/boot.cat -no-emul-boot -boot-load-size 4 \
    -boot-info-table "$tree"
cd "$work"
LC_ALL=C.UTF-8 7z -bd -slt l capture.iso >"$out"
echo "wrote $out"
