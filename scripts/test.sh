#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build and the tests need, builds the program with its
# tests and benchmarks, and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OSTRAKIN_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh" --tests
"$top/scripts/build.sh" -DOSTRAKIN_BUILD_TESTS=ON
cd "$build"
ctest --output-on-failure --parallel "${OSTRAKIN_TEST_JOBS:-4}" "$@"
