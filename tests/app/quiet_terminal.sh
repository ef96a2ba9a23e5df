#!/usr/bin/env bash
# quiet_terminal.sh DEADTIME: `deadtime play` on a virtual display shows warnings and errors only.
# On a machine without a sound card the sound library's own complaints stay off the terminal and
# the game's "no sound" warning is the one line about it; --verbose brings the information lines.
set -uo pipefail
deadtime=$1
source "$(dirname "$0")/virtual_display.sh"
# The driver that complains when there is no card (the other checks keep the silent dummy).
export SDL_AUDIODRIVER=alsa
play=(play --scene Gameplay --frames 30 --seed 1 --data-dir "$data/save")
failed=0

"${display[@]}" "$deadtime" "${play[@]}" >/dev/null 2>"$data/quiet.txt" || {
  echo "play failed:"; cat "$data/quiet.txt"; exit 1; }
if grep -qE "^ALSA lib|^\[debug\]" "$data/quiet.txt"; then
  echo "the sound library's own lines reached the terminal:"; failed=1
fi
if grep -q "^\[info\]" "$data/quiet.txt"; then
  echo "information lines on a quiet terminal:"; failed=1
fi
if [ "$(grep -c "no sound" "$data/quiet.txt")" -gt 1 ]; then
  echo "more than one line about the missing sound:"; failed=1
fi
[ "$failed" -eq 0 ] || cat "$data/quiet.txt"

"${display[@]}" "$deadtime" "${play[@]}" --verbose >/dev/null 2>"$data/verbose.txt"
if ! grep -q "^\[info\] " "$data/verbose.txt"; then
  echo "--verbose shows no information lines"; failed=1
fi
exit "$failed"
