#!/usr/bin/env bash
# muzzle_flash.sh DEADTIME CHECKER OUTDIR: fires the gun with the left button at a chosen frame
# of the round, two thirds of a second into it, before the first group comes at 1 s (so auto-fire
# is quiet), and checks that the muzzle flash lights the muzzle's place in the next frame, the one
# the shot is drawn in, and that the same frame without the press shows nothing there. In first
# person (C pressed as the round starts, so that the view has settled by then) the muzzle is the
# gun's in the arms, right of and below the crosshair; in third person, as the round starts, it is
# the rifle's in the soldier's hands, just under the crosshair ahead of the camera, and the gun's
# corner of first person shows nothing.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
play=(play --scene Gameplay --seed 1 --data-dir "$data" --frames 41)
# First person: the muzzle sits about 190 and 125 pixels right of and below the centre.
gun_corner=(790 450 80 70)
# Third person: the soldier stands below the crosshair; his rifle's muzzle, in front of his chest,
# is about 5 pixels right of and 50 below the centre, a few metres from the camera: the flash is
# small there, a 30 pixel square round it holds it and none of the tracer.
rifle=(630 395 30 30)

"${display[@]}" "$deadtime" "${play[@]}" --press 5:c --screenshot "$out/no-shot.png"
"$check" "$out/no-shot.png" --size 1280 720 --few-warm "${gun_corner[@]}" 0
"${display[@]}" "$deadtime" "${play[@]}" --press 5:c --press 40:mouse0 --screenshot "$out/shot.png"
"$check" "$out/shot.png" --size 1280 720 --warm "${gun_corner[@]}" 600

"${display[@]}" "$deadtime" "${play[@]}" --screenshot "$out/no-shot-third.png"
"$check" "$out/no-shot-third.png" --size 1280 720 --few-warm "${rifle[@]}" 0
"${display[@]}" "$deadtime" "${play[@]}" --press 40:mouse0 --screenshot "$out/shot-third.png"
"$check" "$out/shot-third.png" --size 1280 720 --warm "${rifle[@]}" 12 \
  --few-warm "${gun_corner[@]}" 0

echo "window/muzzle-flash: pictures in $out"
