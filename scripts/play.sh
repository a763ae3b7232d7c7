#!/usr/bin/env bash
# Builds the game and plays it with the Java stand-in. With a display (X11 or
# Wayland) it opens a window in which you play with the mouse (Escape or
# Backspace is the back key); without one it plays headless and prints what
# happens. Extra arguments go to the player (try --help):
#   --window / --headless   choose; --robot   the robot plays in the window
#   --screenshot FILE --at WHEN   write the window to a PNG, then end
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build BUILD_TARGETS=bingo_player scripts/setup.sh >/dev/null

mode=""
for a in "$@"; do
  case "$a" in
    --window) mode=window ;;
    --headless) mode=headless ;;
  esac
done
if [ -z "$mode" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && grep -q "BINGO_HAVE_SDL:INTERNAL=ON" build/CMakeCache.txt 2>/dev/null; then
    mode=window
  else
    mode=headless
  fi
fi
exec build/bingo_player --"$mode" "$@"
