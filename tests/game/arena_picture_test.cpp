// Both arenas from the fight camera at 1280x720 with two standing figures, offscreen: the picture
// matches the kept reference within a tolerance, and reads as a place (a sky above, a textured lit
// floor below, shadows cast on it). VELMORA_WRITE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstdlib>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "game/arena_picture.h"

namespace velmora {
namespace {

constexpr int W = 1280, H = 720;
using namespace test;

struct PictureCase {
    const char* id;
    const char* reference;
    bool blue_sky;   // the grove's sky is hidden in green mist
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.id; }

class ArenaPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ArenaPicture, MatchesItsReferenceAndReadsAsAPlace) {
    const PictureCase& c = GetParam();
    OffscreenArena arena;
    ASSERT_TRUE(arena.start(c.id, W, H));
    Image img = arena.frame(12);
    ASSERT_EQ(img.width(), W);
    ASSERT_EQ(img.height(), H);

    // A sky above the scenery, a lit floor below it, the floor's texture showing.
    const Region sky{0, 0, 140, 40}, floor{300, 620, 980, 700};
    const float sky_l = mean_luma(img, sky), floor_l = mean_luma(img, floor);
    EXPECT_GT(sky_l, 0.35f) << "a bright sky in the top corner";
    EXPECT_GT(floor_l, 0.25f) << "the sun lights the floor";
    EXPECT_GT(spread(img, floor), 0.04f) << "the floor shows its stones, not a plain colour";
    const Color sky_px = img.get_pixel(40, 15);
    if (c.blue_sky) {
        EXPECT_GT(sky_px.b, sky_px.r) << "a blue sky";
    }

    // Shadows: the same frame without the sun's shadows is brighter where the figures and the
    // scenery shade the floor.
    const Image unshadowed = arena.unshadowed();
    int darker = 0;
    for (int y = H / 2; y < H; ++y)
        for (int x = 0; x < W; x += 2)
            if (luma(unshadowed.get_pixel(x, y)) - luma(img.get_pixel(x, y)) > 0.06f) ++darker;
    EXPECT_GT(darker, W / 2 * H / 2 / 50) << "at least 2 % of the lower half lies in shadow";

    // A falling leaf may land a pixel away.
    expect_arena_matches(img, c.reference);
}

INSTANTIATE_TEST_SUITE_P(BothArenas, ArenaPicture,
                         ::testing::Values(PictureCase{"courtyard", "arena_courtyard.png", true},
                                           PictureCase{"bamboo", "arena_bamboo.png", false}),
                         [](const auto& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace velmora
