#!/usr/bin/env bash
# mission_door.sh DEADTIME CHECKER OUTDIR: the mission's key door in the window. The shipped mission
# with the player's start moved into the door's volume, facing the door, so that the key button
# shows from the first frame; the left button taps "Open the door" at frame 10, and by frame 90
# the leaf has swung away on its hinge. Checks the doorway: shut, the leaf stands between the eye
# and the dusk sky beyond; open, the sky shows through it as it does beside the door, and the
# button is gone.
set -euo pipefail
deadtime=$1 check=$2 out=$3
source "$(dirname "$0")/virtual_display.sh"
scenes=$(mktemp -d)
trap 'rm -rf "$data" "$scenes"' EXIT
sed 's/"position": \[0, 0, -22\]/"position": [-8, 0, -11.5]/' \
  "$(dirname "$0")/../../scenes/mission.json" >"$scenes/mission.json"
grep -q '"position": \[-8, 0, -11.5\]' "$scenes/mission.json" ||
  { echo "mission_door.sh: the player's start was not found in scenes/mission.json" >&2; exit 1; }
play=(play --scene mission --seed 1 --data-dir "$data" --frames 90)
# At 1280 x 720 the doorway runs from about 464 to 816 across and from 140 down to the ground;
# right of the frame, past 910, the sky is open at the same height. The button sits bottom right.
doorway=(600 200)
beside=(960 200)
button=(980 570 200 60)

DEADTIME_SCENES=$scenes "${display[@]}" "$deadtime" "${play[@]}" --screenshot "$out/door-shut.png"
"$check" "$out/door-shut.png" --size 1280 720 --unlike "${doorway[@]}" "${beside[@]}" 40 20 \
  --bright "${button[@]}" 500
DEADTIME_SCENES=$scenes "${display[@]}" "$deadtime" "${play[@]}" --press 10:mouse0@1090,600 \
  --screenshot "$out/door-open.png"
"$check" "$out/door-open.png" --size 1280 720 --alike "${doorway[@]}" "${beside[@]}" 40 8 \
  --few-bright "${button[@]}" 0

echo "window/mission-door: pictures in $out"
