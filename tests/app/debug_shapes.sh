#!/usr/bin/env bash
# debug_shapes.sh DEADTIME CHECKER OUTDIR: plays the NPC lab on a virtual display twice, with the
# debug view on from the start and without it, and checks that the shapes' pure red, green and
# blue (sight lines, eyes, facing, agent widths) are drawn in the one picture and nowhere in the
# other. The lab's colours are dusky and lit, far from pure, so the tolerance leaves room.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
play=(play --scene npclab --frames 30 --seed 1 --data-dir "$data")
colours=("255 0 0" "0 255 0" "0 0 255")

"${display[@]}" "$deadtime" "${play[@]}" --debug-shapes --screenshot "$out/npclab-debug.png"
"$check" "$out/npclab-debug.png" --size 1280 720 --sky-rows 20 \
  --colour ${colours[0]} 48 200 --colour ${colours[1]} 48 200 --colour ${colours[2]} 48 100

"${display[@]}" "$deadtime" "${play[@]}" --screenshot "$out/npclab.png"
"$check" "$out/npclab.png" --size 1280 720 --sky-rows 20 \
  --few ${colours[0]} 48 0 --few ${colours[1]} 48 0 --few ${colours[2]} 48 0

echo "window/debug-shapes: pictures in $out"
