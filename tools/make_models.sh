#!/usr/bin/env bash
# Makes the game's models under assets/models/ with Blender run headless, one Python script per
# kind of model under tools/models/ (Debian packages "blender" and "python3-numpy", which its glTF
# exporter needs; installed here when missing and run as root). The game's build and tests never
# need Blender: the exported files are committed. Each file stays under 2 MB and all of them
# under 20 MB; the script fails otherwise.
#
#   tools/make_models.sh         every model
#   tools/make_models.sh SCRIPT  only the models of tools/models/SCRIPT.py
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
models="$root/tools/models"
out="$root/assets/models"

# shellcheck source=tools/need_packages.sh
. "$root/tools/need_packages.sh"
need_packages make_models blender python3-numpy

# The scripts that write models; modelkit, humanoid and guns are their shared parts, preview
# only draws pictures.
scripts=(zombie_walker zombie_knife zombie_mutant soldier gun arms props)
(($#)) && scripts=("$@")
mkdir -p "$out"
for script in "${scripts[@]}"; do
  log=$(mktemp)
  if ! blender -b --factory-startup -P "$models/$script.py" >"$log" 2>&1 ||
    grep -q Traceback "$log"; then
    cat "$log" >&2
    echo "make_models: $script.py failed" >&2
    exit 1
  fi
  grep '^model written' "$log" | sed "s|$root/||"
  rm -f "$log"
done

total=0
for file in "$out"/*.glb; do
  size=$(stat -c %s "$file")
  total=$((total + size))
  if ((size >= 2 * 1024 * 1024)); then
    echo "make_models: $(basename "$file") is $size bytes, over the 2 MB a model may take" >&2
    exit 1
  fi
done
if ((total >= 20 * 1024 * 1024)); then
  echo "make_models: the models take $total bytes, over the 20 MB they may take together" >&2
  exit 1
fi
echo "models: $(ls "$out"/*.glb | wc -l) files, $total bytes"
