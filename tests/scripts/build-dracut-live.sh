#!/bin/sh
# Builds a small live image started by dracut's live module (dmsquash-live),
# laid out as Fedora's live images are (LiveOS/squashfs.img, the medium named
# by root=live:CDLABEL=), from Debian's own packages: a minbase system with
# Debian's kernel, dracut and dracut-live. Built once per machine into
# $OSTRAKIN_LIVE_CACHE (default /var/cache/ostrakin-tests/dracut-live) as
# live.iso; a second run finds it there and does nothing. Runs at the same
# time wait for one another.
#
# The system adds one service that, on every start, prints on the serial
# line whether the marker file /var/lib/ostrakin-marker exists, writes it,
# and powers the machine off. The mirror is the one apt on this machine uses.
set -eu

CACHE="${OSTRAKIN_LIVE_CACHE:-/var/cache/ostrakin-tests/dracut-live}"
ISO="$CACHE/live.iso"
[ -s "$ISO" ] && { echo "$ISO"; exit 0; }

if [ "$(id -u)" != 0 ]; then
    echo "build-dracut-live.sh: run as root (debootstrap needs it)" >&2
    exit 1
fi
for tool in debootstrap mksquashfs xorriso flock; do
    command -v "$tool" >/dev/null || { echo "build-dracut-live.sh: $tool is not installed" >&2; exit 1; }
done

mirror=$(sh "$(dirname "$0")/apt-mirror.sh") || exit 1
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
# Another run may have finished it while this one waited.
[ -s "$ISO" ] && { echo "$ISO"; exit 0; }
work="$CACHE/build"
rm -rf "$work"
mkdir -p "$work"
log="$CACHE/build.log"
: > "$log"
root="$work/root"
fail() { echo "build-dracut-live.sh: $1, see $log" >&2; exit 1; }

debootstrap --variant=minbase --include=systemd-sysv "$suite" "$root" "$mirror" >>"$log" 2>&1 ||
    fail "debootstrap failed"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    dracut dracut-live linux-image-amd64 >>"$log" 2>&1 || fail "apt-get install failed"

kver=$(ls "$root/lib/modules" | head -n 1)
chroot "$root" dracut --force --no-hostonly --add "dmsquash-live" \
    --filesystems "vfat ext4 squashfs overlay iso9660" --add-drivers "loop nls_cp437 nls_ascii nls_iso8859_1 nls_utf8" \
    "/boot/initrd.img-$kver" "$kver" >>"$log" 2>&1 || fail "dracut failed"
umount "$root/proc"
trap - EXIT

cat > "$root/usr/local/sbin/ostrakin-marker" <<'EOF'
#!/bin/sh
if [ -e /var/lib/ostrakin-marker ]; then
    echo "OSTRAKIN-MARKER: found $(cat /var/lib/ostrakin-marker)" > /dev/ttyS0
else
    echo "OSTRAKIN-MARKER: absent" > /dev/ttyS0
    echo written > /var/lib/ostrakin-marker
fi
sync
echo "OSTRAKIN-MARKER: done" > /dev/ttyS0
systemctl poweroff
EOF
chmod 755 "$root/usr/local/sbin/ostrakin-marker"
cat > "$root/etc/systemd/system/ostrakin-marker.service" <<'EOF'
[Unit]
Description=Marker file that shows a kept change
After=local-fs.target

[Service]
Type=oneshot
ExecStart=/usr/local/sbin/ostrakin-marker

[Install]
WantedBy=multi-user.target
EOF
ln -sf ../ostrakin-marker.service \
    "$root/etc/systemd/system/multi-user.target.wants/ostrakin-marker.service"
echo "/dev/root / auto defaults 0 0" > "$root/etc/fstab"

iso="$work/iso"
mkdir -p "$iso/LiveOS" "$iso/isolinux" "$iso/images/pxeboot"
cp "$root/boot/vmlinuz-$kver" "$iso/images/pxeboot/vmlinuz"
cp "$root/boot/initrd.img-$kver" "$iso/images/pxeboot/initrd.img"
rm -rf "$root/boot"/*
# The live system needs a login and the marker service, nothing more: the
# initrd above already holds every module the start needs, so the root keeps
# the kernel's modules only for what systemd loads later (file systems, the
# loop and virtual devices), and no documentation, locales or apt lists.
rm -rf "$root/usr/share/doc" "$root/usr/share/man" "$root/usr/share/info" \
    "$root/usr/share/locale" "$root/var/lib/apt/lists"/* "$root/var/cache/apt"/*.bin \
    "$root/var/cache/apt/archives"/*.deb
for drivers in gpu net/wireless net/ethernet media sound infiniband staging bluetooth iio \
    isdn hid/amd-sfh-hid input/touchscreen usb/gadget; do
    rm -rf "$root/lib/modules/$kver/kernel/drivers/$drivers"
done
rm -rf "$root/lib/modules/$kver/kernel/sound" "$root/lib/modules/$kver/kernel/net/wireless" \
    "$root/lib/modules/$kver/kernel/net/mac80211" "$root/lib/modules/$kver/kernel/net/bluetooth"
chroot "$root" depmod "$kver" >>"$log" 2>&1 || fail "depmod failed"
# zstd packs several times faster than xz on two cores and unpacks faster
# under an emulated CPU, which is where the image is read.
mksquashfs "$root" "$iso/LiveOS/squashfs.img" -comp zstd -noappend >>"$log" 2>&1 ||
    fail "mksquashfs failed"
cp /usr/lib/ISOLINUX/isolinux.bin /usr/lib/syslinux/modules/bios/ldlinux.c32 "$iso/isolinux/"
cat > "$iso/isolinux/isolinux.cfg" <<'EOF'
default linux
timeout 1
label linux
  kernel /images/pxeboot/vmlinuz
  append initrd=/images/pxeboot/initrd.img root=live:CDLABEL=DRACUT-LIVE rd.live.image console=ttyS0 loglevel=7
EOF
xorriso -as mkisofs -V DRACUT-LIVE -R -J -o "$ISO.new" -b isolinux/isolinux.bin -c isolinux/boot.cat \
    -no-emul-boot -boot-load-size 4 -boot-info-table "$iso" >>"$log" 2>&1 || fail "xorriso failed"
mv "$ISO.new" "$ISO"
rm -rf "$work"
echo "$ISO"
