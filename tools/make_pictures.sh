#!/usr/bin/env bash
# Takes the pictures of the game's screens under docs/pictures/: the menu, the shop with each of
# its guns on the turntable, the round (third person as it starts, first person, a shot with its
# flash, a kill) and the mission, with its key door seen shut from afar and opened close by. The game plays each screen in a 1280 x 720 window on a virtual
# display and writes the frame, which is halved and stored as a compressed PNG. A save of its own
# (the privacy notice seen, a few coins) keeps the player's save out of it, and a fixed seed, fixed
# frames and presses made at chosen frames (`play --press`) make every run give the same bytes.
# The README shows the menu, the shop and a round.
#
#   tools/make_pictures.sh [DEADTIME]     default: build/deadtime
#
# Needs Debian's xvfb, xauth and netpbm: installed here when missing and run as root.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deadtime=${1:-$root/build/deadtime}
out=$root/docs/pictures
# shellcheck source=tools/need_packages.sh
. "$root/tools/need_packages.sh"
need_packages make_pictures xvfb xauth netpbm
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# save NAME [KEY VALUE]...: a data folder NAME holding the common save and the given int keys.
save() {
  local name=$1
  shift
  {
    printf 'store set privacyvalue int 1\nstore set coinsvalue int 450\n'
    while (($#)); do
      printf 'store set %s int %s\n' "$1" "$2"
      shift 2
    done
  } >"$work/$name.dts"
  "$deadtime" run --data-dir "$work/$name" "$work/$name.dts" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
}

# shoot NAME DATA SCENE FRAMES [PLAY OPTIONS]: the scene after FRAMES frames, halved to 640 x 360.
shoot() {
  local name=$1 data=$2 scene=$3 frames=$4
  shift 4
  # Each picture starts from a copy, so that what one screen stores does not change the next.
  rm -rf "$work/run" && cp -r "$work/$data" "$work/run"
  xvfb-run -a -s "-screen 0 1280x720x24" "$deadtime" play --scene "$scene" --frames "$frames" \
    --seed 1 --data-dir "$work/run" --screenshot "$work/$name.png" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  pngtopnm "$work/$name.png" | pamscale -width 640 | pnmtopng -compression 9 >"$out/$name.png" 2>/dev/null
  echo "docs/pictures/$name.png: $(stat -c %s "$out/$name.png") bytes"
}

save common
shoot menu common mainmenu 60
# The shop opens on the pistol; the next arrow (right of the turntable) is clicked once for each
# gun further on, a frame down and a frame up.
guns=(pistol smg shotgun rifle sniper)
for i in "${!guns[@]}"; do
  clicks=()
  for ((k = 0; k < i; ++k)); do clicks+=(--press "$((20 + 2 * k)):mouse0@1190,340"); done
  shoot "shop-${guns[$i]}" common gunselection 60 "${clicks[@]}"
done
# The first round's controls panel was closed before, so that the view is the round's own.
save round hints.controls 1
# The round starts in third person, zombies near after 8 s; C switches to first person, where a
# mutant comes close at 5.5 s and auto-fire makes the first kill a little later.
shoot round-third-person round Gameplay 480
shoot round-first-person round Gameplay 334 --press 30:c
# The left button fires at a chosen frame; the flash, the tracer and the warmed scene show in the
# frame after.
shoot round-shot round Gameplay 421 --press 30:c --press 420:mouse0
# The same shot in third person: the flash leaves the rifle in the soldier's hands.
shoot round-shot-third round Gameplay 421 --press 420:mouse0
shoot round-kill round Gameplay 350 --press 30:c
shoot mission common mission 240
# The key door opened: the mission as shipped, but with the player starting in the door's volume
# facing it, so that its button shows; the left button taps it and the leaf has swung open a
# second and a half later (as the window check window/mission-door does).
mkdir -p "$work/scenes"
sed 's/"position": \[0, 0, -22\]/"position": [-8, 0, -11.5]/' "$root/scenes/mission.json" \
  >"$work/scenes/mission.json"
DEADTIME_SCENES=$work/scenes shoot mission-door common mission 100 --press 10:mouse0@1090,600
