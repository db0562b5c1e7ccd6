#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that building and running Ostrakin need; with
# --tests, also every package and file the tests use. Safe to run again:
# apt-get skips what is already there.
set -eu

with_tests=false
case "${1:-}" in
--tests) with_tests=true ;;
"") ;;
*)
    echo "usage: install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" != 0 ]; then
    echo "install-deps.sh: run as root (apt-get needs it)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Build.
BUILD="cmake ninja-build g++ pkg-config qt6-base-dev qt6-tools-dev qt6-tools-dev-tools
       qt6-l10n-tools qt6-translations-l10n libcurl4-openssl-dev libssl-dev libgl-dev
       libxcb1-dev libfontconfig-dev liblzma-dev zlib1g-dev libzstd-dev libbz2-dev"

# Tools Ostrakin runs, and the files it embeds or installs.
RUNTIME="util-linux fdisk p7zip-full syslinux syslinux-common mtools shim-signed
         grub-efi-amd64-signed sbsigntool grub-pc-bin
         dosfstools e2fsprogs mount pkexec ca-certificates gpgv debian-archive-keyring
         qt6-wayland libqt6svg6 debian-keyring archlinux-keyring"

# What the tests use: real disk images, FAT through FUSE, images built with
# xorriso, boot tests in QEMU, loopback servers; the package checks (lintian,
# AppStream, the manual page); the window and the start-up benchmark on X
# servers of their own.
TESTS="xz-utils zstd bzip2 fusefat xorriso isolinux qemu-system-x86 ovmf debian-installer-12-netboot-amd64
       ipxe e2fsprogs python3 python3-pyftpdlib curl openssl dpkg-dev file cpio gzip
       desktop-file-utils libxml2-utils libefiboot1 libefivar1 exfatprogs ntfs-3g gnupg
       lintian appstream man-db groff-base xvfb xauth weston squashfs-tools debootstrap
       live-build"
# The distribution-shaped images carry Debian's shim and signed GRUB in the
# place of their own UEFI loaders, and Arch's boots by systemd-boot.
TESTS="$TESTS shim-signed grub-efi-amd64-signed systemd-boot-efi"

apt-get update -qq
if ! $with_tests; then
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $BUILD $RUNTIME
    exit 0
fi
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $BUILD $RUNTIME $TESTS

# GRUB legacy conflicts with GRUB 2, so it is never installed: the hard-disk
# boot test unpacks this package file into a scratch folder of its own.
TEST_CACHE=/var/cache/ostrakin-tests
mkdir -p "$TEST_CACHE"
if ! ls "$TEST_CACHE"/grub-legacy_*.deb >/dev/null 2>&1; then
    (cd "$TEST_CACHE" && apt-get download -qq grub-legacy)
fi

# GRUB 2 for the tests that boot a GRUB 2 hard disk. grub2-common conflicts
# with grub-legacy, so these packages are never installed: they are unpacked
# into a folder of their own, which the tests find (OSTRAKIN_GRUB2_ROOT
# overrides the place).
GRUB2_TEST_PACKAGES="grub-pc-bin grub2-common grub-common"
GRUB2_TEST_ROOT="${OSTRAKIN_GRUB2_ROOT:-/var/lib/ostrakin-tests/grub2}"
if [ ! -x "$GRUB2_TEST_ROOT/usr/sbin/grub-install" ] || [ ! -d "$GRUB2_TEST_ROOT/usr/lib/grub/i386-pc" ]; then
    work=$(mktemp -d)
    chmod 755 "$work" # apt's download user must be able to write here
    (cd "$work" && apt-get download -qq $GRUB2_TEST_PACKAGES)
    rm -rf "$GRUB2_TEST_ROOT.new"
    mkdir -p "$GRUB2_TEST_ROOT.new"
    for deb in "$work"/*.deb; do dpkg -x "$deb" "$GRUB2_TEST_ROOT.new"; done
    rm -rf "$GRUB2_TEST_ROOT"
    mv "$GRUB2_TEST_ROOT.new" "$GRUB2_TEST_ROOT"
    rm -rf "$work"
fi
