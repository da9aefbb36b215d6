#!/usr/bin/env bash
# Installs what is missing, builds the game in build/ and starts it; arguments pass through.
# Configures build/ exactly as test.sh does and builds only the game, so the two never rebuild
# each other's work.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
velmora_install_deps
velmora_build velmora
exec "$(velmora_build_dir)/velmora" "$@"
