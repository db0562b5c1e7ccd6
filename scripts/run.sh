#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what Ostrakin needs, builds it and starts it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
exec "${OSTRAKIN_BUILD_DIR:-$top/build}/ostrakin" "$@"
