// Pictures from files and models: any bytes decode or are refused, and a decoded picture is within the
// size limits and can be resized.
#include <stb/stb_image_write.h>

#include "fuzz_target.h"
#include "platform/io/image.h"

using namespace velmora;

// Reads the size from the header, then decodes the same bytes and holds the two results against
// each other, the size limits and the resize. The seeds are encoded on the spot from a generated
// pattern, as PNG and JPEG with different channel counts and shapes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int pw = 0, ph = 0;
    bool probed = Image::probe(data, size, &pw, &ph);
    Image img;
    if (!img.load_from_memory(data, size)) {
        FUZZ_CHECK(img.empty(), "a refused picture leaves the image empty");
        return 0;
    }
    // The probe's answer matters only once the decode succeeds; a header may read well in front of
    // a broken body.
    FUZZ_CHECK(probed && pw == img.width() && ph == img.height(), "the header told the decoded size");
    FUZZ_CHECK(img.width() <= Image::MAX_SIDE && img.height() <= Image::MAX_SIDE &&
                   (long long)img.width() * img.height() <= Image::MAX_PIXELS,
               "decoded pictures are within the limits");
    // Only pictures of up to 65536 pixels go on to the pixel read and resize, which keeps each
    // input quick.
    if ((long long)img.width() * img.height() <= 256 * 256) {
        // The last pixel is read for its memory access alone; the value is dropped.
        img.get_pixel(img.width() - 1, img.height() - 1);
        img.resize(7, 5);
        FUZZ_CHECK(img.width() == 7 && img.height() == 5, "resized");
    }
    return 0;
}

namespace velmora::fuzz {

namespace {

std::string encode(int w, int h, int comps, bool jpeg, int quality = 80) {
    std::vector<uint8_t> px(size_t(w) * h * comps);
    // The sum wraps at 256: i = 7 gives 259 + 1 = 260, stored as 4.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + i / 7);
    std::string out;
    auto sink = [](void* ctx, void* d, int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(d), size_t(n)); };
    if (jpeg) stbi_write_jpg_to_func(sink, &out, w, h, comps, px.data(), quality);
    else stbi_write_png_to_func(sink, &out, w, h, comps, px.data(), w * comps);
    return out;
}

}  // namespace

std::vector<Seed> seeds() {
    return {
        {"rgba.png", encode(5, 3, 4, false)},
        {"gray.png", encode(9, 2, 1, false)},
        {"rgb.png", encode(3, 8, 3, false)},
        {"rgb.jpg", encode(8, 8, 3, true)},
        {"gray.jpg", encode(17, 9, 1, true, 30)},
        {"wide.jpg", encode(40, 2, 3, true, 95)},
    };
}

}  // namespace velmora::fuzz
