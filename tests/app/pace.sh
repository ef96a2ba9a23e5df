#!/usr/bin/env bash
# pace.sh DEADTIME: `deadtime play` keeps a phone's pace unless told otherwise. The figures that
# --stats prints end with the pace the session ran at: at most 60 frames a second by default, the
# rate --fps names, and none with --fps 0. (How fast the frames really came is a measurement for
# docs/performance.md, not a check: a loaded machine may not keep the pace.)
set -uo pipefail
deadtime=$1
source "$(dirname "$0")/virtual_display.sh"
failed=0

# expect_pace WANTED [PLAY OPTIONS]: the stats line of a short session ends with WANTED.
expect_pace() {
  local wanted=$1
  shift
  local stats
  stats=$("${display[@]}" "$deadtime" play --scene demo --frames 20 --stats --data-dir "$data" \
    "$@" 2>&1 | grep '^frame time:')
  if [[ "$stats" != *", $wanted" ]]; then
    echo "play $*: expected the stats to end with \"$wanted\", got: ${stats:-no stats line}"
    failed=1
  fi
}

expect_pace "paced to at most 60 fps"
expect_pace "paced to at most 30 fps" --fps 30
expect_pace "unpaced" --fps 0
[ "$failed" -eq 0 ] && echo "window/pace: passed"
[ "$failed" -eq 0 ]
