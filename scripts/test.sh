#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build and the tests need, builds, and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OSTRAKIN_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "${OSTRAKIN_TEST_JOBS:-4}" "$@"
