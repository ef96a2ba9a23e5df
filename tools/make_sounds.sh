#!/usr/bin/env bash
# Makes the game's sound clips under assets/ with sox (Debian package "sox"). Each is mono, 16-bit,
# 22050 Hz (11025 or 16000 Hz for the long ones) and under 50 KB. -R keeps sox's noise the same
# on every run, so the files only change when this script does. Spoken clips are made by
# tools/make_voices.sh.
#
#   tools/make_sounds.sh            all clips
#   tools/make_sounds.sh NAME...    only those
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# part NAME RATE LENGTH 'WAVE [FREQUENCY]' EFFECTS...: one layer of a clip, into the scratch
# folder, synthesised at the clip's own rate and 8 dB under full scale so the filters after it
# have room.
part() {
  local name=$1 rate=$2 length=$3 wave=$4; shift 4
  # shellcheck disable=SC2086  # the wave and its frequency are two words
  sox -R -r "$rate" -c 1 -n -b 16 "$tmp/$name.wav" synth "$length" $wave gain -8 "$@"
}
# mix OUT PART... -- EFFECTS...: the parts played together, through the effects, into assets/.
mix() {
  local file=$1; shift
  local inputs=()
  while (($#)) && [[ $1 != -- ]]; do inputs+=("$tmp/$1.wav"); shift; done
  shift
  if ((${#inputs[@]} > 1)); then
    sox -R -m "${inputs[@]}" -b 16 -c 1 "$out/$file.wav" gain -3 "$@"
  else
    sox -R "${inputs[0]}" -b 16 -c 1 "$out/$file.wav" gain -3 "$@"
  fi
}

# --- Guns. Each shot is a crack (bright noise dying in a few milliseconds), a body (darker noise)
# and a thump (a sine falling in pitch), driven hard together. The guns differ in how bright,
# how heavy and how long: the smg light and short, the pistol a dry snap, the rifle harder with a
# slap back off the walls, the shotgun a deep boom, the sniper a sharp crack rolling away.

pistol_shot() {
  part crack 22050 0.3 'whitenoise' highpass 1400 lowpass 7000 fade l 0 0.3 0.29
  part body 22050 0.3 'brownnoise' lowpass 1600 fade l 0 0.3 0.28 gain -3
  part thump 22050 0.3 'sine 170-45' fade l 0 0.14 0.13 pad 0 0.16
  mix pistol_shot crack body thump -- overdrive 10 lowpass 6000 fade t 0 0.3 0.05 norm -1
}

rifle_shot() {
  part crack 22050 0.38 'whitenoise' highpass 2000 fade l 0 0.25 0.24 pad 0 0.13
  part body 22050 0.38 'pinknoise' lowpass 2600 fade l 0 0.38 0.36
  part thump 22050 0.38 'sine 130-40' fade l 0 0.16 0.15 pad 0 0.22
  mix rifle_shot crack body thump -- overdrive 18 echo 0.8 0.6 45 0.28 trim 0 0.38 \
    fade t 0 0.38 0.1 norm -1
}

smg_shot() {
  part crack 22050 0.16 'whitenoise' highpass 1800 lowpass 8000 fade l 0 0.16 0.155
  part body 22050 0.16 'pinknoise' bandpass 1400 1.2q fade l 0 0.16 0.15 gain -4
  part thump 22050 0.16 'sine 260-90' fade l 0 0.07 0.065 pad 0 0.09
  mix smg_shot crack body thump -- overdrive 8 fade t 0 0.16 0.04 norm -2
}

shotgun_shot() {
  part crack 22050 0.7 'pinknoise' highpass 900 fade l 0 0.18 0.17 pad 0 0.52
  part body 22050 0.7 'brownnoise' lowpass 1500 fade l 0 0.7 0.68
  part thump 22050 0.7 'sine 95-32' fade l 0 0.35 0.34 pad 0 0.35
  mix shotgun_shot crack body thump -- overdrive 22 lowpass 3800 echo 0.8 0.5 70 0.25 \
    trim 0 0.7 fade t 0 0.7 0.25 norm -1
}

sniper_shot() {
  part crack 22050 1 'whitenoise' highpass 2600 fade l 0 0.08 0.075 pad 0 0.92
  part body 22050 1 'pinknoise' lowpass 3200 fade l 0 0.55 0.54 pad 0 0.45
  part thump 22050 1 'sine 110-30' fade l 0 0.28 0.27 pad 0 0.72
  mix sniper_shot crack body thump -- overdrive 20 echos 0.8 0.7 160 0.35 380 0.2 \
    trim 0 1 fade t 0 1 0.45 norm -1
}

# --- Other weapon sounds.

# A dry trigger on an empty chamber: two small metal clicks.
gun_empty() {
  part a 22050 0.012 'square 2300' highpass 900 fade l 0 0.012 0.011 pad 0 0.028
  part b 22050 0.02 'square 1500' highpass 700 fade l 0 0.02 0.019 pad 0 0.03
  sox "$tmp/a.wav" "$tmp/b.wav" "$tmp/ab.wav"
  mix gun_empty ab -- norm -4
}

# A blade cutting the air: hissing noise that swells and snaps off.
knife_swing() {
  part swish 22050 0.28 'pinknoise' highpass 1500 lowpass 7000 flanger 0 4 0 60 8 sine 25 \
    fade p 0.16 0.28 0.1
  mix knife_swing swish -- norm -3
}

# The grenade leaves the hand: the pin's click, then a soft whoosh.
grenade_throw() {
  part pin 22050 0.45 'square 3100' highpass 1200 fade l 0 0.015 0.014 pad 0 0.435
  part air 22050 0.45 'pinknoise' highpass 300 lowpass 1600 fade h 0.2 0.4 0.18 pad 0.05 0 \
    trim 0 0.45 gain -2
  mix grenade_throw pin air -- norm -3
}

# The grenade goes off: a blast, a falling boom and a long low rumble.
grenade_explode() {
  part blast 11025 1.8 'whitenoise' lowpass 3000 fade l 0 0.35 0.34 pad 0 1.45
  part rumble 11025 1.8 'brownnoise' lowpass 450 fade q 0.01 1.8 1.5
  part boom 11025 1.8 'sine 75-24' fade l 0 0.7 0.68 pad 0 1.1
  mix grenade_explode blast rumble boom -- overdrive 25 lowpass 2500 fade t 0 1.8 0.8 norm -1
}

# --- Zombies. Three voices, one per kind: a groan for the common walkers, a fast raspy snarl for
# the knife carriers, a slow deep growl for the big mutant; made to loop. Then the cries every
# kind gives in a fight: two short growls it taunts with as it attacks and the roar it lets out
# on catching sight of the player. Each is a buzzing tone through vowel formants, with breath
# noise and a throb. And their dragging footsteps, one for each foot.

# voice NAME SECONDS PITCH-SWEEP 'BENDS' THROB-HZ FORMANT1 FORMANT2 DRIVE [FADE-IN FADE-OUT]: the
# tone slides through the sweep, bent up and down on the way (sox's bend: delay,cents,duration),
# throbs, is roughened by overdrive and a chorus, and is shaped into a vowel by two formant peaks.
# The looping voices swell in and out slowly so that the joins are soft; a cry in a fight is
# heard once and must start at once, so it takes a short fade-in.
voice() {
  local name=$1 len=$2 sweep=$3 bends=$4 throb=$5 f1=$6 f2=$7 drive=$8
  local rise=${9:-0.15} fall=${10:-0.3}
  # shellcheck disable=SC2086  # the bends are several words
  part tone 11025 "$len" "sawtooth $sweep" tremolo "$throb" 65 bend $bends
  part breath 11025 "$len" 'pinknoise' bandpass "$f2" 2q tremolo "$throb" 80 gain -14
  mix "$name" tone breath -- overdrive "$drive" gain -10 chorus 0.6 0.9 50 0.4 0.25 2 -t \
    equalizer "$f1" 3q +10 equalizer "$f2" 4q +7 lowpass 1900 fade q "$rise" "$len" "$fall" norm -4
}
zombie_groan() { voice zombie_groan 1.4 96-74 '.05,250,.4 .2,-450,.6' 3.2 520 1050 8; }
zombie_snarl() { voice zombie_snarl 1.0 165-205 '.02,400,.25 .15,-600,.4' 13 720 1600 14; }
zombie_growl() { voice zombie_growl 1.7 58-46 '.1,200,.6 .3,-300,.6' 7 360 780 22; }
# The taunts, under a second, well inside the two seconds a zombie leaves between taunts: a mid
# growl that lurches up and sinks, and a lower, wetter one that rolls on a slow throb and climbs.
zombie_growl1() {
  voice zombie_growl1 0.85 105-82 '.03,350,.2 .25,-500,.35' 9 560 1150 16 0.03 0.25
}
zombie_growl2() { voice zombie_growl2 1.0 76-92 '.05,-200,.3 .3,450,.3' 5 430 880 20 0.04 0.3; }
# The alert: a sharp roar that leaps up almost an octave and breaks off, higher, brighter and
# harder driven than any taunt, so that it reads as "it has seen you" over the round's noise.
zombie_alert() { voice zombie_alert 0.9 150-240 '.02,900,.15 .4,-700,.3' 17 820 1800 26 0.01 0.3; }

# A heavy, dragging footstep: a soft thud, then the foot scraping on.
zombie_step() {
  part thud 22050 0.3 'sine 80-45' fade l 0 0.09 0.085 pad 0 0.21
  part dirt 22050 0.3 'brownnoise' lowpass 500 fade l 0 0.12 0.11 pad 0 0.18
  part scrape 22050 0.3 'pinknoise' bandpass 1300 1.5q fade h 0.08 0.22 0.12 pad 0.06 0.02 \
    gain -12
  mix zombie_step thud dirt scrape -- overdrive 4 norm -3
}
# The other foot, so that a walk does not tick like a clock: it scuffs the ground before it
# lands, lands lighter and higher on grit that crunches, and drags on only briefly.
zombie_step2() {
  part scuff 22050 0.1 'pinknoise' bandpass 1700 1.2q fade h 0.03 0.1 0.05 gain -10
  part thud 22050 0.07 'sine 105-55' fade l 0 0.07 0.065 pad 0.08
  part dirt 22050 0.12 'brownnoise' lowpass 750 fade l 0 0.12 0.115 pad 0.08
  part grit 22050 0.06 'whitenoise' bandpass 3200 2q tremolo 70 90 fade l 0 0.06 0.055 \
    pad 0.085 gain -14
  part drag 22050 0.14 'pinknoise' bandpass 1000 1.5q fade h 0.06 0.14 0.07 pad 0.14 gain -13
  mix zombie_step2 scuff thud dirt grit drag -- overdrive 4 norm -3
}

# --- People. The NPC lab's soldiers: a booted step, firm and short, heel then toe, with none of
# a zombie's drag; two feet that differ in weight and in the grit under them.

# boot NAME HEEL-SWEEP GRIT-HZ TOE-AT: a low knock for the heel, a sharp click of the sole and
# a little grit, then the toe's lighter knock TOE-AT seconds later.
boot() {
  local name=$1 sweep=$2 grit=$3 toe=$4
  part heel 22050 0.05 "sine $sweep" fade l 0 0.05 0.045
  part sole 22050 0.012 'whitenoise' highpass 1800 lowpass 6000 fade l 0 0.012 0.011 gain -6
  part grit 22050 0.07 'pinknoise' bandpass "$grit" 1.5q fade l 0 0.07 0.065 gain -8
  part toe 22050 0.04 'brownnoise' lowpass 900 fade l 0 0.04 0.038 pad "$toe"
  mix "$name" heel sole grit toe -- overdrive 3 norm -4
}
npc_step1() { boot npc_step1 150-70 2600 0.06; }
npc_step2() { boot npc_step2 125-62 2100 0.075; }

# --- The mission.

# The key door opens: the key turns the lock with two small clicks, the latch knocks back, and
# the heavy door creaks round on dry hinges, the creak catching and slipping as it goes.
door_open() {
  part key 16000 0.012 'square 2600' highpass 1200 fade l 0 0.012 0.011 pad 0 0.07 repeat 1
  part latch 16000 0.08 'brownnoise' bandpass 700 1.5q fade l 0 0.08 0.075 pad 0.2
  part knock 16000 0.06 'sine 220-90' fade l 0 0.06 0.055 pad 0.2
  part creak 16000 0.85 'sawtooth 190-150' tremolo 31 95 bend .1,300,.25 .15,-500,.3 \
    bandpass 1100 3q equalizer 2300 4q +6 fade h 0.15 0.85 0.3 pad 0.32 gain +4
  mix door_open key latch knock creak -- overdrive 5 norm -3
}

# --- The player.

# Hit: a smack and a short pained grunt falling in pitch.
player_hurt() {
  part smack 22050 0.4 'brownnoise' lowpass 900 fade l 0 0.06 0.055 pad 0 0.34
  part grunt 22050 0.36 'sawtooth 190-120' tremolo 24 30 overdrive 6 gain -10 equalizer 650 3q +10 \
    equalizer 1150 4q +6 lowpass 2200 fade p 0.02 0.36 0.2 pad 0.04 0
  mix player_hurt smack grunt -- norm -2
}

# --- Pickups and the interface.

# A coin: two bright bell notes rising a fourth.
coin_pickup() {
  part low 22050 0.07 'sine 988' fade l 0.003 0.07 0.06
  part high 22050 0.26 'sine 1319' fade l 0.003 0.26 0.25
  sox "$tmp/low.wav" "$tmp/high.wav" "$tmp/both.wav"
  mix coin_pickup both -- norm -3
}

# The shop. Unlocked: a bright chime climbing a major arpeggio.
unlock() {
  local parts=() i=0 f
  for f in 523 659 784 1047; do
    part "n$i" 22050 0.09 "sine $f" fade l 0.003 0.09 0.08
    parts+=("$tmp/n$i.wav"); i=$((i + 1))
  done
  part n$i 22050 0.3 'sine 1047' fade l 0.003 0.3 0.29
  sox "${parts[@]}" "$tmp/n$i.wav" "$tmp/arp.wav"
  mix unlock arp -- echo 0.8 0.5 90 0.25 norm -3
}

# Not enough to buy it: two low buzzes, the second lower.
denied() {
  part a 22050 0.13 'square 220' lowpass 1800 fade t 0.005 0.13 0.03 pad 0 0.05
  part b 22050 0.2 'square 175' lowpass 1600 fade t 0.005 0.2 0.06
  sox "$tmp/a.wav" "$tmp/b.wav" "$tmp/ab.wav"
  mix denied ab -- norm -5
}

# Equipped: a gun's slide racked back and forward, two hard metal clacks.
equip() {
  part back 22050 0.09 'whitenoise' bandpass 2400 2q fade l 0 0.09 0.085 pad 0 0.09
  part fore 22050 0.12 'whitenoise' bandpass 3400 1.5q fade l 0 0.12 0.115
  part tick 22050 0.012 'square 1800' fade l 0 0.012 0.011 pad 0 0.17
  sox "$tmp/back.wav" "$tmp/fore.wav" "$tmp/noise.wav"
  mix equip noise tick -- overdrive 6 norm -3
}

# The shop's music, made to loop: one bar at 120 beats a minute, 2 s. A low sawtooth bass walking
# A, C, G, E under a soft A minor pad, a kick on the beats and a tick on the off-beats. Every note
# ends inside its step, so the bar joins onto itself without a gap or a click.
shop_music() {
  local notes=(110 110 131 110 98 98 82.4 98) parts=() i=0 f
  for f in "${notes[@]}"; do
    part "b$i" 11025 0.25 "sawtooth $f" lowpass 600 fade t 0.005 0.25 0.08
    parts+=("$tmp/b$i.wav"); i=$((i + 1))
  done
  sox "${parts[@]}" "$tmp/bass.wav"
  part kick 11025 0.5 'sine 120-40' fade l 0 0.18 0.17 pad 0 0.32
  part tick 11025 0.25 'whitenoise' highpass 3000 fade l 0 0.03 0.028 pad 0.125 0.097
  sox "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kicks.wav"
  sox "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" \
      "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/ticks.wav"
  part pad1 11025 2 'sine 220' tremolo 0.5 30 fade h 0.3 2 0.3 gain -10
  part pad2 11025 2 'sine 261.6' tremolo 0.5 30 fade h 0.3 2 0.3 gain -12
  part pad3 11025 2 'sine 329.6' tremolo 0.5 30 fade h 0.3 2 0.3 gain -12
  sox -R -m -v 0.8 "$tmp/bass.wav" -v 0.7 "$tmp/kicks.wav" -v 0.3 "$tmp/ticks.wav" \
    -v 0.5 "$tmp/pad1.wav" -v 0.5 "$tmp/pad2.wav" -v 0.5 "$tmp/pad3.wav" -b 16 "$out/shop_music.wav" \
    gain -3 trim 0 2 norm -4
}

# A UI click: a very short high blip.
click() {
  sox -R -n -r 22050 -b 16 -c 1 "$out/click.wav" \
    synth 0.05 sine 1500 fade h 0 0.05 0.045 norm -3
}

# The demo's zombie groan, made to loop: a low sawtooth sliding down, throbbing, muffled.
groan() {
  sox -R -n -r 11025 -b 16 -c 1 "$out/groan.wav" \
    synth 1.2 sawtooth 75-55 lowpass 500 tremolo 3.5 70 fade q 0.15 1.2 0.25 norm -4
}

# The demo's gunshot: a burst of noise, driven hard, dying away in a third of a second.
gunshot() {
  sox -R -n -r 22050 -b 16 -c 1 "$out/gunshot.wav" \
    synth 0.3 whitenoise lowpass 4000 overdrive 12 fade q 0.001 0.3 0.28 norm -1
}

all=(pistol_shot rifle_shot smg_shot shotgun_shot sniper_shot gun_empty knife_swing
     grenade_throw grenade_explode zombie_groan zombie_snarl zombie_growl zombie_growl1
     zombie_growl2 zombie_alert zombie_step zombie_step2 npc_step1 npc_step2 door_open
     player_hurt coin_pickup unlock denied equip shop_music click groan gunshot)

source "$(dirname "$0")/clips_common.sh"
make_clips "$@"
