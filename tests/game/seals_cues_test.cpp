// The finishing cinematics' clocks and poses: each cue comes once at its time (all of a long frame's
// cues together, in order), the durations, and where the loser's view goes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/arena/seals.h"
#include "platform/io/image.h"

namespace velmora {
namespace {

using Cues = std::vector<std::string>;

// One run of a cinematic's clock: `ticks` are time steps, not absolute times, and `want[i]` lists
// the cues that step `i` must return. Both lists need the same length, since `want` is indexed by
// the tick's number.
struct CueCase {
    const char* kind;
    std::vector<double> ticks;
    std::vector<Cues> want;
};

class SealsCues : public ::testing::TestWithParam<CueCase> {};

TEST_P(SealsCues, EachCueOnceAtItsTime) {
    const CueCase& c = GetParam();
    Seals s;
    // No loser node is given: the cues depend on the clock alone.
    s.setup(c.kind, nullptr, 0.0, 1);
    Cues all;
    for (size_t i = 0; i < c.ticks.size(); ++i) {
        const Cues got = s.tick(c.ticks[i]);
        EXPECT_EQ(got, c.want[i]) << c.kind << " tick " << i;
        all.insert(all.end(), got.begin(), got.end());
    }
    // Nothing ever comes back a second time.
    for (int i = 0; i < 5; ++i) {
        // These five seconds bring out cues the case stopped short of, such as "seal" after the
        // first mountain case ends at 0.6 s, so the duplicate check below covers a whole run.
        const Cues more = s.tick(1.0);
        all.insert(all.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(s.tick(1.0).empty());
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]);
}

// Small steps bracket a cue's time. The gourd's second case reaches 0.69, 0.71, 1.94, 1.98 and
// 2.00 s, which puts "lift" between the first two and "gulp" in the last 0.02 s.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SealsCues,
    ::testing::Values(CueCase{"mountain", {0.5, 0.1}, {{}, {"impact"}}},
                      CueCase{"mountain", {1.4, 0.2}, {{"impact"}, {"seal"}}},
                      CueCase{"mountain", {3.0}, {{"impact", "seal"}}},
                      CueCase{"gourd", {2.5}, {{"lift", "seal", "gulp"}}},
                      CueCase{"gourd", {0.69, 0.02, 1.23, 0.04, 0.02}, {{}, {"lift"}, {}, {"seal"}, {"gulp"}}},
                      CueCase{"cloud", {0.59, 0.02, 1.78, 0.02}, {{}, {"lift"}, {}, {"twinkle"}}},
                      CueCase{"xyz", {3.0}, {{"lift", "twinkle"}}}));

TEST(Seals, Durations) {
    Seals m, g, c, other;
    m.setup("mountain", nullptr, 0, 1);
    g.setup("gourd", nullptr, 0, 1);
    c.setup("cloud", nullptr, 0, 1);
    other.setup("comet", nullptr, 0, 1);
    EXPECT_DOUBLE_EQ(m.duration(), 2.6);
    EXPECT_DOUBLE_EQ(g.duration(), 2.8);
    EXPECT_DOUBLE_EQ(c.duration(), 2.8);
    // An unknown kind borrows the cloud's props and cues but not its length: 2.6 s against 2.8.
    EXPECT_DOUBLE_EQ(other.duration(), 2.6);
    // The other kind plays as the cloud.
    EXPECT_NE(other.prop("cloud"), nullptr);
    EXPECT_EQ(other.prop("group"), nullptr);
}

TEST(Seals, MountainDropsFromElevenMetresAndBuriesTheLoserAtImpact) {
    Node loser;
    Seals s;
    s.setup("mountain", &loser, 2.0, 1);
    // A zero step applies the opening pose without moving the clock.
    s.tick(0.0);
    EXPECT_FLOAT_EQ(s.prop("group")->position.y, 11.0f);
    EXPECT_FLOAT_EQ(s.prop("group")->position.x, 2.0f);
    // Stops just short of 0.55 s, when the mountain is almost down but the loser must still be
    // seen.
    s.tick(0.54);
    EXPECT_TRUE(loser.visible);
    EXPECT_LT(s.prop("group")->position.y, 0.5f);
    EXPECT_FALSE(s.prop("talisman")->visible);
    s.tick(0.01);
    EXPECT_FALSE(loser.visible) << "hidden from 0.55 s";
    s.tick(0.5);   // t 1.05: the talisman flutters down
    EXPECT_TRUE(s.prop("talisman")->visible);
    EXPECT_FALSE(s.prop("shadow")->visible);
    s.tick(1.0);   // t 2.05: settled on the face
    EXPECT_NEAR(s.prop("talisman")->position.y, 2.7f, 1e-4);
}

TEST(Seals, GourdGrowsFromAlmostNothingAndSwallowsTheLoser) {
    Node loser;
    loser.position = {1.0f, 0.f, 0.f};
    Seals s;
    s.setup("gourd", &loser, 1.0, 1);
    s.tick(0.0);
    EXPECT_FLOAT_EQ(s.prop("pivot")->scale.x, 0.01f);
    EXPECT_FLOAT_EQ(s.prop("pivot")->position.x, 2.25f);
    double hidden_at = -1;
    // Runs to 1.7 s, past the hiding but before the "seal" cue, with steps fine enough to time it.
    for (int i = 0; i < 170; ++i) {
        s.tick(0.01);
        if (!loser.visible && hidden_at < 0) hidden_at = s.t;
    }
    // The tolerance is about one step, because hiding shows only at the end of a tick: a change at
    // 1.582 is first seen at 1.59.
    EXPECT_NEAR(hidden_at, 1.582, 0.011);
    EXPECT_NEAR(loser.scale.x, 0.02f, 0.03f) << "shrunk into the mouth";
    EXPECT_GT(loser.position.y, 1.0f) << "lifted toward the mouth";
    EXPECT_TRUE(s.prop("stopper")->visible);
}

TEST(Seals, CloudFromTheWinnersSideNeverHidesTheLoser) {
    Node loser;
    Seals s;
    s.setup("cloud", &loser, 1.5, -1);
    s.tick(0.0);
    EXPECT_FLOAT_EQ(s.prop("cloud")->position.x, 10.5f) << "from x0 + 9 when dir is -1";
    EXPECT_FLOAT_EQ(s.prop("star")->position.x, -1.5f);
    // Five seconds run well past the 2.8 s duration, so the checks below also show that the final
    // pose holds.
    for (int i = 0; i < 300; ++i) {
        s.tick(1.0 / 60.0);
        ASSERT_TRUE(loser.visible);
    }
    // The cloud ends at the star's x, 3 from x0 on the side `dir` points to: 1.5 - 3 = -1.5.
    EXPECT_NEAR(s.prop("cloud")->position.x, -1.5f, 1e-4);
    EXPECT_NEAR(s.prop("cloud")->position.y, 6.0f, 1e-4);
    EXPECT_NEAR(loser.position.y, 6.35f, 1e-4) << "rides on the cloud";
    // The loser turns 0.05 rad per call after the arrival, not per second.
    Seals s2;
    Node l2;
    s2.setup("cloud", &l2, 0, 1);
    // Both calls fall after the arrival, so they turn the loser 2 x 0.05 = 0.1 rad although the
    // second lasts only 0.01 s. The spin therefore depends on how often `tick` is called.
    s2.tick(0.6);
    s2.tick(0.01);
    // A unit quaternion's w is the cosine of half the angle. `abs` is there because q and -q are
    // the same rotation, and `min` keeps rounding from pushing `acos` out of its range.
    const float turned = 2.f * std::acos(std::min(1.f, std::abs(l2.rotation.w)));
    EXPECT_NEAR(turned, 0.1f, 1e-4);
}

TEST(Seals, GeneratedPictures) {
    const Image tal = Seals::talisman_image();
    ASSERT_EQ(tal.width(), 64);
    ASSERT_EQ(tal.height(), 168);
    EXPECT_GT(tal.get_pixel(1, 1).r, 0.7f);
    EXPECT_LT(tal.get_pixel(1, 1).g, 0.1f) << "red border";
    EXPECT_EQ(Seals::talisman_image().get_pixel(32, 20), tal.get_pixel(32, 20)) << "the same marks every time";
    const Image rad = Seals::radial_image({1, 1, 1, 1});
    // Opacity falls from nearly full in the middle to nothing at the corner, so a square drawn
    // with it shows no corners.
    EXPECT_NEAR(rad.get_pixel(31, 31).a, 1.0f, 0.03f);
    EXPECT_NEAR(rad.get_pixel(0, 0).a, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace velmora
