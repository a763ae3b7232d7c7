#!/usr/bin/env bash
# Builds everything and runs every test: first the normal build, then (unless
# SANITIZE=0) the same suites under AddressSanitizer and UBSan, then (unless
# FUZZ=0) a short run of every fuzz target (scripts/fuzz.sh, clang).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-$(nproc)}"

BUILD_DIR=build scripts/setup.sh
ctest --test-dir build -j "$JOBS" --output-on-failure

if [ "${SANITIZE:-1}" != "0" ]; then
  BUILD_DIR=build-asan CMAKE_ARGS="-DBINGO_SANITIZE=ON -DBINGO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug" scripts/setup.sh
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j "$JOBS" --output-on-failure
fi

if [ "${FUZZ:-1}" != "0" ]; then
  scripts/fuzz.sh
fi
