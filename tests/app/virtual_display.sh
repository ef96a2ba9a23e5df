# Sourced by the picture checks (screenshot.sh, debug_shapes.sh, round_hud.sh) after they have
# read their arguments into deadtime, check and out: skips the check when there is no virtual
# display to be had, makes the picture folder and a throwaway data folder, and sets `display`
# to the command that runs a program on a 1280 x 720 virtual screen.
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (Debian package xvfb): skipped"
  exit 77
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A virtual display has no sound card; the game must not care, and ALSA need not complain.
export SDL_AUDIODRIVER=dummy
# shellcheck disable=SC2034  # used by the scripts that source this
display=(xvfb-run -a -s "-screen 0 1280x720x24")
