#!/usr/bin/env bash
# Draws the game's small sprites under assets/ as BMP files, which SDL2 reads with no image
# library. The crate is a 24-bit picture drawn in plain bash; the HUD sprites are 32-bit pictures
# with an alpha channel (a BITMAPV4HEADER with explicit channel masks, which SDL_LoadBMP honours),
# drawn by one awk program from signed distances to flat shapes, so their edges are smooth at
# any size. Every run writes the same bytes.
#
#   tools/make_sprites.sh            all sprites
#   tools/make_sprites.sh NAME...    only those
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets"
mkdir -p "$out"

# ---------------------------------------------------------------------------------------------
# The crate texture, 24-bit.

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

# ---------------------------------------------------------------------------------------------
# The HUD sprites, 32-bit with alpha.
#
# Each picture is laid out on a 64 x 64 design grid (x right, y down, the centre at 32, 32) and
# scaled to the sprite's size. A shape is a signed distance in grid units (negative inside);
# paint() lays a colour over the pixel with the coverage of that shape, which gives one pixel of
# smooth edge. Colour is kept unpremultiplied; pixels no shape covers keep the outline colour at
# zero alpha, so the texture's filtering never bleeds a light fringe into the dark outlines.

read -r -d '' SPRITES_AWK <<'AWK' || true
function abs(v) { return v < 0 ? -v : v }
function min(a, b) { return a < b ? a : b }
function max(a, b) { return a > b ? a : b }
function clamp(v, a, b) { return v < a ? a : (v > b ? b : v) }
function len(x, y) { return sqrt(x * x + y * y) }

# Shapes, as distances from the sample point (X, Y).
function circle(cx, cy, r) { return len(X - cx, Y - cy) - r }
function ring(cx, cy, r, w) { return abs(len(X - cx, Y - cy) - r) - w / 2 }
# A rectangle of half sizes hw, hh with corners rounded by rad.
function box(cx, cy, hw, hh, rad,   qx, qy) {
  qx = abs(X - cx) - hw + rad; qy = abs(Y - cy) - hh + rad
  return len(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
}
# A stroke of width w from (ax, ay) to (bx, by), with round ends.
function stroke(ax, ay, bx, by, w,   px, py, dx, dy, h) {
  px = X - ax; py = Y - ay; dx = bx - ax; dy = by - ay
  h = clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
  return len(px - dx * h, py - dy * h) - w / 2
}
# A filled triangle.
function triangle(ax, ay, bx, by, cx, cy,   e0x, e0y, e1x, e1y, e2x, e2y, v0x, v0y, v1x, v1y, \
                  v2x, v2y, h, q0x, q0y, q1x, q1y, q2x, q2y, s, d0, d1, d2, s0, s1, s2) {
  e0x = bx - ax; e0y = by - ay; e1x = cx - bx; e1y = cy - by; e2x = ax - cx; e2y = ay - cy
  v0x = X - ax; v0y = Y - ay; v1x = X - bx; v1y = Y - by; v2x = X - cx; v2y = Y - cy
  h = clamp((v0x * e0x + v0y * e0y) / (e0x * e0x + e0y * e0y), 0, 1); q0x = v0x - e0x * h; q0y = v0y - e0y * h
  h = clamp((v1x * e1x + v1y * e1y) / (e1x * e1x + e1y * e1y), 0, 1); q1x = v1x - e1x * h; q1y = v1y - e1y * h
  h = clamp((v2x * e2x + v2y * e2y) / (e2x * e2x + e2y * e2y), 0, 1); q2x = v2x - e2x * h; q2y = v2y - e2y * h
  s = (e0x * e2y - e0y * e2x) < 0 ? -1 : 1
  d0 = q0x * q0x + q0y * q0y; d1 = q1x * q1x + q1y * q1y; d2 = q2x * q2x + q2y * q2y
  s0 = s * (v0x * e0y - v0y * e0x); s1 = s * (v1x * e1y - v1y * e1x); s2 = s * (v2x * e2y - v2y * e2x)
  return -sqrt(min(d0, min(d1, d2))) * (min(s0, min(s1, s2)) < 0 ? -1 : 1)
}
# A five-pointed star of outer radius r, point up; rf sets how deep the notches are.
function star5(cx, cy, r, rf,   px, py, k1x, k1y, k2x, k2y, d, bax, bay, h, sg) {
  k1x = 0.809016994375; k1y = -0.587785252292; k2x = -k1x; k2y = k1y
  px = abs(X - cx); py = cy - Y
  d = max(k1x * px + k1y * py, 0); px -= 2 * d * k1x; py -= 2 * d * k1y
  d = max(k2x * px + k2y * py, 0); px -= 2 * d * k2x; py -= 2 * d * k2y
  px = abs(px); py -= r
  bax = rf * -k1y; bay = rf * k1x - 1
  h = clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0, r)
  sg = (py * bax - px * bay) < 0 ? -1 : 1
  return len(px - bax * h, py - bay * h) * sg
}
# Dashes along a circle of radius r: n dashes, each `fill` of its share of the turn.
function dashes(cx, cy, r, w, n, fill,   a, p, u) {
  a = atan2(Y - cy, X - cx) + 3.14159265358979
  p = 2 * 3.14159265358979 * r / n
  u = a * r; u = u - p * int(u / p) - p / 2
  return max(ring(cx, cy, r, w), abs(u) - p * fill / 2)
}

