#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what Ostrakin needs to be built and run, builds the program alone
# (no tests, no benchmarks) and starts it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" -DOSTRAKIN_BUILD_TESTS=OFF
exec "${OSTRAKIN_BUILD_DIR:-$top/build}/ostrakin" "$@"
