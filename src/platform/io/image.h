// An RGBA8 picture in memory: per-pixel access, resizing, loading (PNG/JPEG) and PNG saving.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Image {
public:
    // The largest picture a file may decode to: a side of 8192 pixels, and 8192 x 4096 pixels (128 MiB
    // as RGBA) in all, the size of the largest sky panorama. Files asking for more are refused from
    // their header, before anything is allocated.
    static constexpr int MAX_SIDE = 8192;
    static constexpr long long MAX_PIXELS = 8192ll * 4096;
    static constexpr size_t MAX_FILE_BYTES = 64u << 20;

    Image() = default;
    Image(int w, int h, Color fill = {0, 0, 0, 0});

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    // Pixels are clamped to the picture; colours are stored as they are given (sRGB bytes).
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    void fill(Color c);
    void resize(int w, int h);
    // Flips rows (GL read-backs come bottom-up).
    void flip_y();

    // Empty image and false when the file is missing, damaged, not PNG or JPEG, or over the limits above.
    bool load(const std::string& path);
    bool load_from_memory(const uint8_t* data, size_t size);
    bool save_png(const std::string& path) const;
    // Whether bytes hold a PNG or JPEG header within the limits; its size when so.
    static bool probe(const uint8_t* data, size_t size, int* w = nullptr, int* h = nullptr);

    uint8_t* data() { return px_.data(); }
    const uint8_t* data() const { return px_.data(); }
    // Renewed on every change, so textures know when to upload again. Numbers are unique across all
    // images: a texture given another image sees a new number however many changes either has seen.
    uint64_t version() const { return version_; }
    void touch() { version_ = next_version(); }

private:
    static uint64_t next_version();
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
    uint64_t version_ = next_version();
};

}  // namespace velmora