# paint(D, R, G, B, A): lay the colour over the pixel where the shape D is.
function paint(d, r, g, b, a,   c, oa) {
  c = clamp(0.5 - d * S, 0, 1) * a
  if (c <= 0) return
  oa = c + PA * (1 - c)
  PR = (r * c + PR * PA * (1 - c)) / oa
  PG = (g * c + PG * PA * (1 - c)) / oa
  PB = (b * c + PB * PA * (1 - c)) / oa
  PA = oa
}
# outlined(D, R, G, B): the shape in the colour, on a dark outline ow units wide around it.
function outlined(d, r, g, b, ow) { paint(d - ow, INKR, INKG, INKB, INKA); paint(d, r, g, b, 1) }

# A round button: a dark, slightly see-through disc with a light rim.
function disc(r, g, b, a) {
  paint(circle(32, 32, 31), INKR, INKG, INKB, 0.85)
  paint(circle(32, 32, 29.5), r, g, b, a)
  paint(ring(32, 32, 28, 2.2), 0.92, 0.93, 0.96, 0.9)
}
function plate() { disc(0.12, 0.14, 0.2, 0.72) }

# The pictures.

# A white plus with a gap in the middle and a centre dot.
function crosshair(   d) {
  d = circle(32, 32, 2.2)
  d = min(d, stroke(32, 9, 32, 22, 4)); d = min(d, stroke(32, 42, 32, 55, 4))
  d = min(d, stroke(9, 32, 22, 32, 4)); d = min(d, stroke(42, 32, 55, 32, 4))
  outlined(d, 1, 1, 1, 2.4)
}
# On a target: red, the arms drawn in closer and a ring locked around the dot.
function crosshair_target(   d) {
  d = circle(32, 32, 2.4)
  d = min(d, stroke(32, 6, 32, 17, 4)); d = min(d, stroke(32, 47, 32, 58, 4))
  d = min(d, stroke(6, 32, 17, 32, 4)); d = min(d, stroke(47, 32, 58, 32, 4))
  d = min(d, ring(32, 32, 12, 3.4))
  outlined(d, 1, 0.22, 0.16, 2.4)
}
# The ring shown round the aim while auto-fire is on: a bold ring and a dashed one inside it.
function autofire_ring() {
  outlined(ring(32, 32, 28.5, 3.6), 1, 1, 1, 1.2)
  outlined(dashes(32, 32, 22.5, 2.4, 16, 0.55), 1, 1, 1, 1.2)
}
# The fire button: a red disc with a white aiming mark.
function icon_shoot(   d) {
  disc(0.8, 0.17, 0.12, 0.92)
  d = ring(32, 32, 13, 3.6)
  d = min(d, stroke(32, 11, 32, 22, 3.6)); d = min(d, stroke(32, 42, 32, 53, 3.6))
  d = min(d, stroke(11, 32, 22, 32, 3.6)); d = min(d, stroke(42, 32, 53, 32, 3.6))
  d = min(d, circle(32, 32, 3.2))
  outlined(d, 1, 1, 1, 1.4)
}
# A hand grenade on a dark disc: a ribbed olive body, the lever and the pull ring.
function icon_grenade(   body, d) {
  plate()
  paint(stroke(38, 17.5, 48.5, 32, 4.4) - 1.4, INKR, INKG, INKB, 1)        # lever, outline
  paint(stroke(38, 17.5, 48.5, 32, 4.4), 0.72, 0.74, 0.78, 1)
  paint(ring(23, 17, 4.6, 2.6) - 1.4, INKR, INKG, INKB, 1)              # pull ring
  paint(ring(23, 17, 4.6, 2.6), 0.85, 0.86, 0.9, 1)
  d = box(32, 20, 6.5, 4, 1.5)                                           # neck
  outlined(d, 0.62, 0.64, 0.68, 1.4)
  body = min(circle(32, 38, 14.5), box(32, 37, 12, 15, 7))
  outlined(body, 0.45, 0.56, 0.29, 1.6)
  d = max(body + 1.2, min(stroke(17, 38, 47, 38, 1.6), min(stroke(32, 22, 32, 54, 1.6), \
          min(stroke(17, 30, 47, 30, 1.6), stroke(17, 46, 47, 46, 1.6)))))
  paint(d, 0.27, 0.35, 0.17, 1)                                          # ribs
  paint(box(26.5, 30, 1.8, 4.5, 1.8), 0.72, 0.8, 0.52, 0.9)              # shine
}
# Kills: a white skull with dark eyes, nose and teeth gaps.
function icon_kills(   skull, d) {
  skull = min(circle(32, 26, 19), box(32, 43, 11.5, 9, 3.5))
  outlined(skull, 0.96, 0.95, 0.9, 2.6)
  paint(circle(24.5, 28, 5.6), INKR, INKG, INKB, 1)
  paint(circle(39.5, 28, 5.6), INKR, INKG, INKB, 1)
  paint(triangle(32, 34, 28.5, 40.5, 35.5, 40.5), INKR, INKG, INKB, 1)
  d = max(box(32, 48, 9, 4, 0), min(stroke(27, 45, 27, 60, 1.6), min(stroke(32, 45, 32, 60, 1.6), stroke(37, 45, 37, 60, 1.6))))
  paint(d, INKR, INKG, INKB, 1)
}
# Coins: a gold coin with a raised rim, a star in the middle and a shine.
function icon_coins() {
  outlined(circle(32, 32, 25), 0.98, 0.76, 0.2, 2.6)
  paint(ring(32, 32, 19.5, 2.4), 0.78, 0.5, 0.08, 1)
  paint(star5(32, 33, 11.5, 0.45), 0.8, 0.52, 0.1, 1)
  paint(max(ring(32, 32, 22.4, 2.4), box(16, 16, 12, 12, 0)), 1, 0.95, 0.7, 0.9)
}
# Pause: two white bars on a dark disc.
function btn_pause() {
  plate()
  outlined(box(25, 32, 4.2, 12.5, 1.4), 1, 1, 1, 1.4)
  outlined(box(39, 32, 4.2, 12.5, 1.4), 1, 1, 1, 1.4)
}
# Use: an open white hand on a blue disc.
function btn_use(   d) {
  disc(0.16, 0.42, 0.62, 0.88)
  outlined(stroke(25.2, 36, 25.2, 19.5, 5.4), 1, 1, 1, 1.3)
  outlined(stroke(31, 35, 31, 15.5, 5.4), 1, 1, 1, 1.3)
  outlined(stroke(36.8, 35, 36.8, 16.5, 5.4), 1, 1, 1, 1.3)
  outlined(stroke(42.4, 36, 42.4, 21, 5), 1, 1, 1, 1.3)
  d = min(box(33.5, 41, 11, 9.5, 5), stroke(24, 45, 15.5, 33.5, 5.6))
  d = min(d, box(33.5, 47, 9, 5, 3))
  outlined(d, 1, 1, 1, 1.5)
}
# View corners: the four brackets of a viewfinder, round a view icon.
function viewfinder(   d) {
  d = min(stroke(14, 22, 14, 15, 3), stroke(14, 15, 21, 15, 3))
  d = min(d, min(stroke(50, 22, 50, 15, 3), stroke(50, 15, 43, 15, 3)))
  d = min(d, min(stroke(14, 42, 14, 49, 3), stroke(14, 49, 21, 49, 3)))
  d = min(d, min(stroke(50, 42, 50, 49, 3), stroke(50, 49, 43, 49, 3)))
  paint(d, 0.92, 0.93, 0.96, 0.95)
}
# First-person view: an eye in the viewfinder.
function icon_firstperson(   eye) {
  plate(); viewfinder()
  eye = max(circle(32, 45, 21), circle(32, 19, 21))
  outlined(eye, 1, 1, 1, 1.5)
  paint(circle(32, 32, 7.6), 0.2, 0.42, 0.62, 1)
  paint(circle(32, 32, 3.6), INKR, INKG, INKB, 1)
  paint(circle(34.5, 29.5, 1.6), 1, 1, 1, 1)
}
# Third-person view: a figure's head and shoulders in the viewfinder.
function icon_thirdperson(   d) {
  plate(); viewfinder()
  d = min(circle(32, 25, 7), max(box(32, 46, 13, 10.5, 9), Y - 47))
  outlined(d, 1, 1, 1, 1.5)
}
# Watch a video: a white screen with a play mark, on a green disc.
function icon_video() {
  disc(0.16, 0.55, 0.32, 0.92)
  outlined(box(32, 31, 17, 12.5, 3.5), 1, 1, 1, 1.5)
  paint(stroke(25, 47.5, 39, 47.5, 3), 1, 1, 1, 1)
  paint(triangle(28, 24.5, 28, 37.5, 39, 31), 0.16, 0.55, 0.32, 1)
}
# A plain round button background.
function btn_round() { plate() }
# The move stick's base: a see-through dark disc with a light rim and a mark at each of the four
# ways it can be pushed. It lies under the view's lower left, so it stays faint; the marks sit
# outside where the thumb pad rests, which leaves them in sight while the stick is idle.
function stick_base(   d) {
  paint(circle(32, 32, 31), INKR, INKG, INKB, 0.45)
  paint(circle(32, 32, 29.5), 0.12, 0.14, 0.2, 0.35)
  paint(ring(32, 32, 28, 1.6), 0.92, 0.93, 0.96, 0.75)
  d = triangle(32, 7.5, 27.5, 12.5, 36.5, 12.5)
  d = min(d, triangle(32, 56.5, 36.5, 51.5, 27.5, 51.5))
  d = min(d, triangle(7.5, 32, 12.5, 36.5, 12.5, 27.5))
  d = min(d, triangle(56.5, 32, 51.5, 27.5, 51.5, 36.5))
  paint(d - 0.8, INKR, INKG, INKB, 0.5)
  paint(d, 0.92, 0.93, 0.96, 0.8)
}
# The stick's thumb pad: a light disc with a groove ring for the thumb, on the dark outline, so
# that it reads over the base and over bright ground alike.
function stick_knob() {
  paint(circle(32, 32, 31), INKR, INKG, INKB, 0.85)
  paint(circle(32, 32, 29.5), 0.74, 0.76, 0.82, 0.92)
  paint(ring(32, 32, 28, 2.2), 1, 1, 1, 0.95)
  paint(ring(32, 32, 17, 2.4), 0.5, 0.53, 0.6, 0.9)
  paint(circle(26, 25, 6), 1, 1, 1, 0.25)
}

