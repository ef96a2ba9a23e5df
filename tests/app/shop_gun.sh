#!/usr/bin/env bash
# shop_gun.sh DEADTIME CHECKER OUTDIR: opens the shop on a virtual display with nothing stored,
# so the turntable shows the pistol, and checks that the gun's model is drawn where it stands and
# lit from the front, as a shop window lights it: its steel slide shows grey across a band in
# the middle of the picture, where the dusk sky is otherwise (and where a gun lit from behind
# showed a black silhouette).
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"

"${display[@]}" "$deadtime" play --scene gunselection --frames 10 --seed 1 --data-dir "$data" \
  --screenshot "$out/shop.png"
# At 1280 x 720 the slide runs from about 500,212 to 780,260: most of the band inside it is dark.
"$check" "$out/shop.png" --size 1280 720 --sky-rows 12 --grey 540 222 200 30 5000

echo "window/shop-gun: picture in $out"
