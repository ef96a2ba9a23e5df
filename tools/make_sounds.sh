#!/usr/bin/env bash
# Makes the game's sound clips under assets/ with sox (Debian package "sox"). Each is mono, 16-bit
# and a few kilobytes; -R keeps sox's noise the same on every run, so the files only change when
# this script does.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets"
mkdir -p "$out"

# A gunshot: a burst of noise, driven hard, dying away in a third of a second.
sox -R -n -r 22050 -b 16 -c 1 "$out/gunshot.wav" \
  synth 0.3 whitenoise lowpass 4000 overdrive 12 fade q 0.001 0.3 0.28 norm -1

# A UI click: a very short high blip.
sox -R -n -r 22050 -b 16 -c 1 "$out/click.wav" \
  synth 0.05 sine 1500 fade h 0 0.05 0.045 norm -3

# A zombie's groan, made to loop: a low sawtooth sliding down, throbbing, muffled.
sox -R -n -r 11025 -b 16 -c 1 "$out/groan.wav" \
  synth 1.2 sawtooth 75-55 lowpass 500 tremolo 3.5 70 fade q 0.15 1.2 0.25 norm -4

ls -l "$out"/*.wav
