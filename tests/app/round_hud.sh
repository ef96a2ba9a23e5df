#!/usr/bin/env bash
# round_hud.sh DEADTIME CHECKER OUTDIR: plays the round on a virtual display just after its intro,
# when every control of the HUD is up, and checks what its widgets look like: the move stick and
# the round buttons whose picture is on a child draw nothing in the corners of their rectangles
# (a square plate there was a fault), and the strip along the top centre where the round places
# the ad banner is free of text at 16:9 and at 4:3, the timer showing under it.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
# The intro ends at 6 s, when the change-weapon button appears.
play=(play --scene Gameplay --frames 400 --seed 1 --data-dir "$data")

# Each pair: a 4-pixel square just inside a corner of the widget, one just outside it. Rectangles
# at 1280 x 720: the stick 56,424 to 296,664; the view button 1112,374 to 1208,470; the
# change-weapon button 918,548 to 1030,660 (its left corners lie over the gun in hand).
"${display[@]}" "$deadtime" "${play[@]}" --screenshot "$out/round.png"
"$check" "$out/round.png" --size 1280 720 --sky-rows 12 \
  --alike 58 426 38 426 4 8 --alike 290 658 306 658 4 8 \
  --alike 1114 376 1098 376 4 8 --alike 1202 464 1216 464 4 8 \
  --alike 1026 550 1036 550 4 8 --alike 1026 654 1036 654 4 8 \
  --few-bright 480 0 320 50 0 \
  --bright 500 58 280 96 200

# At 4:3 (scale 0.8) the banner (384 to 640 by 40 pixels) comes nearest the top corners' readouts.
"${display[@]}" "$deadtime" "${play[@]}" --width 1024 --height 768 --screenshot "$out/round-4x3.png"
"$check" "$out/round-4x3.png" --size 1024 768 --sky-rows 12 \
  --few-bright 384 0 256 40 0 \
  --bright 400 47 224 76 200 \
  --bright 188 15 56 33 150

# Escape at frame 400: the pause dialog with its Resume, and none of the crosshair's and the fire
# button's red anywhere, nor the white of the stick, the view, fire and pause buttons.
"${display[@]}" "$deadtime" play --scene Gameplay --frames 402 --seed 1 --data-dir "$data" \
  --press 400:escape --screenshot "$out/paused.png"
"$check" "$out/paused.png" --size 1280 720 \
  --bright 470 268 340 84 400 \
  --few 225 35 35 30 40 \
  --few-bright 60 428 232 232 0 --few-bright 1116 378 88 88 0 \
  --few-bright 1066 506 156 156 0 --few-bright 1186 22 72 72 0

echo "window/round-hud: pictures in $out"
