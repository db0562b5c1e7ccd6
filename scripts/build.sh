#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Configures and builds Ostrakin into ./build (or $OSTRAKIN_BUILD_DIR); any
# arguments go to CMake (scripts/run.sh passes -DOSTRAKIN_BUILD_TESTS=OFF).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OSTRAKIN_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel
