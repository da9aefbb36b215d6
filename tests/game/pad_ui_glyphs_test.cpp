// Controller profiles and glyphs: profile detection from pad names, "auto" from the first connected pad,
// every profile's labels, and the sizes of key caps, face buttons, pills and motion strips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/hud/pad_ui.h"
#include "game/hud/recording_canvas.h"
#include "platform/input/input.h"
#include "platform/ui/font.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

// The cases pin the order of the matches as well as the words. "Sony xinput bridge" holds both a
// PlayStation word and "xinput" and must still give "playstation", so the PlayStation words have
// to win. A name with no known word gives "generic", while an empty name means no pad and gives
// "keyboard".
TEST(PadUi, DetectsTheFamilyFromAnyCaseOfThePadName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Xbox Wireless Controller", "xbox"},      {"XBOX 360 PAD", "xbox"},
        {"Microsoft X-Box One pad", "xbox"},       {"XInput Controller #1", "xbox"},
        {"DualSense Wireless Controller", "playstation"}, {"Sony PLAYSTATION(R)3 Controller", "playstation"},
        {"PS4 Controller", "playstation"},         {"Sony xinput bridge", "playstation"},
        {"Nintendo Switch Pro Controller", "switch"}, {"Joy-Con (L)", "switch"},
        {"8BitDo SN30", "generic"},                {"", "keyboard"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(PadUi::detect(name), want) << name;
}

// A named profile comes back unchanged even with no pad connected. Only "auto" looks at the pads,
// and a null Input is treated like one without pads.
TEST(PadUi, AutoFollowsTheFirstConnectedPadForBothPlayers) {
    Input in;
    EXPECT_EQ(PadUi::resolve("auto", &in), "keyboard");
    EXPECT_EQ(PadUi::resolve("auto", nullptr), "keyboard");
    EXPECT_EQ(PadUi::resolve("switch", &in), "switch");
    // The pads connect with an unknown type, so the family can only come from the name.
    in.pad_connect({3, "Wireless DUALSENSE", PadType::unknown, false});
    EXPECT_EQ(PadUi::resolve("auto", &in), "playstation");
    in.pad_connect({5, "Xbox pad", PadType::unknown, false});
    EXPECT_EQ(PadUi::resolve("auto", &in), "playstation");   // the lowest device decides
    // With device 3 gone, device 5 is the lowest left, so the answer must be worked out from the
    // pads connected now and not kept from an earlier call.
    in.pad_disconnect(3);
    EXPECT_EQ(PadUi::resolve("auto", &in), "xbox");
}

// Controls are named by position, so the same "south" reads A on xbox and B on switch. The
// keyboard row repeats the xbox labels, because label() knows no key codes; glyph() is the one
// given a key to draw.
TEST(PadUi, EveryProfilesFaceShoulderAndStartLabels) {
    struct Row {
        const char* profile;
        const char *south, *east, *west, *north, *lb, *rt, *start, *back;
    } rows[] = {
        {"xbox", "A", "B", "X", "Y", "LB", "RT", "MENU", "VIEW"},
        {"playstation", "\u2715", "\u25CB", "\u25A1", "\u25B3", "L1", "R2", "OPTIONS", "SHARE"},
        {"switch", "B", "A", "Y", "X", "L", "ZR", "+", "\u2212"},
        {"generic", "1", "2", "3", "4", "L1", "R2", "START", "SELECT"},
        {"keyboard", "A", "B", "X", "Y", "LB", "RT", "MENU", "VIEW"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.profile);
        EXPECT_EQ(PadUi::label(r.profile, "south"), r.south);
        EXPECT_EQ(PadUi::label(r.profile, "east"), r.east);
        EXPECT_EQ(PadUi::label(r.profile, "west"), r.west);
        EXPECT_EQ(PadUi::label(r.profile, "north"), r.north);
        EXPECT_EQ(PadUi::label(r.profile, "lb"), r.lb);
        EXPECT_EQ(PadUi::label(r.profile, "rt"), r.rt);
        EXPECT_EQ(PadUi::label(r.profile, "start"), r.start);
        EXPECT_EQ(PadUi::label(r.profile, "back"), r.back);
    }
    EXPECT_EQ(PadUi::label("xbox", "ls"), "LS");
    EXPECT_EQ(PadUi::label("xbox", "dpad"), "DPAD");
    EXPECT_EQ(PadUi::profile_name("switch"), "NINTENDO SWITCH");
    EXPECT_EQ(PadUi::profile_name("generic"), "OTHER / 3RD-PARTY PAD");
    EXPECT_EQ(PadUi::action_name("mp"), "MEDIUM");
    // Every label draws with the shipped font.
    auto font = Font::default_font(true);
    for (std::string_view p : PadUi::PROFILES)
        for (const char* c : {"south", "east", "west", "north", "lb", "rb", "lt", "rt", "ls", "rs", "start", "back"}) {
            const std::string t = PadUi::label(p, c);
            for (size_t i = 0; i < t.size();) EXPECT_TRUE(font->has_glyph(utf8_next(t, i))) << p << " " << c;
        }
}

TEST(PadUi, GlyphWidthsByKind) {
    auto font = Font::default_font(true);
    RecordingCanvas rec;
    Input in;
    // Face buttons are exactly sz wide; pills at least 1.25 sz; key caps widen for long names.
    EXPECT_FLOAT_EQ(PadUi::glyph(rec, font, {100, 100}, 40, "xbox", "south", 0, false, &in), 40.f);
    EXPECT_GE(PadUi::glyph(rec, font, {100, 100}, 40, "xbox", "lb", 0, false, &in), 50.f);
    EXPECT_GT(PadUi::glyph(rec, font, {100, 100}, 40, "generic", "start", 0, false, &in), 50.f);
    // A one-letter key fits a square cap of 40, while BACKSPACE has to stretch it. The control
    // name stays "south" in both calls, so the width follows the key code.
    EXPECT_FLOAT_EQ(PadUi::glyph(rec, font, {100, 100}, 40, "keyboard", "south", Key::J, false, &in), 40.f);
    EXPECT_GT(PadUi::glyph(rec, font, {100, 100}, 40, "keyboard", "south", Key::BACKSPACE, false, &in), 40.f);
    // No pad: auto draws key caps; a key of 0 reads "?".
    rec.clear();
    // Input holds no pad, so "auto" resolves to the keyboard, and the key code 0 stands for an
    // unbound key. The text is half the glyph size: 40 gives 20.
    PadUi::glyph(rec, font, {100, 100}, 40, "auto", "south", 0, true, &in);
    const DrawCall* q = rec.find_text("?");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->size, 20.f);
    EXPECT_NEAR(rec.of(K::rect)[0]->c.r, 1.0f, 1e-6);   // lit
    // A lit face button's label turns near-black.
    rec.clear();
    PadUi::glyph(rec, font, {100, 100}, 40, "playstation", "south", 0, true, &in);
    const DrawCall* x = rec.find_text("\u2715");
    ASSERT_TRUE(x);
    // Face button text is 0.55 of the glyph size, so 40 gives 22, a little larger than the key
    // cap's 20.
    EXPECT_EQ(x->size, 22.f);
    EXPECT_LT(x->c.r, 0.1f);
}

