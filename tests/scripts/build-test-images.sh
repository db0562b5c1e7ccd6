#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds every live image the boot tests start, each once per machine into
# its cache (a second run finds them there and returns at once, a run while
# another builds waits for it). The builds run side by side, each in its own
# folder of the cache and chroot, none through the machine's own apt; the
# exit status is 1 when any of them failed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
pids=""
for script in build-dracut-live.sh build-debian-live.sh; do
    sh "$here/$script" &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
exit $status
