#!/usr/bin/env bash
# exit_codes.sh DEADTIME: `deadtime play` says what went wrong through its exit code.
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
# No display at all: SDL's X11 driver with nowhere to connect.
expect 3 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$deadtime" play --scene demo --frames 1 --data-dir "$data"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
