// The sea-floor palace, the volcano ledge, the snow monastery, the river pier and the great wall from
// the fight camera at 1280x720 with two standing figures, offscreen: each picture matches its kept
// reference within a tolerance, its floor is lit and textured with shadows on it, and each shows what
// makes it that place. VELMORA_WRITE_REFERENCE=1 rewrites the references.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <cstdlib>
#include <functional>

#include "game/arena/arena_shot.h"
#include "game/arena/stage.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "game/arena_picture.h"

namespace velmora {
namespace {

constexpr int W = 1280, H = 720;
using namespace test;

struct PictureCase {
    const char* id;
    const char* reference;
    const char* what;                        // what the place check looks for
    std::function<bool(const Image&)> place;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.id; }

const Region FLOOR{300, 620, 980, 700};

class LaterArenaPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(LaterArenaPicture, MatchesItsReferenceAndShowsItsPlace) {
    const PictureCase& c = GetParam();
    OffscreenArena arena;
    ASSERT_TRUE(arena.start(c.id, W, H));
    Image img = arena.frame(12);
    ASSERT_EQ(img.width(), W);

    EXPECT_GT(luma(mean(img, FLOOR)), 0.12f) << "the floor is lit";
    EXPECT_GT(spread(img, FLOOR), 0.012f) << "the floor shows its surface, not a plain colour";
    EXPECT_TRUE(c.place(img)) << c.what;

    const Image unshadowed = arena.unshadowed();
    int darker = 0;
    for (int y = H / 2; y < H; ++y)
        for (int x = 0; x < W; x += 2)
            if (luma(unshadowed.get_pixel(x, y)) > 1.15f * luma(img.get_pixel(x, y)) + 0.01f) ++darker;
    EXPECT_GT(darker, W / 2 * H / 2 / 200) << "at least 0.5 % of the lower half lies in shadow";

    expect_arena_matches(img, c.reference);
}

INSTANTIATE_TEST_SUITE_P(
    LaterArenas, LaterArenaPicture,
    ::testing::Values(
        PictureCase{"dragon_palace", "arena_dragon_palace.png", "a sea-green floor under teal water",
                    [](const Image& img) {
                        const Color f = mean(img, FLOOR), top = mean(img, {0, 0, 1280, 60});
                        return f.g > f.r && top.b > top.r && top.g > top.r;
                    }},
        PictureCase{"flame_mountain", "arena_flame_mountain.png", "molten yellow-orange lava behind the ledge",
                    [](const Image& img) {
                        return count(img, {0, 440, 1280, 520}, [](Color p) { return p.r > 0.7f && p.g > 0.45f && p.b < 0.3f; }) >
                               2000;
                    }},
        PictureCase{"snow_monastery", "arena_snow_monastery.png", "pale snow before the camera, brighter than the flagstones",
                    [](const Image& img) {
                        const Color snow = mean(img, {200, 705, 1080, 720});
                        return luma(snow) > 0.55f && snow.b >= snow.r - 0.02f;
                    }},
        PictureCase{"river_pier", "arena_river_pier.png", "warm sunset light over the river and the deck",
                    [](const Image& img) {
                        const Color sky = mean(img, {0, 0, 1280, 120}), deck = mean(img, FLOOR);
                        return sky.r > sky.b && deck.r > deck.b;
                    }},
        PictureCase{"great_wall", "arena_great_wall.png", "a red and a gold banner over the parapet",
                    [](const Image& img) {
                        const Region band{0, 0, 1280, 360};
                        return count(img, band, [](Color p) { return p.r > 0.45f && p.g < 0.2f && p.b < 0.2f; }) > 800 &&
                               count(img, band, [](Color p) { return p.r > 0.6f && p.g > 0.35f && p.b < 0.2f; }) > 800;
                    }}),
    [](const auto& info) { return std::string(info.param.id); });

// The river is opaque but drawn with the transparent surfaces; the mist lying on it must still show:
// hiding the mist changes the river's pixels.
TEST(LaterArenaPictureOrder, TheMistOnTheRiverShowsOverTheWater) {
    OffscreenArena arena;
    ASSERT_TRUE(arena.start("river_pier", 640, 360));
    const Image with = arena.frame(4);
    int hidden = 0;
    for (const auto& c : arena.shot->stage->_content->children())
        if (auto* p = dynamic_cast<Particles*>(c.get()); p && p->scale_max > 4.f) {
            p->visible = false;
            ++hidden;
        }
    ASSERT_EQ(hidden, 1) << "the river mist";
    const Image without = arena.redraw();
    const Region river{0, 195, 640, 250};
    int changed = 0;
    for (int y = river.y0; y < river.y1; ++y)
        for (int x = river.x0; x < river.x1; ++x) {
            const Color a = with.get_pixel(x, y), b = without.get_pixel(x, y);
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.03f) ++changed;
        }
    // Drawn in depth order the river covers most of its mist (about 16 % of the band still changes,
    // where puffs come nearer than the river's middle); drawn first it lets the mist show (about 31 %).
    EXPECT_GT(changed, 640 * 55 / 4) << "a quarter of the river band shows the mist";
}

}  // namespace
}  // namespace velmora
