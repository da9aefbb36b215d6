#!/usr/bin/env bash
# Regenerates the stand-in sounds under assets/audio/ (effects, voices, announcer, music) with
# tools/make_sounds.cpp. Speech needs espeak-ng (in tools/deps.sh); without it the voices and the
# announcer are synthetic shouts. Options pass through: --only=TEXT (paths containing TEXT),
# --no-speech, and OUT_ROOT as the first argument instead of assets/.
set -euo pipefail
cd "$(dirname "$0")/.."
out="assets"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then out="$1"; shift; fi
bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
g++ -std=c++20 -O2 -Isrc tools/make_sounds.cpp src/game/sound/sound_tables.cpp \
  -o "$bin/make_sounds" -lvorbisfile -lvorbisenc -lvorbis -logg
"$bin/make_sounds" "$out" "$@"
