#!/usr/bin/env bash
# balance.sh DEADTIME: `deadtime balance` plays its rounds on worker processes and sums them up the
# same whatever the number of workers; bad arguments and failing rounds are refused aloud.
set -uo pipefail
deadtime=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir tmp
export TMPDIR=$work/tmp
failed=0
fail() {
  echo "FAILED: $*"
  failed=$((failed + 1))
}

# Six rounds of the pistol on two workers, then on one: the same table and files, byte for byte.
"$deadtime" balance --rounds 6 --jobs 2 --gun pistol --out two >two.txt 2>two.err || fail "jobs 2: exit $?: $(cat two.err)"
"$deadtime" balance --rounds 6 --jobs 1 --gun pistol --out one >one.txt 2>one.err || fail "jobs 1: exit $?: $(cat one.err)"
head -1 two.txt | grep -q '^gun  *rounds  *survival p10  *survival p50  *survival p90  *kills  *coins/min  *revived$' ||
  fail "no table header: $(cat two.txt)"
grep -Eq '^pistol +6 +[0-9.]+ s +[0-9.]+ s +[0-9.]+ s +[0-9.]+ +[0-9.]+ +[0-9.]+ %$' two.txt ||
  fail "no pistol row of 6 rounds: $(cat two.txt)"
[ "$(wc -l <two.txt)" -eq 2 ] || fail "one gun, one row: $(cat two.txt)"
for f in balance.csv rounds.csv balance.txt balance.png; do
  [ -s "two/$f" ] || fail "two/$f missing"
  cmp -s "one/$f" "two/$f" || fail "$f differs between one and two workers"
done
cmp -s one.txt two.txt || fail "the printed table differs between one and two workers"
cmp -s two.txt two/balance.txt || fail "balance.txt is not the printed table"
[ "$(head -c 8 two/balance.png | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "balance.png is no PNG"
grep -q '^pistol,6,' two/balance.csv || fail "balance.csv has no pistol row: $(cat two/balance.csv)"
[ "$(grep -c '^pistol,[1-6],' two/rounds.csv)" -eq 6 ] || fail "rounds.csv lacks rounds: $(cat two/rounds.csv)"
[ -z "$(ls -A tmp)" ] || fail "scratch folders left behind: $(ls tmp)"

# Every gun, one short round each, into the default folder.
"$deadtime" balance --rounds 1 --jobs 3 --max-seconds 3 >all.txt 2>all.err || fail "all guns: exit $?: $(cat all.err)"
[ "$(cut -d' ' -f1 all.txt | tr '\n' ' ')" = "gun pistol smg shotgun rifle sniper " ] ||
  fail "all guns, in shop order: $(cat all.txt)"
[ -s balance/balance.png ] || fail "the default folder balance/ has no chart"

# Bad arguments: exit 2, with the reason, before any round is played.
touch afile
while IFS='|' read -r arguments said; do
  # shellcheck disable=SC2086
  "$deadtime" balance $arguments >out.txt 2>err.txt
  code=$?
  [ "$code" -eq 2 ] || fail "balance $arguments: exit $code, expected 2"
  grep -qF -- "$said" err.txt || fail "balance $arguments does not say \"$said\": $(cat err.txt)"
  [ ! -s out.txt ] || fail "balance $arguments printed a table"
done <<'CASES'
--rounds 2 --gun bazooka|"bazooka" is not a gun: pistol, smg, shotgun, rifle, sniper or all
--rounds 0|"0" is not a whole number from 1
--rounds -3|"-3" is not a whole number from 1
--rounds 2 --jobs 0|"0" is not a whole number from 1 to 4096
--rounds 2 --seed 18446744073709551615|runs past the largest seed
--rounds 2 --out afile/results|--out "afile/results": cannot make the folder
--rounds 2 --out afile|--out "afile": cannot make the folder
--jobs 2|--rounds is required
CASES

# A round that fails is named by its seed, and there is no table.
mkdir broken && echo '{ not json' >broken/Gameplay.json
DEADTIME_SCENES=$work/broken "$deadtime" balance --rounds 2 --jobs 2 --gun rifle --seed 7 --out b >b.txt 2>b.err
code=$?
[ "$code" -eq 1 ] || fail "failing rounds: exit $code, expected 1"
for seed in 7 8; do
  grep -q "the round of the rifle with seed $seed failed: exit code 1: cannot load scene \"Gameplay\"" b.err ||
    fail "seed $seed not reported: $(cat b.err)"
done
[ ! -s b.txt ] || fail "a table from failed rounds: $(cat b.txt)"
[ -z "$(ls -A tmp)" ] || fail "scratch folders left behind by failed rounds: $(ls tmp)"

# Stopped halfway: the rounds under way finish, no table, exit 130, nothing left behind.
"$deadtime" balance --rounds 200 --jobs 2 --gun smg --out stopped >stopped.txt 2>stopped.err &
lab=$!
# Stopped once a round is under way (its scratch folder is there, made after the lab catches
# SIGTERM), however long a loaded machine takes to get there.
until [ -n "$(ls -A tmp)" ] || ! kill -0 "$lab" 2>/dev/null; do sleep 0.05; done
kill -TERM "$lab"
wait "$lab"
code=$?
[ "$code" -eq 130 ] || fail "stopped lab: exit $code, expected 130: $(cat stopped.err)"
grep -q "interrupted after [0-9]* of 200 rounds; no table is made" stopped.err ||
  fail "stopped lab does not say so: $(cat stopped.err)"
[ ! -s stopped.txt ] || fail "a table from a stopped lab"
[ -z "$(ls -A tmp)" ] || fail "scratch folders left behind by a stopped lab: $(ls tmp)"

[ "$failed" -eq 0 ] && echo "balance: all passed"
[ "$failed" -eq 0 ]
