#!/usr/bin/env bash
# muzzle_flash.sh DEADTIME CHECKER OUTDIR: plays the round on a virtual display until auto-fire
# shoots at the first zombie to walk into the crosshair, and checks that the muzzle flash
# brightens the gun's corner of the view in the frame of the shot and in no frame just before it.
# The frames are the round's own, fixed for the seed: a change to the round's timing that moves
# the first shot needs them found again (docs/window.md tells how).
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
play=(play --scene Gameplay --seed 1 --data-dir "$data")
# The muzzle sits right of and below the crosshair, about 190 and 125 pixels from the centre.
flash_area=(790 450 80 70)

"${display[@]}" "$deadtime" "${play[@]}" --frames 400 --screenshot "$out/before-shot.png"
"$check" "$out/before-shot.png" --size 1280 720 --few-bright "${flash_area[@]}" 0
"${display[@]}" "$deadtime" "${play[@]}" --frames 401 --screenshot "$out/shot.png"
"$check" "$out/shot.png" --size 1280 720 --bright "${flash_area[@]}" 600

echo "window/muzzle-flash: pictures in $out"
