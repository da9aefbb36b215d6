#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test through ctest (arguments
# pass to ctest), then builds the web build in build-web/ and runs its tests under node.
# VELMORA_SANITIZE=1 does the native part in build-sanitize/ under the address and undefined-behaviour
# sanitizers; VELMORA_JOBS=N caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velmora_install_deps
velmora_build
export SDL_AUDIODRIVER=dummy
(cd "$(velmora_build_dir)" && ctest --output-on-failure -j "$(velmora_jobs)" "$@")
# The web build and its tests under node (not with the sanitizers, which it has not).
if [ "${VELMORA_SANITIZE:-0}" != "1" ]; then
  velmora_build_web
  (cd build-web && ctest --output-on-failure -j "$(velmora_jobs)" "$@")
fi
