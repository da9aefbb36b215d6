# Shared by run.sh and test.sh: installs the Debian packages the build needs, when any is missing.
# Sourced, not run. Grow VELMORA_PACKAGES as code that needs more arrives.
VELMORA_PACKAGES="cmake make g++ pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev \
libsdl2-dev libepoxy-dev libstb-dev libvorbis-dev libtinygltf-dev nlohmann-json3-dev libenet-dev \
libcurl4-openssl-dev libgstreamer-plugins-bad1.0-dev gstreamer1.0-plugins-bad gstreamer1.0-nice libnice-dev \
redis-server python3 xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core espeak-ng \
emscripten nodejs googletest chromium"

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

# The build folder: build/, or build-sanitize/ when VELMORA_SANITIZE=1 (address and undefined-behaviour
# sanitizers). run.sh and test.sh configure it the same way, so neither makes the other rebuild.
velmora_build_dir() {
  if [ "${VELMORA_SANITIZE:-0}" = "1" ]; then echo build-sanitize; else echo build; fi
}

# Parallel jobs: VELMORA_JOBS, else every core.
velmora_jobs() {
  echo "${VELMORA_JOBS:-$(nproc 2>/dev/null || echo 4)}"
}

# velmora_build [TARGET...]: configures the build folder and builds the targets (everything when none).
velmora_build() {
  local dir sanitize=OFF targets=""
  dir=$(velmora_build_dir)
  [ "$dir" = "build-sanitize" ] && sanitize=ON
  for t in "$@"; do targets="$targets --target $t"; done
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON \
    -DVELMORA_SANITIZE=$sanitize >/dev/null || return 1
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$(velmora_jobs)" $targets
}

# velmora_build_web: the web build in build-web/ (emscripten, run under node), told where the native
# program is so its tests can compare the two.
velmora_build_web() {
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"   # emcc's own scripts need Debian's acorn
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON \
    -DVELMORA_NATIVE_EXE="$PWD/$(velmora_build_dir)/velmora" >/dev/null || return 1
  cmake --build build-web -j "$(velmora_jobs)"
}
