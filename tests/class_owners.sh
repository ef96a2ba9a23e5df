#!/usr/bin/env bash
# Proves that each library is whole: what the include roots cannot show.
#
#   class_owners.sh definitions SOURCE_DIR LIBRARY...
#     reads the functions each static library defines (nm) and refuses a class whose members are
#     defined in two libraries, or outside the library of the folder its header is in (a class
#     of platform/kit/ belongs to dt_kit, one of src/round/ to dt_round, ...). Functions defined
#     in a header (inline, templates) are every user's and do not count.
#   class_owners.sh names SOURCE_DIR
#     no code of the kit, the engine, the ad networks or the platform headers (comments aside)
#     names a class that a game folder's header defines: the lower layers offer roles and hooks,
#     and the game's types implement them.
set -u
mode=$1 src=$2
shift 2
game_folders="round npc camera combat frontend ads props shared"
lower_folders="kit engine adnet platform"

# "NAME<TAB>FOLDER" for each class or struct defined at the top of a header under src/FOLDER
# (platform/kit counts as kit).
header_classes() {
  local dir folder
  for dir in "$src"/src/*/ "$src"/src/platform/kit/; do
    folder=$(basename "$dir")
    [ "$folder" = platform ] && continue
    grep -hoE '^(class|struct) [A-Za-z_][A-Za-z0-9_]*( final)?( *[:{].*)?$' "$dir"*.h 2>/dev/null |
      awk -v f="$folder" '{ print $2 "\t" f }'
  done | sort -u
}

if [ "$mode" = names ]; then
  names=$(for f in $game_folders; do
    grep -hoE '^(class|struct) [A-Za-z_][A-Za-z0-9_]*( final)?( *[:{].*)?$' "$src/src/$f"/*.h 2>/dev/null |
      awk '{ print $2 }'
  done | sort -u | paste -sd'|')
  [ -n "$names" ] || { echo "found no game classes under $src/src: broken check" >&2; exit 2; }
  found=0
  for f in $lower_folders; do
    while IFS= read -r -d '' file; do
      # Comments may speak of the game; code may not name it.
      hits=$(sed -E 's://.*$::' "$file" | grep -nwE "$names") &&
        { printf '%s\n' "$hits" | sed "s|^|${file#"$src"/}:|"; found=1; }
    done < <(find "$src/src/$f" -name '*.h' -print0 -o -name '*.cpp' -print0)
  done
  if [ $found -ne 0 ]; then
    echo "the lines above name a game folder's class below the game: offer a role or a hook instead" >&2
    exit 1
  fi
  exit 0
fi

[ "$mode" = definitions ] || { echo "unknown mode $mode" >&2; exit 2; }
namespaces=$(grep -rhoE '^\s*namespace [A-Za-z_][A-Za-z0-9_:]*' "$src/src" | awk '{ print $2 }' |
             tr ':' '\n' | grep -v '^$' | sort -u | paste -sd' ')
owners=$(for lib in "$@"; do
  name=$(basename "$lib" .a)
  name=${name#lib}
  nm -C --defined-only "$lib" | awk -v lib="$name" '$2 == "T" { $1 = ""; $2 = ""; sub(/^ +/, ""); print lib "\t" $0 }'
done | awk -v NSLIST="$namespaces" -f "$(dirname "$0")/class_owners.awk" | sort -u)
[ -n "$owners" ] || { echo "no member functions found in $*: broken check" >&2; exit 2; }

status=0
# A class of two libraries.
split=$(printf '%s\n' "$owners" | cut -f1 | uniq -d)
for class in $split; do
  echo "$class has members defined in: $(printf '%s\n' "$owners" | awk -F'\t' -v c="$class" '$1 == c { print $2 }' | paste -sd' ')" >&2
  status=1
done
# A class defined away from its header's folder.
while IFS=$'\t' read -r class folder; do
  printf '%s\n' "$owners" | awk -F'\t' -v c="$class" -v want="dt_$folder" '
    { n = split($1, part, "::") } part[n] == c && $2 != want {
      print $1 " is declared in src/" (want == "dt_kit" ? "platform/kit or src/kit" : substr(want, 4)) " but defined in " $2
      bad = 1 }
    END { exit bad }' >&2 || status=1
done < <(header_classes)
[ $status -eq 0 ] || echo "define each class in full in the library of its header; extend it through its roles and hooks" >&2
exit $status
