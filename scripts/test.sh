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
# mirror, so it starts beside the compile and goes on while the tests that
# need no image run; the test test_liveimages waits for it, and the tests
# that start an image wait for that one (or are not run when it failed, and
# it says which image is missing).
images_log=$(mktemp)
sh "$top/tests/scripts/build-test-images.sh" >"$images_log" 2>&1 &
images=$!

"$top/scripts/build.sh" -DOSTRAKIN_BUILD_TESTS=ON
cd "$build"
status=0
ctest --output-on-failure --parallel "${OSTRAKIN_TEST_JOBS:-4}" "$@" || status=$?
# A run of a few tests may end before the images are built.
if ! wait "$images"; then
    echo "test.sh: a test image could not be built:" >&2
    cat "$images_log" >&2
fi
rm -f "$images_log"
exit $status
