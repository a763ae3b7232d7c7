#!/usr/bin/env bash
# Builds the game and plays it headless with the Java stand-in, printing what
# happens. Extra arguments go to the player (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build BUILD_TARGETS=bingo_player scripts/setup.sh >/dev/null
exec build/bingo_player "$@"
