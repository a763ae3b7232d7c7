#!/usr/bin/env bash
# Installs whatever Debian packages the build still lacks, then configures and
# builds. Safe to run again: it installs nothing that is already there.
# SDL2 (with SDL2_image, SDL2_ttf and the labels' font, fonts-noto-cjk) is
# for the window; Xvfb and xdotool let the window's tests run without a
# display. A build finds SDL2 or leaves the window out.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config
          libjsoncpp-dev libplist-dev libcurl4-openssl-dev uuid-dev
          libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless
          clang libclang-rt-14-dev
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-noto-cjk
          xvfb xdotool)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-} >/dev/null
# BUILD_TARGETS="a b" builds only those targets (the play script needs only the player).
cmake --build "$BUILD_DIR" -j "$JOBS" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
