#!/usr/bin/env bash
# screenshot.sh DEADTIME CHECKER OUTDIR: plays the demo scene in a window on a virtual display,
# takes pictures and checks that they show the scene drawn: dusk sky along the top, the title's
# text, the health bar and button in their colours, the lit shapes of the crate and the walker.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"

"${display[@]}" "$deadtime" play --scene demo --screenshot "$out/demo.png" --frames 30 \
  --seed 1 --data-dir "$data"
"$check" "$out/demo.png" --size 1280 720 --sky-rows 20 --min-colours 300 \
  --bright 190 28 900 96 1000 \
  --colour 219 77 56 6 3000 \
  --colour 152 45 36 8 10000 \
  --colour 95 110 52 30 300 \
  --colour 133 75 39 30 300

# A smaller window: the picture is its size, and the UI shrinks with it.
"${display[@]}" "$deadtime" play --scene demo --screenshot "$out/small.png" --frames 5 \
  --width 640 --height 360 --seed 1 --data-dir "$data"
"$check" "$out/small.png" --size 640 360 --sky-rows 10 --min-colours 200 \
  --bright 95 14 450 48 250 \
  --colour 219 77 56 6 750

# A portrait window shows the game as a phone locked to landscape does: a 16:9 strip of
# 360 x 203 across the middle (from row 218), black bars above and below, the UI inside the strip.
"${display[@]}" "$deadtime" play --scene demo --screenshot "$out/portrait.png" --frames 5 \
  --width 360 --height 640 --seed 1 --data-dir "$data"
"$check" "$out/portrait.png" --size 360 640 --min-colours 100 \
  --black 0 0 360 218 --black 0 421 360 219 \
  --bright 53 226 253 27 60 \
  --colour 219 77 56 6 150

echo "window/screenshot: pictures in $out"
