// The select screen's showcase as drawn: the procedural fighter of the card under the cursor stands
// in the middle of the picture, demonstrating its moves, and is gone once the screen is left.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/views/fighter_view.h"
#include "menu_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "offscreen_app.h"

using namespace velmora;

namespace {

struct ShowcaseRig {
    test::TempUserDir dir;
    App app{make_headless_backend()};
    Input input;
    Game* game = nullptr;
    bool ok = false;
    ShowcaseRig() {
        if (!test::start_offscreen(app, 640, 360)) return;
        input.attach(app);
        GameServices s;
        s.hud = [] { return std::make_unique<test::ZoneHud>(); };   // paints nothing over the 3D view
        s.view = [](const std::string&) { return std::make_unique<FighterView>(); };
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
        game->test_mode = true;
        game->start({"--quality=1"});  // single-sampled: the picture is compared, not the edges
        ok = true;
    }
    ~ShowcaseRig() {
        if (game) app.scene().root()->remove_child(game);
        input.detach();
    }
    Image frames(int n) {
        for (int i = 0; i < n; ++i) app.step(App::TICK);
        return app.renderer()->read_pixels();
    }
};

// Pixels of the middle third that differ clearly between two pictures.
int changed(const Image& a, const Image& b) {
    int n = 0;
    for (int y = a.height() / 6; y < a.height() * 5 / 6; y += 2)
        for (int x = a.width() / 3; x < a.width() * 2 / 3; x += 2) {
            const Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f) ++n;
        }
    return n;
}

}  // namespace

TEST(ShowcasePicture, TheFighterUnderTheCursorStandsInTheMiddle) {
    ShowcaseRig rig;
    if (!rig.ok) GTEST_SKIP() << "no offscreen GL context";
    Game& g = *rig.game;
    const Image title = rig.frames(240);   // the title camera settled where it stays
    g.mode = "cpu";
    g._to_select();
    const Image shown = rig.frames(90);   // past the first demonstration's start
    ASSERT_NE(g.show_view, nullptr);
    if (const char* keep = std::getenv("VELMORA_KEEP_PICTURES")) shown.save_png(std::string(keep) + "/showcase.png");
    EXPECT_GT(changed(title, shown), 200) << "a body in the middle of the picture";
    g.screen = "title";
    const Image left = rig.frames(240);   // the camera eases back to the title's place meanwhile
    EXPECT_EQ(g.show_view, nullptr);
    EXPECT_LT(changed(title, left), 20) << "gone with the screen";
}
