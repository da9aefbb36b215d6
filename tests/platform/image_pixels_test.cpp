// Images: pixel access, resizing, PNG round trips and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/io/image.h"
#include "platform/render/texture.h"

namespace velmora {
namespace {

TEST(Image, PixelsResizeAndRoundTrip) {
    Image img(4, 2, {0, 0, 0, 1});
    img.set_pixel(3, 1, {1, 0.5f, 0, 1});
    img.set_pixel(9, 9, {1, 1, 1, 1});  // outside: ignored
    Color c = img.get_pixel(3, 1);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    // The tolerance is one step of an 8-bit channel: 0.5 * 255 is 127.5, which has to land on a
    // whole step beside it.
    EXPECT_NEAR(c.g, 0.5f, 1.f / 255);
    EXPECT_EQ(img.get_pixel(100, 100), img.get_pixel(3, 1));  // clamped reads
    uint64_t v = img.version();
    img.resize(8, 4);
    EXPECT_GT(img.version(), v);
    EXPECT_EQ(img.width(), 8);
    EXPECT_NEAR(img.get_pixel(7, 3).r, 1.f, 0.05);
    std::string path = ::testing::TempDir() + "velmora_img.png";
    ASSERT_TRUE(img.save_png(path));
    Image back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.width(), 8);
    // Exact equality is fair here because PNG is lossless; a JPEG round trip would need a
    // tolerance.
    EXPECT_EQ(back.get_pixel(7, 3), img.get_pixel(7, 3));
    auto tex = Texture::load(path);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->height(), 4);
    std::remove(path.c_str());
}

TEST(Image, MissingOrDamagedFilesGiveEmptyImages) {
    // Starts with pixels on purpose: empty() after the failed load then shows that the old picture
    // was dropped, not that there never was one.
    Image img(2, 2);
    EXPECT_FALSE(img.load("/nonexistent/velmora.png"));
    EXPECT_TRUE(img.empty());
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(img.load_from_memory(junk, sizeof junk));
    EXPECT_FALSE(img.load_from_memory(nullptr, 0));
    // The failed loads above left the image empty, so there is nothing to write and saving reports
    // failure.
    EXPECT_FALSE(img.save_png(::testing::TempDir() + "empty.png"));
    EXPECT_EQ(Texture::load("/nonexistent/x.jpg"), nullptr);
}

}  // namespace
}  // namespace velmora
