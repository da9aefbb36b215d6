// Pictures from outside: a header is judged before the decoder allocates from it, and only the formats
// the game ships (PNG, JPEG) are decoded at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/io/image.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// A PNG that declares w x h RGBA pixels and holds an empty compressed stream (the decoder ignores
// chunk checksums).
Bytes png_header(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    be32(b, 13);
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    be32(b, w);
    be32(b, h);
    b.insert(b.end(), {8, 6, 0, 0, 0});
    be32(b, 0);
    be32(b, 8);
    b.insert(b.end(), {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    be32(b, 0);
    be32(b, 0);
    b.insert(b.end(), {'I', 'E', 'N', 'D'});
    be32(b, 0);
    return b;
}

// A baseline JPEG frame header of w x h pixels and three components: enough for the decoder to size
// its buffers.
Bytes jpeg_header(uint16_t w, uint16_t h) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3,
               1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
    // Start of scan straight after, with the tables missing: 46 bytes in all.
    b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3F, 0, 0xFF, 0xD9});
    while (b.size() < 46) b.insert(b.end() - 2, 0);
    return b;
}

Bytes encoded(int w, int h, bool jpeg) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 200);
    Bytes out;
    auto sink = [](void* ctx, void* data, int n) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    };
    if (jpeg) stbi_write_jpg_to_func(sink, &out, w, h, 4, px.data(), 90);
    else stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
    return out;
}

TEST(ImageLimits, HeadersAskingForTooBigAPictureAreRefusedUnread) {
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"PNG one pixel too wide", png_header(8193, 1)},
        {"PNG one pixel too tall", png_header(1, 8193)},
        {"PNG 8192 square: over the pixel budget", png_header(8192, 8192)},
        // These two passed the decoder's own limits: a gigabyte allocated for the PNG, and 2 GB
        // allocated and written over 3 seconds for the 46-byte JPEG.
        {"PNG of a gigabyte", png_header(16384, 16383)},
        {"PNG of 2^32 - 1 pixels a side", png_header(0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"JPEG of 26000 x 26000 in 46 bytes", jpeg_header(26000, 26000)},
    };
    for (auto& c : cases) {
        Image img(2, 2);
        EXPECT_FALSE(Image::probe(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_FALSE(img.load_from_memory(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
    }
    EXPECT_EQ(jpeg_header(1, 1).size(), 46u);
}

TEST(ImageLimits, PicturesAtTheLimitsStillLoad) {
    for (bool jpeg : {false, true}) {
        for (auto [w, h] : {std::pair{8192, 4}, std::pair{4, 8192}, std::pair{33, 17}}) {
            Bytes b = encoded(w, h, jpeg);
            int pw = 0, ph = 0;
            EXPECT_TRUE(Image::probe(b.data(), b.size(), &pw, &ph)) << w << "x" << h;
            EXPECT_EQ(pw, w);
            Image img;
            ASSERT_TRUE(img.load_from_memory(b.data(), b.size())) << (jpeg ? "jpeg " : "png ") << w << "x" << h;
            EXPECT_EQ(img.width(), w);
            EXPECT_EQ(img.height(), h);
            EXPECT_NEAR(img.get_pixel(w / 2, h / 2).r, 200 / 255.f, 0.02f);
        }
    }
}

// The decoder builds a Huffman table of as many codes as a DHT segment counts, into room for 256: a
// table counting more wrote past it (found by fuzzing, seen by the address sanitizer).
TEST(ImageLimits, JpegHuffmanTablesCountingMoreCodesThanFitAreRefused) {
    Bytes good = encoded(8, 8, true);
    size_t dht = 0;
    for (size_t i = 1; i < good.size() && !dht; ++i)
        if (good[i - 1] == 0xFF && good[i] == 0xC4) dht = i;
    ASSERT_GT(dht, 0u);
    Image img;
    ASSERT_TRUE(img.load_from_memory(good.data(), good.size()));
    for (int extra : {250, 255}) {
        Bytes bad = good;
        bad[dht + 3 + 16] = uint8_t(extra);  // the count of 16-bit codes of the first table
        EXPECT_FALSE(Image::probe(bad.data(), bad.size())) << extra;
        EXPECT_FALSE(img.load_from_memory(bad.data(), bad.size())) << extra;
    }
    // The same bytes anywhere the decoder might read them as a marker count too.
    Bytes tail = good;
    tail.insert(tail.end() - 2, {0xFF, 0xC4, 0x00, 0x13, 0x00, 255, 255});
    EXPECT_FALSE(img.load_from_memory(tail.data(), tail.size()));
}

// Formats the game never ships are not decoded: each decoder is more code that outside bytes reach.
TEST(ImageLimits, OnlyPngAndJpegAreDecoded) {
    // A whole, valid 1 x 1 picture in each format.
    Bytes bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255};
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 0, ',', 0, 0, 0, 0,
                 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
    Bytes pnm = {'P', '6', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 255, 0, 0};
    std::string hdr_text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n";
    Bytes hdr(hdr_text.begin(), hdr_text.end());
    hdr.insert(hdr.end(), {128, 64, 64, 129});
    for (const Bytes* b : {&bmp, &tga, &gif, &pnm, &hdr}) {
        Image img;
        EXPECT_FALSE(img.load_from_memory(b->data(), b->size())) << "format starting " << int((*b)[0]);
    }
}

}  // namespace
}  // namespace velmora
