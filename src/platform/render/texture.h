// A texture made from an image; the renderer uploads it on first use and again after the image changes.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "platform/io/image.h"

namespace velmora {

class Texture {
public:
    Texture() = default;
    explicit Texture(Image img) : image(std::move(img)) {}
    static std::shared_ptr<Texture> from_image(Image img) { return std::make_shared<Texture>(std::move(img)); }
    // nullptr (with no warning here) when the file cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path);

    Image image;
    std::string name;     // where it came from: a model file's picture name, else its file name
    bool filter = true;   // linear filtering
    bool mipmaps = true;  // with filter: smaller copies for distant surfaces
    bool repeat = true;
    // Rows changed since the last upload (-1: unknown, upload all); lets the glyph atlas grow cheaply.
    void mark_rows(int y0, int y1) {
        dirty_y0 = dirty_y0 < 0 ? y0 : std::min(dirty_y0, y0);
        dirty_y1 = std::max(dirty_y1, y1);
    }
    int dirty_y0 = -1, dirty_y1 = -1;
    int width() const { return image.width(); }
    int height() const { return image.height(); }

    // Renderer-owned GPU name and the image version it holds.
    struct Gpu;
    std::shared_ptr<Gpu> gpu;
};

}  // namespace velmora