function draw(name) {
  if (name == "crosshair") crosshair()
  else if (name == "crosshair_target") crosshair_target()
  else if (name == "autofire_ring") autofire_ring()
  else if (name == "icon_shoot") icon_shoot()
  else if (name == "icon_grenade") icon_grenade()
  else if (name == "icon_kills") icon_kills()
  else if (name == "icon_coins") icon_coins()
  else if (name == "btn_pause") btn_pause()
  else if (name == "btn_use") btn_use()
  else if (name == "icon_firstperson") icon_firstperson()
  else if (name == "icon_thirdperson") icon_thirdperson()
  else if (name == "icon_video") icon_video()
  else if (name == "btn_round") btn_round()
  else if (name == "stick_base") stick_base()
  else if (name == "stick_knob") stick_knob()
  else { print "no sprite called " name > "/dev/stderr"; exit 1 }
}

function byte(v) { printf "%c", v }
function le32(v) { byte(v % 256); byte(int(v / 256) % 256); byte(int(v / 65536) % 256); byte(int(v / 16777216) % 256) }
function channel(v) { return int(clamp(v, 0, 1) * 255 + 0.5) }

BEGIN {
  INKR = 0.05; INKG = 0.06; INKB = 0.09; INKA = 0.9
  S = size / 64
  image = size * size * 4
  printf "BM"; le32(122 + image); le32(0); le32(122)
  le32(108); le32(size); le32(size); byte(1); byte(0); byte(32); byte(0)
  le32(3); le32(image); le32(2835); le32(2835); le32(0); le32(0)             # BI_BITFIELDS
  le32(16711680); le32(65280); le32(255); le32(4278190080)                    # R, G, B, A masks
  printf "BGRs"; for (i = 0; i < 48; i++) byte(0)                             # sRGB, no gamma
  for (y = size - 1; y >= 0; y--) {                                           # rows from the bottom
    for (x = 0; x < size; x++) {
      X = (x + 0.5) / S; Y = (y + 0.5) / S
      PR = INKR; PG = INKG; PB = INKB; PA = 0
      draw(sprite)
      byte(channel(PB)); byte(channel(PG)); byte(channel(PR)); byte(channel(PA))
    }
  }
}
AWK

# sprite NAME SIZE: assets/NAME.bmp, SIZE x SIZE.
sprite() { LC_ALL=C awk -v sprite="$1" -v size="$2" "$SPRITES_AWK" > "$out/$1.bmp"; }

# Name and size of every sprite: 64 for the small marks, 128 for the thumb-sized buttons, 256 for
# the stick's base, which the round draws at 240 reference pixels.
all=(
  crosshair:64 crosshair_target:64 icon_kills:64 icon_coins:64
  autofire_ring:128 icon_shoot:128 icon_grenade:128 btn_pause:128 btn_use:128
  icon_firstperson:128 icon_thirdperson:128 icon_video:128 btn_round:128
  stick_knob:128 stick_base:256
  crate:32
)

wanted=("$@")
for entry in "${all[@]}"; do
  name=${entry%%:*} size=${entry##*:}
  if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  if [[ $name == crate ]]; then bmp "$out/crate.bmp" "$size" crate; else sprite "$name" "$size"; fi
  ls -l "$out/$name.bmp"
done
