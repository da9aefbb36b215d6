// An RGBA8 picture in memory: per-pixel access, resizing, loading (PNG/JPEG) and PNG saving.
#include "platform/io/image.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/io/files.h"

namespace velmora {

uint64_t Image::next_version() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

static uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

Image::Image(int w, int h, Color fill_c) : w_(std::max(w, 0)), h_(std::max(h, 0)), px_(size_t(w_) * h_ * 4) { fill(fill_c); }

Color Image::get_pixel(int x, int y) const {
    if (empty()) return {0, 0, 0, 0};
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    p[0] = to_byte(c.r); p[1] = to_byte(c.g); p[2] = to_byte(c.b); p[3] = to_byte(c.a);
    touch();
}

void Image::fill(Color c) {
    uint8_t b[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
    for (size_t i = 0; i < px_.size(); i += 4) std::copy(b, b + 4, &px_[i]);
    touch();
}

void Image::resize(int w, int h) {
    if (w <= 0 || h <= 0) { *this = Image(); return; }
    std::vector<uint8_t> out(size_t(w) * h * 4);
    if (!empty()) stbir_resize_uint8(px_.data(), w_, h_, 0, out.data(), w, h, 0, 4);
    px_ = std::move(out);
    w_ = w; h_ = h;
    touch();
}

void Image::flip_y() {
    size_t row = size_t(w_) * 4;
    for (int y = 0; y < h_ / 2; ++y) std::swap_ranges(&px_[y * row], &px_[y * row] + row, &px_[(h_ - 1 - y) * row]);
    touch();
}

namespace {

// The decoder (stb_image 2.27) fills a Huffman table with as many codes as a DHT segment counts, into
// room for 256: a table counting more writes past it. Every byte pair that the decoder could take for
// a DHT marker (0xFF, then 0xC4) is read as one, the way the decoder reads it (bytes past the end as
// zeros), and a table of more than 256 codes refuses the file. Only damaged files have one.
bool jpeg_tables_fit(const uint8_t* p, size_t n) {
    auto at = [&](size_t i) -> unsigned { return i < n ? p[i] : 0u; };
    for (size_t i = 1; i < n; ++i) {
        if (p[i] != 0xC4 || p[i - 1] != 0xFF) continue;
        long left = long(at(i + 1) << 8 | at(i + 2)) - 2;
        size_t q = i + 3;
        while (left > 0) {
            unsigned codes = 0;
            for (size_t k = 0; k < 16; ++k) codes += at(q + 1 + k);
            if (codes > 256) return false;
            q += 17 + codes;
            left -= long(17 + codes);
        }
    }
    return true;
}

// As the decoder judges it: a start-of-image marker after one or more 0xFF bytes.
bool looks_like_jpeg(const uint8_t* p, size_t n) {
    if (n < 2 || p[0] != 0xFF) return false;
    size_t i = 1;
    while (i < n && p[i] == 0xFF) ++i;
    return i < n && p[i] == 0xD8;
}

}  // namespace

bool Image::probe(const uint8_t* data, size_t size, int* w_out, int* h_out) {
    if (!data || size == 0 || size > MAX_FILE_BYTES) return false;
    if (looks_like_jpeg(data, size) && !jpeg_tables_fit(data, size)) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, int(size), &w, &h, &n)) return false;
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || (long long)w * h > MAX_PIXELS) return false;
    if (w_out) *w_out = w;
    if (h_out) *h_out = h;
    return true;
}

bool Image::load_from_memory(const uint8_t* data, size_t size) {
    int w = 0, h = 0, n = 0;
    // The header is judged first: the decoders allocate the whole picture from it.
    uint8_t* p = probe(data, size) ? stbi_load_from_memory(data, int(size), &w, &h, &n, 4) : nullptr;
    if (!p || w <= 0 || h <= 0 || (long long)w * h > MAX_PIXELS) {
        if (p) stbi_image_free(p);
        *this = Image();
        return false;
    }
    w_ = w; h_ = h;
    px_.assign(p, p + size_t(w) * h * 4);
    stbi_image_free(p);
    touch();
    return true;
}

bool Image::load(const std::string& path) {
    std::string bytes;
    if (!Files::read(path, bytes, MAX_FILE_BYTES)) {
        *this = Image();
        return false;
    }
    return load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool Image::save_png(const std::string& path) const {
    if (empty()) return false;
    return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
}

}  // namespace velmora