TEST(PadUi, MotionStripsAndDirections) {
    RecordingCanvas rec;
    auto font = Font::default_font(true);
    // The return value is the strip's width: 3.24 * 40 = 129.6 for three directions. That is 9.6
    // more than three sticks of 40, while the single "5" below takes exactly 40, so the extra
    // width comes only with more than one stick.
    EXPECT_NEAR(PadUi::motion(rec, font, 10, 50, 40, "236"), 3.24f * 40.f, 1e-4);
    // Three sticks, each with an arrow head.
    EXPECT_EQ(rec.of(K::polygon).size(), 3u);
    rec.clear();
    EXPECT_NEAR(PadUi::motion(rec, font, 10, 50, 40, "5"), 40.f, 1e-4);
    // 5 is the neutral position, so its stick is drawn without an arrow head.
    EXPECT_TRUE(rec.of(K::polygon).empty());
    // Directions follow the number pad, but y grows downwards as on the screen: 2 is (0, 1) and 8
    // is (0, -1). Diagonals are scaled to length 1, hence 0.7071 on both axes.
    const std::pair<int, Vec2> dirs[] = {{2, {0, 1}}, {6, {1, 0}}, {8, {0, -1}}, {4, {-1, 0}},
                                         {3, {0.70710678f, 0.70710678f}}, {7, {-0.70710678f, -0.70710678f}},
                                         {5, {0, 0}}};
    for (const auto& [n, v] : dirs) {
        EXPECT_NEAR(PadUi::dir_vec(n).x, v.x, 1e-5) << n;
        EXPECT_NEAR(PadUi::dir_vec(n).y, v.y, 1e-5) << n;
    }
}

TEST(PadUi, OutsideNamesLoseControlCharacters) {
    // Only the control bytes go: the newline, the escape and 0x7f. The "[31m" after the escape is
    // ordinary text and stays, as does the space.
    EXPECT_EQ(PadUi::printable("Pad\n\x1b[31m one\x7f"), "Pad[31m one");
    EXPECT_EQ(PadUi::detect("\tXBOX\r"), "xbox");
}

}  // namespace
}  // namespace velmora
