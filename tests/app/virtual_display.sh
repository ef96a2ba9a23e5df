# Sourced by the window checks after they have read their arguments into deadtime (and, for the
# picture checks, check and out): skips the check when there is no virtual display to be had,
# makes the picture folder (when out is set) and a throwaway data folder, and sets `display` to
# the command that runs a program on a 1280 x 720 virtual screen.
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed (Debian package xvfb): skipped"
  exit 77
fi
[ -z "${out:-}" ] || mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# A virtual display has no sound card; the game must not care, and ALSA need not complain.
export SDL_AUDIODRIVER=dummy
# shellcheck disable=SC2034  # used by the scripts that source this
display=(xvfb-run -a -s "-screen 0 1280x720x24")
