#!/usr/bin/env bash
# The README's rule for file names under src/: snake_case, except that a game component's files
# begin with the component's name as given (CameraControl_follow.cpp, AI.h). A name that is
# neither is reported.
set -u
src=$1/src
bad=0
while IFS= read -r path; do
  name=$(basename "$path")
  stem=${name%.*}
  [[ $stem =~ ^[a-z0-9_]+$ ]] && continue
  component=${stem%%_*}
  rest=${stem#"$component"}
  if [[ $rest =~ ^(_[a-z0-9]+)*$ ]] && grep -rqF "Registration<$component>" "$src"; then
    continue
  fi
  echo "$path: neither snake_case nor named after a registered component" >&2
  bad=1
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \))
exit $bad
