#!/usr/bin/env bash
# Makes the game's spoken clips under assets/: espeak-ng (Debian package "espeak-ng") says the
# line, sox (package "sox") trims the silence round it, evens and brightens the level and writes
# it mono 16-bit, under 50 KB. Both tools give the same bytes for the same input, so the files
# only change when this script does. The other sounds are made by tools/make_sounds.sh.
#
#   tools/make_voices.sh            all clips
#   tools/make_voices.sh NAME...    only those
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# say FILE VOICE SPEED PITCH TEXT: the line spoken into the scratch folder, silence trimmed off.
say() {
  local file=$1 voice=$2 speed=$3 pitch=$4 text=$5
  espeak-ng -v "$voice" -s "$speed" -p "$pitch" -a 180 -w "$tmp/raw.wav" "$text"
  sox -R "$tmp/raw.wav" "$tmp/$file.wav" \
    silence 1 0.02 -45d reverse silence 1 0.02 -45d reverse
}

# level: evens a spoken line out and gives it presence, so it carries over the game.
# shellcheck disable=SC2054  # the commas belong to compand's arguments
level=(gain -6 highpass 110 equalizer 2800 1.2q +3 compand 0.005,0.15 6:-50,-40,-24,-10,0,-5 -6 -60 0)

# "Let's do it!" as the round starts: a brisk, fairly low male voice.
letsdoit() {
  say line en-us+m3 160 38 "Let's do it!"
  sox -R "$tmp/line.wav" -r 22050 -b 16 -c 1 "$out/letsdoit.wav" "${level[@]}" pad 0.02 0.08 norm -1
}

# "Mission failed." when the player dies: a slow, low voice over a sad tone falling an octave
# and a soft low thud.
missionfailed() {
  say line en-us+m1 125 22 "Mission failed."
  sox -R "$tmp/line.wav" -r 16000 -c 1 "$tmp/voice.wav" "${level[@]}" pad 0.12 0.2 norm -2
  sox -R -r 16000 -c 1 -n "$tmp/tone.wav" synth 1.4 sine 466-233 gain -8 \
    tremolo 5 25 fade q 0.05 1.4 0.6 gain -14
  sox -R -r 16000 -c 1 -n "$tmp/thud.wav" synth 0.5 sine 70-35 gain -8 fade l 0 0.5 0.48 gain -6
  sox -R -m -v 1 "$tmp/voice.wav" -v 1 "$tmp/tone.wav" -v 1 "$tmp/thud.wav" -b 16 \
    "$out/missionfailed.wav" norm -1
}

# The mission's blocker, when the player walks into it: the round's brisk voice again, telling
# him what must come first.
mission_prompt() {
  say line en-us+m3 175 38 "Complete the mission first."
  sox -R "$tmp/line.wav" -r 16000 -b 16 -c 1 "$out/mission_prompt.wav" "${level[@]}" \
    pad 0.02 0.08 norm -1
}

# --- The NPC lab's soldiers: the friendly one answers the player's orders, the hostile ones call
# out in a fight, each in a few clipped words. Two men, so that friend and foe are told apart by
# ear: the friend steady and low, the foe lower still, faster and rougher. VOICE SPEED PITCH:
friend=(en-us+m4 175 34)
foe=(en-us+m8 185 28)

# npc_line FILE RATE VOICE SPEED PITCH TEXT [EFFECTS...]: a line into assets/, at 22050 Hz, or
# 16000 Hz for one of over a second so that it stays under 50 KB.
npc_line() {
  local file=$1 rate=$2 voice=$3 speed=$4 pitch=$5 text=$6
  shift 6
  say line "$voice" "$speed" "$pitch" "$text"
  sox -R "$tmp/line.wav" -r "$rate" -b 16 -c 1 "$out/$file.wav" "${level[@]}" "$@" \
    pad 0.02 0.06 norm -1
}

npc_follow() { npc_line npc_follow 16000 "${friend[@]}" "Right behind you."; }
npc_follow2() { npc_line npc_follow2 22050 "${friend[@]}" "On your six."; }
npc_stay() { npc_line npc_stay 22050 "${friend[@]}" "Holding here."; }
npc_stay2() { npc_line npc_stay2 22050 "${friend[@]}" "I'll wait."; }
npc_moveto() { npc_line npc_moveto 22050 "${friend[@]}" "Moving."; }
npc_moveto2() { npc_line npc_moveto2 22050 "${friend[@]}" "On my way."; }
# What he says when the player keeps pressing "use" on him.
npc_joke() { npc_line npc_joke 16000 "${friend[@]}" "Hey, not a doorbell."; }
# The foe's lines are driven a little, as if shouted.
npc_taunt() { npc_line npc_taunt 22050 "${foe[@]}" "You're finished!" overdrive 4; }
npc_alert() { npc_line npc_alert 22050 "${foe[@]}" "Contact!" overdrive 4; }

all=(letsdoit missionfailed mission_prompt npc_follow npc_follow2 npc_stay npc_stay2 npc_moveto
     npc_moveto2 npc_joke npc_taunt npc_alert)

source "$(dirname "$0")/clips_common.sh"
make_clips "$@"
