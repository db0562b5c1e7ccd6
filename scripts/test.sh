#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build and the tests need, builds the program with its
# tests and benchmarks, and runs every test.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OSTRAKIN_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh" --tests

# The live images the boot tests start are built once per machine and kept
# in /var/cache/ostrakin-tests. Their first build is mostly waiting on the
# mirror, so it goes on beside the compile rather than inside a test.
images_log=$(mktemp)
sh "$top/tests/scripts/build-test-images.sh" >"$images_log" 2>&1 &
images=$!

"$top/scripts/build.sh" -DOSTRAKIN_BUILD_TESTS=ON
if ! wait "$images"; then
    echo "test.sh: a test image could not be built; the tests that start it will say so:" >&2
    cat "$images_log" >&2
fi
rm -f "$images_log"
cd "$build"
ctest --output-on-failure --parallel "${OSTRAKIN_TEST_JOBS:-4}" "$@"
