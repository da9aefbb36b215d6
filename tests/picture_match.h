// Comparing a rendered picture with one kept in tests/data. The rasteriser of another Mesa build may
// round a little differently, so a picture passes when its mean difference and its share of clearly
// different pixels stay under their bounds. VELMORA_WRITE_REFERENCE=1 rewrites the kept picture instead
// (the test is then skipped: look at the new picture before committing it). On a mismatch the actual
// picture is saved in the test temp folder and named in the failure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/io/image.h"

namespace velmora::test {

struct PictureTolerance {
    double mean = 1.0;              // mean difference per pixel, in 0..255 steps
    int outlier = 32;               // a pixel further off than this is clearly different
    double share = 0.003;           // the share of clearly different pixels allowed
    bool channel_mean = false;      // a pixel's difference: the mean of its channels, not the largest
};

struct PictureDiff {
    double mean = 0, share = 0;
};

inline PictureDiff picture_diff(const Image& got, const Image& want, const PictureTolerance& tol) {
    double sum = 0;
    long off = 0;
    const int w = got.width(), h = got.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* a = got.data() + (size_t(y) * w + x) * 4;
            const uint8_t* b = want.data() + (size_t(y) * w + x) * 4;
            int d = 0;
            if (tol.channel_mean) {
                for (int c = 0; c < 3; ++c) d += std::abs(int(a[c]) - int(b[c]));
                sum += d / 3.0;
                off += d > 3 * tol.outlier;
            } else {
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[c]) - int(b[c])));
                sum += d;
                off += d > tol.outlier;
            }
        }
    const double n = std::max(1.0, double(w) * h);
    return {sum / n, off / n};
}

// `stored` is a file name inside tests/data.
inline void expect_matches_stored(const Image& got, const std::string& stored, const PictureTolerance& tol = {}) {
    const std::string path = std::string(VELMORA_TEST_DATA) + "/" + stored;
    if (const char* w = std::getenv("VELMORA_WRITE_REFERENCE"); w && std::string(w) == "1") {
        ASSERT_TRUE(got.save_png(path));
        GTEST_SKIP() << "reference written to " << path;
    }
    Image want;
    ASSERT_TRUE(want.load(path)) << "missing reference " << path;
    ASSERT_EQ(got.width(), want.width()) << stored;
    ASSERT_EQ(got.height(), want.height()) << stored;
    const PictureDiff d = picture_diff(got, want, tol);
    const std::string actual = ::testing::TempDir() + "actual_" + stored;
    const bool off = d.mean >= tol.mean || d.share >= tol.share;
    if (off || ::testing::Test::HasFailure()) got.save_png(actual);
    EXPECT_LT(d.mean, tol.mean) << "mean difference from " << stored << "; the actual picture is " << actual;
    EXPECT_LT(d.share, tol.share) << "share of clearly different pixels from " << stored
                                  << "; the actual picture is " << actual;
}

}  // namespace velmora::test
