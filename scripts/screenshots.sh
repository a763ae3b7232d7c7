#!/usr/bin/env bash
# Makes the README's three screenshots (the hub, a game in play, the result)
# with the player's screenshot option: the robot plays seed 5 in a 360 x 640
# window on SDL's software renderer. Without a display it starts Xvfb for the
# run. Writes docs/hub.png, docs/game.png and docs/result.png.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build BUILD_TARGETS=bingo_player scripts/setup.sh >/dev/null
mkdir -p docs
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 640x800x24 -nolisten tcp 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  read -r -u "$fd" display
  export DISPLAY=":$display"
fi
SDL_RENDER_DRIVER=software build/bingo_player --window --robot --seed 5 --size 360x640 \
  --screenshot docs/hub.png --at hub+1.5 \
  --screenshot docs/game.png --at game+25 \
  --screenshot docs/result.png --at result+1 | grep '^window:'
rm -f docs/hub.png.txt docs/game.png.txt docs/result.png.txt
