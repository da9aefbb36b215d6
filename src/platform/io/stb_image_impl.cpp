// The one place the stb_image decoder is compiled: only the formats the game ships (PNG pictures and
// sprites, JPEG skies, story pages and textures, both also inside glTF models), and no picture larger
// than the image layer accepts, so a damaged header cannot make any decoder ask for gigabytes.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO_WARNINGS
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#include "platform/io/image.h"

static_assert(STBI_MAX_DIMENSIONS == velmora::Image::MAX_SIDE, "the decoder's limit is the image layer's");
