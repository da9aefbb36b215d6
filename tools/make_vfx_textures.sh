#!/usr/bin/env bash
# Regenerates the effect sprites under assets/vfx/ with tools/make_vfx_textures.cpp (the platform's
# image writer and seeded noise; the same files on every run). OUT_ROOT as the first argument writes
# OUT_ROOT/vfx/ instead; --sheet=PNG also writes every sprite side by side into one picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out="assets"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then out="$1"; shift; fi
bin="$(mktemp -d)"
trap 'rm -rf "$bin"' EXIT
g++ -std=c++20 -O2 -Isrc $(pkg-config --cflags stb) tools/make_vfx_textures.cpp src/platform/io/image.cpp src/platform/io/noise.cpp \
  src/platform/io/files.cpp src/platform/io/stb_image_impl.cpp src/platform/io/stb_image_write_impl.cpp \
  src/platform/io/stb_image_resize_impl.cpp -o "$bin/make_vfx_textures" $(pkg-config --libs stb) -lm
"$bin/make_vfx_textures" "$out" "$@"
