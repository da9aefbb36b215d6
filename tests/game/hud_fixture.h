// A staged director and HUD painting onto the recording canvas: what the HUD layout tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/director/game.h"
#include "game/director_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "sim/bot.h"
#include "sim/match.h"

namespace velmora::test {

struct HudPainting : ::testing::Test {
    TempUserDir dir;
    HudStaging st{false};
    RecordingCanvas rec;
    Game& g() { return *st.game; }
    Hud& hud() { return *st.hud; }
    Match& m() { return *g().m; }
    void SetUp() override {
        ASSERT_TRUE(st.ok());
        hud().set_canvas(&rec);
    }
    // One painted frame, the HUD's own clocks advanced by dt first.
    void paint(double dt = 0.0) {
        rec.clear();
        hud().advance(dt);
        hud().draw();
    }
    // A match past its warm-up on the fight screen, the CPU opponents standing idle.
    void fight(std::vector<std::string> t0 = {"kapi"}, std::vector<std::string> t1 = {"bao"},
               const char* mode = "cpu") {
        g().tag = t0.size() > 1;
        g().start_match(t0, t1, mode);
        st.frames(Game::WARM_FRAMES_BEFORE + Game::WARM_FRAMES_AFTER + 1);
        ASSERT_TRUE(g().m);
        ASSERT_FALSE(g().warming);
        g().screen = "fight";
        for (Bot* b : g().bots)
            if (b) b->idle = true;
    }
    std::vector<HitZone> zones(const std::string& kind) {
        std::vector<HitZone> out;
        for (const auto& z : hud().zones())
            if (z.kind == kind) out.push_back(z);
        return out;
    }
};

}  // namespace velmora::test
