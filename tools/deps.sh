# Shared by run.sh and test.sh: installs the Debian packages the build needs, when any is missing.
# Sourced, not run. Grow VELMORA_PACKAGES as code that needs more arrives.
VELMORA_PACKAGES="cmake make g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev \
libsdl2-dev libepoxy-dev libstb-dev libvorbis-dev libtinygltf-dev nlohmann-json3-dev libenet-dev \
libcurl4-openssl-dev xvfb xauth libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core espeak-ng"

velmora_install_deps() {
  local missing=""
  for p in $VELMORA_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  local line="DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$missing"
  if [ "$(id -u)" != "0" ]; then
    echo "velmora: missing packages; as root, run:"
    echo "  apt-get update && $line"
    return 1
  fi
  echo "velmora: installing$missing"
  apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing || return 1
}

velmora_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 4)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null || return 1
  cmake --build build -j "$jobs"
}
