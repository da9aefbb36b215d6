// Taps on the zones the real HUD painted: the title's rows and the select screen's cards, found
// where the painter put them and clicked through the window's coordinates.
#include <gtest/gtest.h>

#include "game/hud/hud.h"
#include "menu_fixture.h"
#include "sim/match.h"
#include "sim/moves.h"

using namespace velmora;
using velmora::test::MenuRig;

namespace {

// The centre of the zone the HUD registered for kind and idx in its last frame.
bool centre_of(const Hud& hud, const std::string& kind, int idx, Vec2& out) {
    for (const auto& z : hud.zones())
        if (z.kind == kind && z.idx == idx) {
            out = {z.r.x + z.r.w / 2, z.r.y + z.r.h / 2};
            return true;
        }
    return false;
}

}  // namespace

TEST(MenuHudTaps, TitleRowAndSelectCardsPaintedByTheHud) {
    MenuRig rig;
    Hud* hud = nullptr;
    Game& g = rig.begin(true, {}, 7, [&hud](GameServices& s) {
        s.hud = [&hud] {
            auto h = std::make_unique<Hud>();
            hud = h.get();
            return h;
        };
    });
    ASSERT_NE(hud, nullptr);
    rig.frames(1);
    Vec2 p;
    ASSERT_TRUE(centre_of(*hud, "title", 1, p));
    rig.click(p);
    EXPECT_EQ(g.menu_i, 1);
    EXPECT_EQ(g.screen, "select") << "TAG BATTLE, tapped";
    EXPECT_TRUE(g.tag);
    rig.frames(1);
    for (int card : {3, 10}) {
        ASSERT_TRUE(centre_of(*hud, "select", card, p)) << card;
        rig.click(p);
        EXPECT_EQ(g.sel_i, card) << "the first tap moves the cursor";
        rig.frames(1);
        rig.click(p);
        rig.frames(1);
    }
    ASSERT_NE(g.m, nullptr) << "tapping each card twice picked both";
    EXPECT_EQ(g.m->teams[0][0].id, Moves::ORDER[3]);
    EXPECT_EQ(g.m->teams[0][1].id, Moves::ORDER[10]);
}
