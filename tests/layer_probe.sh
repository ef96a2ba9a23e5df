#!/usr/bin/env bash
# Proves that the build holds the layers.
#
#   layer_probe.sh include COMPILER FLAGS_FILE builds|refused HEADER
#     compiles a file holding only `#include "HEADER"` with a library's include roots (FLAGS_FILE,
#     written by src/CMakeLists.txt). "refused" passes only when the compiler cannot find HEADER:
#     a failure for any other reason is a broken probe, not a held layer.
#   layer_probe.sh paths SOURCE_DIR
#     no source under SOURCE_DIR/src includes by a path that climbs ("../") or starts at the root:
#     such a path would reach past the include roots.
set -u
mode=$1
shift
if [ "$mode" = paths ]; then
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](\.\.|/)' "$1/src"; then
    echo "the includes above reach past the include roots: name the header from its root" >&2
    exit 1
  fi
  exit 0
fi

compiler=$1 flags=$2 want=$3 header=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include "%s"\n' "$header" >"$work/probe.cpp"
# Run from the scratch folder, so that only the include roots can find a header.
(cd "$work" && "$compiler" -std=c++20 -fsyntax-only "@$flags" probe.cpp) >"$work/out" 2>&1
got=$?
case $want in
  builds)
    if [ $got -ne 0 ]; then
      cat "$work/out" >&2
      echo "\"$header\" should compile with $flags" >&2
      exit 1
    fi ;;
  refused)
    if [ $got -eq 0 ]; then
      echo "\"$header\" compiles with $flags: the layer does not hold" >&2
      exit 1
    fi
    if ! grep -qF "$header: No such file or directory" "$work/out"; then
      cat "$work/out" >&2
      echo "\"$header\" failed for another reason than not being found" >&2
      exit 1
    fi ;;
  *) echo "unknown expectation $want" >&2; exit 2 ;;
esac
