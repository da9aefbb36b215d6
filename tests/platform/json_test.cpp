// JSON reading and writing: sorted keys, indentation, limits for outside text.
#include <gtest/gtest.h>

#include <string>

#include "platform/io/json.h"

using velmora::Json;
using velmora::JsonLimits;
using velmora::JsonText;

// The input lists its keys out of order at both levels, so the expected text shows that sorting
// reaches nested objects while array order stays as written.
TEST(Json, WritesSortedKeysCompactOrIndented) {
    Json v = JsonText::parse_or_null(R"({"zeta": 1, "alpha": {"b": [1, 2.5, "x"], "a": true}, "mid": null})");
    ASSERT_TRUE(v.is_object());
    EXPECT_EQ(JsonText::dump(v), R"({"alpha":{"a":true,"b":[1,2.5,"x"]},"mid":null,"zeta":1})");
    EXPECT_EQ(JsonText::dump(Json{{"b", 1}, {"a", Json::array({2})}}, true),
              "{\n  \"a\": [\n    2\n  ],\n  \"b\": 1\n}");
}

TEST(Json, RoundTripKeepsTypesAndValues) {
    // The value 3.0 has to be written with its fraction. Written as 3 it would read back as an
    // integer, which the separate type checks catch even where the two numbers compare equal.
    Json v = {{"int", -42}, {"real", 0.1}, {"whole_real", 3.0}, {"text", "h\u00e9\"llo\n"}, {"list", {1, "2", false}},
              {"map", {{"k", {{"deep", 1e-300}}}}}};
    Json back;
    ASSERT_TRUE(JsonText::parse(JsonText::dump(v), back));
    EXPECT_EQ(back, v);
    EXPECT_TRUE(back["whole_real"].is_number_float());
    EXPECT_TRUE(back["int"].is_number_integer());
    EXPECT_EQ(JsonText::dump(back), JsonText::dump(v));
}

TEST(Json, RejectsBadTextWithoutThrowing) {
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\xff\"", "NaN", "[1,]"};
    for (const char* text : bad) {
        // Starting from 5 proves that a failed parse resets the output to null instead of leaving
        // the old value.
        Json out = 5;
        std::string err;
        EXPECT_FALSE(JsonText::parse(text, out, &err)) << text;
        EXPECT_TRUE(out.is_null()) << text;
        EXPECT_FALSE(err.empty()) << text;
    }
}

TEST(Json, EnforcesDepthAndSizeLimits) {
    // The default depth limit is inclusive: 64 nested arrays pass and 65 fail.
    std::string deep = std::string(65, '[') + std::string(65, ']');
    std::string ok = std::string(64, '[') + std::string(64, ']');
    Json out;
    std::string err;
    EXPECT_FALSE(JsonText::parse(deep, out, &err));
    EXPECT_EQ(err, "nested too deeply");
    EXPECT_TRUE(JsonText::parse(ok, out));
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(JsonText::parse("\"" + std::string(500, '[') + "\"", out));

    JsonLimits small;
    small.max_bytes = 10;
    // This text is 13 bytes long, six digits, five commas and two brackets, so it exceeds the
    // limit of 10.
    EXPECT_FALSE(JsonText::parse("[1,2,3,4,5,6]", out, &err, small));
    EXPECT_EQ(err, "text too large");
    // A million-deep array must be refused, not crash the parser.
    std::string bomb(1000000, '[');
    EXPECT_FALSE(JsonText::parse(bomb, out));
}

TEST(Json, DumpReplacesInvalidUtf8) {
    // The bytes FF and FE never occur in UTF-8. Only the leading "ok" is compared, which leaves
    // the form of the replacement open.
    Json v = std::string("ok\xff\xfe");
    std::string text = JsonText::dump(v);
    Json back;
    EXPECT_TRUE(JsonText::parse(text, back));
    EXPECT_EQ(back.get<std::string>().substr(0, 2), "ok");
}
