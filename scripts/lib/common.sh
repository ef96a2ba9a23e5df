# Shared by scripts/play and scripts/test: the Debian packages the project needs, installing the
# missing ones, and configuring and building the project.

DT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Build tools and the libraries of the engine, the window and the tests.
DT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libbullet-dev librecast-dev libtinygltf-dev libstb-dev
  libgl1-mesa-dri fonts-dejavu-core xvfb xauth
  clang libclang-rt-14-dev
)

dt_missing_packages() {
  local missing=() p
  for p in "${DT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

dt_install_packages() {
  local missing
  missing=$(dt_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some packages are missing. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y $missing"
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}

# dt_build DIR [cmake options...]: configures (once) and builds into DIR; everything, or only
# the targets named in $DT_BUILD_TARGETS.
dt_build() {
  local dir=$1
  shift
  cmake -S "$DT_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$(nproc)" ${DT_BUILD_TARGETS:+--target $DT_BUILD_TARGETS}
}
