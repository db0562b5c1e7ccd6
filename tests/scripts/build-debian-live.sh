#!/bin/sh
# Builds a small Debian live image with Debian's live-build, once per
# machine, for the boot test that keeps a change across a restart. The image
# goes to $OSTRAKIN_LIVE_CACHE (default /var/cache/ostrakin-tests/debian-live)
# as live.iso; a second run finds it there and does nothing.
#
# The image is the real thing: live-boot and live-config in its initramfs,
# its own isolinux and GRUB configurations. It adds one service that, on
# every start, prints on the serial line whether the marker file
# /var/lib/ostrakin-marker exists, writes it, and powers the machine off.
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
command -v lb >/dev/null || { echo "build-debian-live.sh: live-build is not installed" >&2; exit 1; }

# The first Debian archive apt knows, from either form of its sources.
mirror=$(
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p';
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
          sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p'; } |
        tr ' ' '\n' | grep -v -- '-security' | grep '/debian/\?$' | head -n 1)
[ -n "$mirror" ] || { echo "build-debian-live.sh: no Debian mirror in apt's sources" >&2; exit 1; }
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

mkdir -p "$CACHE"
work="$CACHE/build"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

lb config --distribution "$suite" \
    --mirror-bootstrap "$mirror" --mirror-chroot "$mirror" --mirror-binary "$mirror" \
    --security false --updates false --archive-areas main \
    --apt-recommends false --debootstrap-options "--variant=minbase" \
    --binary-images iso-hybrid --debian-installer none --memtest none \
    --firmware-binary false --firmware-chroot false --iso-volume OSTRAKIN_LIVE \
    --bootappend-live "boot=live components console=ttyS0,115200 loglevel=7 systemd.show_status=0" \
    >/dev/null

mkdir -p config/includes.chroot/etc/systemd/system/multi-user.target.wants \
         config/includes.chroot/usr/local/sbin
cat > config/includes.chroot/usr/local/sbin/ostrakin-marker <<'EOF'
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
chmod 755 config/includes.chroot/usr/local/sbin/ostrakin-marker
cat > config/includes.chroot/etc/systemd/system/ostrakin-marker.service <<'EOF'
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
    config/includes.chroot/etc/systemd/system/multi-user.target.wants/ostrakin-marker.service

echo "live-boot live-config live-config-systemd systemd-sysv" > config/package-lists/live.list.chroot

lb build > "$CACHE/build.log" 2>&1 || { echo "build-debian-live.sh: lb build failed, see $CACHE/build.log" >&2; exit 1; }
built=$(ls "$work"/*.iso | head -n 1)
mv "$built" "$ISO.new"
mv "$ISO.new" "$ISO"
cd "$CACHE"
rm -rf "$work"
echo "$ISO"
