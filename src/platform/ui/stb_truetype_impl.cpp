// The one place the stb_truetype rasteriser is compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
