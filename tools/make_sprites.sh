#!/usr/bin/env bash
# Draws the game's small sprites under assets/ as 24-bit BMP files, which SDL2 reads with no
# image library. Plain bash: each picture is a function from pixel to colour.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets"
mkdir -p "$out"

# le32 N: N as four little-endian bytes, written as printf escapes.
le32() {
  printf '\\%03o\\%03o\\%03o\\%03o' \
    $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}

# bmp FILE SIZE PIXEL_FUNCTION: a SIZE x SIZE picture; PIXEL_FUNCTION X Y sets R, G and B.
bmp() {
  local file=$1 size=$2 pixel=$3 x y body=''
  local row=$((size * 3)) pad=$(((4 - size * 3 % 4) % 4))
  local image=$(((row + pad) * size))
  for ((y = size - 1; y >= 0; y--)); do  # BMP rows run from the bottom
    for ((x = 0; x < size; x++)); do
      "$pixel" "$x" "$y"
      body+=$(printf '\\%03o\\%03o\\%03o' "$B" "$G" "$R")
    done
    for ((x = 0; x < pad; x++)); do body+='\000'; done
  done
  {
    printf 'BM'; printf "$(le32 $((54 + image)))"; printf '\000\000\000\000'; printf "$(le32 54)"
    printf "$(le32 40)$(le32 "$size")$(le32 "$size")"; printf '\001\000\030\000'
    printf "$(le32 0)$(le32 "$image")$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
    printf "$body"
  } > "$file"
}

# A wooden crate face: planks across, a dark frame and a diagonal brace.
crate() {
  local x=$1 y=$2 s=32
  R=150 G=102 B=58
  if (( (y % 8) == 0 )); then R=112 G=74 B=40; fi                       # gaps between planks
  if (( (x * 7 + y * 3) % 11 == 0 )); then R=$((R - 14)) G=$((G - 10)) B=$((B - 6)); fi  # grain
  local d=$((x - y)); d=${d#-}
  if (( d <= 1 )); then R=98 G=64 B=34; fi                              # brace
  if (( x < 3 || y < 3 || x >= s - 3 || y >= s - 3 )); then R=84 G=54 B=28; fi  # frame
}

bmp "$out/crate.bmp" 32 crate
ls -l "$out"/*.bmp
