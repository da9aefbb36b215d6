#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test through ctest; arguments
# pass to ctest. VELMORA_SANITIZE=1 does the same in build-sanitize/ under the address and
# undefined-behaviour sanitizers; VELMORA_JOBS=N caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velmora_install_deps
velmora_build
export SDL_AUDIODRIVER=dummy
cd "$(velmora_build_dir)" && ctest --output-on-failure -j "$(velmora_jobs)" "$@"
