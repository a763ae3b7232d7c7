#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan/UBSan) in their own
# build directory and runs every one of them for a bounded time, all at once,
# from its seed corpus fuzz/corpus/<target>/. Fails when any target crashes or
# breaks one of its invariants; the input that did it is kept as
# <build dir>/fuzz-run/<target>/crash-* (replay: <program> <that file>).
#
#   FUZZ_TIME=25          seconds per target
#   FUZZ_BUILD_DIR=...    build directory (default build-fuzz)
#   FUZZ_TARGETS="saved_game cloud_merge"   only these
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${FUZZ_BUILD_DIR:-build-fuzz}"
TIME="${FUZZ_TIME:-25}"
JOBS="${JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DBINGO_FUZZ=ON -DBINGO_BUILD_TESTS=OFF -DBINGO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target fuzzers

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for src in fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

RUN="$BUILD_DIR/fuzz-run"
rm -rf "$RUN"
echo "fuzz: ${#targets[@]} targets, ${TIME} s each, in parallel"
for t in "${targets[@]}"; do
  mkdir -p "$RUN/$t/found"
  extra=()
  case "$t" in saved_game|cloud_merge) extra+=(-dict=fuzz/plist.dict) ;; esac
  # New inputs go to the first directory (found/), never into the seeds.
  ( set +e
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
      "$BUILD_DIR/fuzz/fuzz_$t" "$RUN/$t/found" "fuzz/corpus/$t" \
      -max_total_time="$TIME" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$RUN/$t/" "${extra[@]}" >"$RUN/$t/log.txt" 2>&1
    echo $? >"$RUN/$t/rc" ) &
done
wait

failed=0
for t in "${targets[@]}"; do
  rc=$(cat "$RUN/$t/rc")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$RUN/$t/log.txt" | tail -1)
  if [ "$rc" = "0" ]; then
    printf 'fuzz: %-18s ok (%s inputs)\n' "$t" "${runs:-?}"
  else
    failed=1
    printf 'fuzz: %-18s FAILED (exit %s), log %s\n' "$t" "$rc" "$RUN/$t/log.txt"
    ls "$RUN/$t"/crash-* "$RUN/$t"/leak-* "$RUN/$t"/timeout-* "$RUN/$t"/oom-* 2>/dev/null | sed 's/^/fuzz:   input /' || true
    grep -m1 -E "ERROR: |invariant broken|runtime error" "$RUN/$t/log.txt" | sed 's/^/fuzz:   /' || true
  fi
done
exit "$failed"
