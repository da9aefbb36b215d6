#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the game; arguments pass through.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velmora_install_deps
velmora_build -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
exec build/velmora "$@"
