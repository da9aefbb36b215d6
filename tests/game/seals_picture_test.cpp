// Each finishing cinematic at a middle frame in the courtyard from the fight camera, offscreen: the
// props stand where the loser stood and read against the arena (the mountain kept as a reference).
// Every frame is also saved next to the test binary for looking at; VELMORA_WRITE_REFERENCE=1
// rewrites the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/arena/arena_shot.h"
#include "game/arena/seals.h"
#include "platform/app/app.h"
#include "platform/render/render.h"
#include "offscreen_app.h"
#include "picture_match.h"

namespace velmora {
namespace {

constexpr int W = 1280, H = 720;
constexpr int RW = 640, RH = 360;

struct MidCase {
    const char* kind;
    double t;
    // A region (in the full frame) where the prop must change the picture.
    int x0, y0, x1, y1;
};

Image render(const char* kind, double t, bool with_cine) {
    App app(make_headless_backend());
    if (!test::start_offscreen(app, W, H)) return Image();
    ArenaShot shot(app, "courtyard");
    if (with_cine) {
        auto* s = static_cast<Seals*>(app.scene().root()->add_child(std::make_unique<Seals>()));
        s->setup(kind, shot.fighters[1], ArenaShot::FIGHTER_X, 1);
        // Frame by frame, as the director ticks it, so the per-call turns come out as in play.
        const int n = int(std::lround(t * 60.0));
        for (int i = 0; i < n; ++i) s->tick(1.0 / 60.0);
    }
    for (int i = 0; i < 3; ++i) app.step(App::TICK);
    return app.renderer()->read_pixels();
}

class SealsPicture : public ::testing::TestWithParam<MidCase> {};

TEST_P(SealsPicture, MidFrameInTheArena) {
    const MidCase& c = GetParam();
    const Image img = render(c.kind, c.t, true);
    ASSERT_EQ(img.width(), W) << "no offscreen GL context";
    const Image bare = render(c.kind, 0, false);
    ASSERT_EQ(bare.width(), W);
    img.save_png(std::string("seals_") + c.kind + "_mid.png");
    int changed = 0, n = 0;
    for (int y = c.y0; y < c.y1; y += 2)
        for (int x = c.x0; x < c.x1; x += 2) {
            const Color a = img.get_pixel(x, y), b = bare.get_pixel(x, y);
            changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.15f;
            ++n;
        }
    EXPECT_GT(changed, n / 4) << "the " << c.kind << " shows where it should";

    if (std::string(c.kind) != "mountain") return;
    Image small = img;
    small.resize(RW, RH);
    test::expect_matches_stored(small, "seals_mountain.png", {5.1, 31, 0.02, true});
}

// The loser stands at x 1.6, right of the middle; regions are where each prop stands at its time.
INSTANTIATE_TEST_SUITE_P(Kinds, SealsPicture,
                         ::testing::Values(MidCase{"mountain", 1.8, 760, 300, 960, 560},
                                           MidCase{"gourd", 1.0, 900, 340, 1060, 560},
                                           MidCase{"cloud", 1.2, 800, 430, 960, 520}),
                         [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
}  // namespace velmora
