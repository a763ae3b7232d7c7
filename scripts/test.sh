#!/usr/bin/env bash
# Builds everything and runs every test: first the normal build, then (unless
# SANITIZE=0) the same suites under AddressSanitizer and UBSan, then (unless
# TSAN=0) the suites where threads meet (engine, core, bridge, promotions)
# under ThreadSanitizer, then (unless FUZZ=0) a short run of every fuzz target
# (scripts/fuzz.sh, clang).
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

if [ "${TSAN:-1}" != "0" ]; then
  TSAN_SUITES=(engine_tests core_tests bridge_tests promo_tests)
  BUILD_DIR=build-tsan BUILD_TARGETS="${TSAN_SUITES[*]}" \
    CMAKE_ARGS="-DBINGO_SANITIZE=thread -DBINGO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug" scripts/setup.sh
  # A report makes the suite's process exit non-zero. A test that forks while
  # other threads run needs die_after_fork=0 to go on under TSan.
  for suite in "${TSAN_SUITES[@]}"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0" "build-tsan/tests/$suite" --gtest_brief=1
  done
fi

if [ "${FUZZ:-1}" != "0" ]; then
  scripts/fuzz.sh
fi
