#!/usr/bin/env bash
# Runs one scenario script and compares the driver's exit code with the one the script expects.
set -u
exe=$1 script=$2
want=$(sed -n 's/^# expect-exit: *\([0-9]\+\).*/\1/p' "$script" | head -n 1)
want=${want:-0}
"$exe" run "$script"
got=$?
if [ "$got" != "$want" ]; then
  echo "scenario $script exited $got, expected $want" >&2
  exit 1
fi
