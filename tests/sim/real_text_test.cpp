// Reals as text: the same shortest form on every build (the event text form and the dumps depend on
// it), read back to the same double, and the library's own conversion agreeing where it has one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "sim/real_text.h"

namespace velmora {
namespace {

std::string portable(double d) {
    std::string s;
    append_real_text_portable(s, d);
    return s;
}

TEST(RealText, WritesTheShortestFormFixedOnATie) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, "0.6666666666666666"},
        {100000.0, "1e+05"},
        {123456.0, "123456"},
        {1e15, "1e+15"},
        {53165205877497296.0, "53165205877497296"},
        {1e21, "1e+21"},
        {123456789012.0, "123456789012"},
        {1.5e-7, "1.5e-07"},
        {0.0001, "1e-04"},
        {0.00012, "0.00012"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992"},
        {0.30000000000000004, "0.30000000000000004"},
        {16.67, "16.67"},
        {1e23, "1e+23"},
        {2.0 / 60.0, "0.03333333333333333"},
        {std::ldexp(1.0, -1022), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real_text(c.d), c.text) << c.text;
        EXPECT_EQ(portable(c.d), c.text) << c.text;
        double back = 0;
        ASSERT_TRUE(parse_real_text(c.text, back)) << c.text;
        EXPECT_EQ(real_bits(back), real_bits(c.d)) << c.text;
    }
    EXPECT_EQ(real_text(std::nan("")), "nan");
    EXPECT_EQ(portable(std::nan("")), "nan");
}

TEST(RealText, ReadsOnlyPlainDecimalText) {
    double d = 0;
    for (const char* bad : {"", " 1", "1 ", "+1", "0x10", "1e", "e5", "-", ".", "1..2", "1e+", "nanx", "1,5"})
        EXPECT_FALSE(parse_real_text(bad, d)) << "'" << bad << "'";
    for (auto [text, want] : {std::pair{"1.", 1.0}, {".5", 0.5}, {"-3e2", -300.0}, {"2E-3", 0.002}}) {
        ASSERT_TRUE(parse_real_text(text, d)) << text;
        EXPECT_EQ(d, want) << text;
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the library converts doubles itself, the hand-written conversion agrees on every bit pattern tried.
TEST(RealText, AgreesWithTheLibraryOverRandomBitPatterns) {
    std::mt19937_64 rng(7);
    int checked = 0;
    for (int i = 0; i < 60000; ++i) {
        uint64_t u = rng();
        if (i % 4 == 0) u &= 0x3FF0'0000'FFFF'FFFFull | (u & 0x8000'0000'0000'0000ull);  // near 1, few digits
        double d;
        std::memcpy(&d, &u, 8);
        if (!std::isfinite(d)) continue;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        ASSERT_EQ(portable(d), std::string(buf, r.ptr)) << "bits " << std::hex << u;
        ++checked;
    }
    EXPECT_GT(checked, 30000);
}
#endif

}  // namespace
}  // namespace velmora
