#!/bin/sh
# Builds a small Debian live image with Debian's own live-build: bookworm,
# live-boot and live-config, Debian's kernel, no installer, booted by
# isolinux under BIOS and GRUB under UEFI (iso-hybrid), with console=ttyS0
# and loglevel=7 in its boot options so that a test sees the kernel on the
# serial line. Built once per machine into $OSTRAKIN_LIVE_CACHE (default
# /var/cache/ostrakin-tests/debian-live) as live.iso; a second run finds it
# there and does nothing. Runs at the same time wait for one another; the
# image appears only when complete (built in a folder beside it, then
# renamed into place).
#
# The mirror is the one apt on this machine uses, read from its sources.
set -eu

CACHE="${OSTRAKIN_LIVE_CACHE:-/var/cache/ostrakin-tests/debian-live}"
ISO="$CACHE/live.iso"
[ -s "$ISO" ] && { echo "$ISO"; exit 0; }

if [ "$(id -u)" != 0 ]; then
    echo "build-debian-live.sh: run as root (live-build needs it)" >&2
    exit 1
fi
for tool in lb debootstrap mksquashfs xorriso flock; do
    command -v "$tool" >/dev/null || { echo "build-debian-live.sh: $tool is not installed" >&2; exit 1; }
done

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
# Another run may have finished it while this one waited.
[ -s "$ISO" ] && { echo "$ISO"; exit 0; }

mirror=$(sh "$(dirname "$0")/apt-mirror.sh") || exit 1

log="$CACHE/build.log"
: > "$log"
work=$(mktemp -d "$CACHE/build.XXXXXX")
cleanup() {
    # live-build leaves its chroot's virtual file systems mounted when it
    # fails half-way; take them down before the folder goes.
    for m in $(awk -v w="$work" 'index($2, w) == 1 { print $2 }' /proc/mounts | sort -r); do
        umount -l "$m" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
fail() { echo "build-debian-live.sh: $1, see $log" >&2; exit 1; }

cd "$work"
lb config \
    --mode debian \
    --distribution bookworm \
    --architectures amd64 \
    --archive-areas main \
    --mirror-bootstrap "$mirror" \
    --mirror-chroot "$mirror" \
    --mirror-binary "$mirror" \
    --security false \
    --updates false \
    --apt-recommends false \
    --apt-indices false \
    --binary-images iso-hybrid \
    --bootloaders "syslinux,grub-efi" \
    --debian-installer none \
    --firmware-binary false \
    --firmware-chroot false \
    --memtest none \
    --win32-loader false \
    --iso-volume DEBIAN-LIVE \
    --bootappend-live "boot=live components console=ttyS0 loglevel=7" \
    >>"$log" 2>&1 || fail "lb config failed"
echo "live-boot live-config live-config-systemd systemd-sysv" > config/package-lists/live.list.chroot

# A service that shows a kept change, started only where the kernel options
# ask for it (ostrakin.marker): it prints on the serial line whether the
# marker file /var/lib/ostrakin-marker exists, writes it, and powers off.
# Without the option the system starts to its login prompt as any other.
mkdir -p config/includes.chroot_after_packages/usr/local/sbin \
    config/includes.chroot_after_packages/etc/systemd/system config/hooks/normal
cat > config/includes.chroot_after_packages/usr/local/sbin/ostrakin-marker <<'MARKER'
#!/bin/sh
grep -qw ostrakin.marker /proc/cmdline || exit 0
if [ -e /var/lib/ostrakin-marker ]; then
    echo "OSTRAKIN-MARKER: found $(cat /var/lib/ostrakin-marker)" > /dev/ttyS0
else
    echo "OSTRAKIN-MARKER: absent" > /dev/ttyS0
    echo written > /var/lib/ostrakin-marker
fi
sync
echo "OSTRAKIN-MARKER: done" > /dev/ttyS0
systemctl poweroff
MARKER
chmod 755 config/includes.chroot_after_packages/usr/local/sbin/ostrakin-marker
cat > config/includes.chroot_after_packages/etc/systemd/system/ostrakin-marker.service <<'UNIT'
[Unit]
Description=Marker file that shows a kept change
After=local-fs.target

[Service]
Type=oneshot
ExecStart=/usr/local/sbin/ostrakin-marker

[Install]
WantedBy=multi-user.target
UNIT
echo "systemctl enable ostrakin-marker.service" > config/hooks/normal/9000-ostrakin-marker.hook.chroot
chmod 755 config/hooks/normal/9000-ostrakin-marker.hook.chroot

lb build >>"$log" 2>&1 || fail "lb build failed"
built=$(ls "$work"/*.iso 2>/dev/null | head -n 1)
[ -n "$built" ] && [ -s "$built" ] || fail "lb build made no image"
mv "$built" "$ISO.new"
mv "$ISO.new" "$ISO"
echo "$ISO"
