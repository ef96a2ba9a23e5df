#!/usr/bin/env bash
# Frame time of drawing a crowd: the round's scene with N stand-in zombies in view, in a
# 1280 x 720 window under Xvfb (Mesa's llvmpipe), once for each rasteriser thread count given.
#
#   bench/draw_crowd.sh [BUILD_DIR] [ZOMBIES] [FRAMES] [THREADS...]
#   bench/draw_crowd.sh build 300 600 2 15
#
# Prints each run's `--stats` figures after the thread count. Default: build, 300 zombies,
# 600 frames, 2 threads and every core.
set -euo pipefail
build=${1:-build}
zombies=${2:-300}
frames=${3:-600}
shift $(( $# < 3 ? $# : 3 ))
threads=("$@")
[ ${#threads[@]} -gt 0 ] || threads=(2 "$(nproc)")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for t in "${threads[@]}"; do
  echo "== LP_NUM_THREADS=$t, $zombies stand-ins, $frames frames"
  LP_NUM_THREADS=$t xvfb-run -a -s "-screen 0 1280x720x24" \
    "$build/deadtime" play --scene Gameplay --fps 0 --stats --frames "$frames" \
    --stand-ins "$zombies" --data-dir "$data"
done
