#!/usr/bin/env bash
# Takes the README's pictures of the menu, the shop and a round: the game plays each screen in a
# 1280 x 720 window on a virtual display and writes the frame, which is halved and stored as a
# compressed PNG under docs/pictures/. A save of its own (the privacy notice seen, a few coins)
# keeps the player's save out of it and the pictures the same from run to run.
#
#   tools/make_pictures.sh [DEADTIME]     default: build/deadtime
#
# Needs xvfb-run (Debian's xvfb and xauth) and netpbm.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deadtime=${1:-$root/build/deadtime}
out=$root/docs/pictures
for tool in xvfb-run pngtopnm pamscale pnmtopng; do
  command -v "$tool" >/dev/null || { echo "make_pictures: $tool is missing (xvfb, netpbm)" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

printf 'store set privacyvalue int 1\nstore set coinsvalue int 450\n' >"$work/save.dts"
"$deadtime" run --data-dir "$work/data" "$work/save.dts" >"$work/save.log" 2>&1 ||
  { cat "$work/save.log" >&2; exit 1; }

# shoot NAME SCENE FRAMES: the scene after FRAMES frames, halved to 640 x 360.
shoot() {
  xvfb-run -a -s "-screen 0 1280x720x24" "$deadtime" play --scene "$2" --frames "$3" \
    --seed 1 --data-dir "$work/data" --screenshot "$work/$1.png" >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log" >&2; exit 1; }
  pngtopnm "$work/$1.png" | pamscale -width 640 | pnmtopng -compression 9 >"$out/$1.png" 2>/dev/null
  echo "docs/pictures/$1.png: $(stat -c %s "$out/$1.png") bytes"
}
shoot menu mainmenu 60
shoot shop gunselection 60
# Past the intro, with the first zombies near.
shoot round Gameplay 500
