#!/usr/bin/env bash
# muzzle_flash.sh DEADTIME CHECKER OUTDIR: fires the gun with the left button at a chosen frame
# of the round, a second into it while no zombie is in the crosshair yet (so auto-fire is quiet),
# and checks that the muzzle flash lights the gun's corner of the view in the next frame, the
# one the shot is drawn in, and that the same frame without the press shows nothing there.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
play=(play --scene Gameplay --seed 1 --data-dir "$data" --frames 61)
# The muzzle sits right of and below the crosshair, about 190 and 125 pixels from the centre.
flash_area=(790 450 80 70)

"${display[@]}" "$deadtime" "${play[@]}" --screenshot "$out/no-shot.png"
"$check" "$out/no-shot.png" --size 1280 720 --few-warm "${flash_area[@]}" 0
"${display[@]}" "$deadtime" "${play[@]}" --press 60:mouse0 --screenshot "$out/shot.png"
"$check" "$out/shot.png" --size 1280 720 --warm "${flash_area[@]}" 600

echo "window/muzzle-flash: pictures in $out"
