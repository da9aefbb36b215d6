// The one place the stb_image_resize scaler is compiled.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
