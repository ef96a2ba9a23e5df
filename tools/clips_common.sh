# Sourced by make_sounds.sh and make_voices.sh once they have defined a function per clip, the
# list `all` of them and the folder `out`.
#
# make_clips [NAME...]: makes every clip of `all`, or only those named, lists each, and stops at
# the first that has reached the 50 KB both scripts promise (such a clip is made at a lower rate,
# said faster or cut shorter).
make_clips() {
  local name
  for name in "${all[@]}"; do
    if (($#)) && [[ " $* " != *" $name "* ]]; then continue; fi
    "$name"
    ls -l "$out/$name.wav"
    if (($(stat -c %s "$out/$name.wav") >= 50 * 1024)); then
      echo "$name.wav is 50 KB or more" >&2
      exit 1
    fi
  done
}
