// A texture made from an image; the renderer uploads it on first use and again after the image changes.
#include "platform/render/texture.h"

namespace velmora {

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    Image img;
    if (!img.load(path)) return nullptr;
    return from_image(std::move(img));
}

}  // namespace velmora
