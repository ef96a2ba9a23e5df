# shellcheck shell=bash
# Sourced by the asset tools: need_packages TOOL PACKAGE... installs the Debian packages of the
# list that are missing (one apt-get update first), or, when not run as root, says which to install
# and exits.
need_packages() {
  local tool=$1 missing=() package
  shift
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "$tool: needs ${missing[*]}: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
