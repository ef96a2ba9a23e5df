#!/usr/bin/env bash
# exit_codes.sh DEADTIME: `deadtime play` (and `autoplay` on a data folder in use) says what went
# wrong through its exit code.
set -uo pipefail
deadtime=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
failed=0
passed=0

expect() {
  local wanted=$1
  shift
  "$@" >/dev/null 2>&1
  local got=$?
  if [ "$got" -eq "$wanted" ]; then
    passed=$((passed + 1))
  else
    echo "exit $got, expected $wanted: $*"
    failed=$((failed + 1))
  fi
}

expect 2 "$deadtime" play --screenshot picture.jpg
expect 2 "$deadtime" play --frames -1
expect 2 "$deadtime" play --width 10
expect 2 "$deadtime" play --scene no-such-scene --data-dir "$data"
# No display at all, one named that no server answers, and SDL's X11 driver with nowhere to
# connect: each is exit 3 at once, never a game played in a window no one sees.
expect 3 env -u DISPLAY -u WAYLAND_DISPLAY "$deadtime" play --scene demo --data-dir "$data"
# The display named is above the numbers `xvfb-run -a` hands out (99 downwards), which the window
# tests running beside this one hold, and is one no server has taken.
silent=1000
while [ -e "/tmp/.X11-unix/X$silent" ] || [ -e "/tmp/.X$silent-lock" ]; do silent=$((silent + 1)); done
expect 3 env -u WAYLAND_DISPLAY DISPLAY=:$silent timeout 60 "$deadtime" play --scene demo --data-dir "$data"
expect 3 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$deadtime" play --scene demo --frames 1 --data-dir "$data"

# One game per data folder: while another process holds the folder, `play` and `autoplay` are
# refused with exit 4 and say why; a scenario script that names the folder is free.
# This script holds the lock itself: no process of its own to wait for, nor one left behind.
locked=$(mktemp -d)
exec {held}<"$locked"
flock -n "$held" || { echo "cannot lock $locked"; failed=$((failed + 1)); }
expect 4 "$deadtime" play --scene demo --frames 1 --data-dir "$locked"
expect 4 "$deadtime" autoplay --max-seconds 1 --data-dir "$locked"
told=$("$deadtime" autoplay --max-seconds 1 --data-dir "$locked" 2>&1 >/dev/null)
if [[ "$told" != *"another copy of the game is using the data folder \"$locked\""* ]]; then
  echo "autoplay on a held folder does not say why"
  failed=$((failed + 1))
fi
printf 'data %s\nstore set coinsvalue int 5\nexpect store coinsvalue == 5\n' "$locked" >"$locked.dts"
expect 0 "$deadtime" run "$locked.dts"
exec {held}<&-
rm -rf "$locked" "$locked.dts"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
