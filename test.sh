#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velmora_install_deps
velmora_build -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
export SDL_AUDIODRIVER=dummy
cd build && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 4)" "$@"
