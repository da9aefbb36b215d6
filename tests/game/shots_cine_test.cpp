// The intro and victory shots: their clocks against the shader warm-up, skipping, what each shot asks
// of the views, sounds and effects, and the shot camera's path (ease, ends, the mirrored victory).
#include <gtest/gtest.h>

#include <cmath>

#include "director_fixture.h"
#include "menu_fixture.h"
#include "platform/render/camera.h"
#include "sim/lines.h"
#include "sim/match.h"

using namespace velmora;
using velmora::test::DirectorRig;
using velmora::test::MenuRig;

namespace {

// Frames until the warm-up card goes (the intro clock stands still until then).
int warm_up(DirectorRig& rig) {
    int n = 0;
    while (rig.game->warming && n < 30) {
        EXPECT_EQ(rig.game->cine_t, 0.0) << "the intro clock ran during the warm-up";
        rig.frames(1);
        ++n;
    }
    return n;
}

std::string act_of(Game& g, int64_t side) {
    const auto it = g.views.find({side, g.m->active[side]});
    return it == g.views.end() || !it->second ? "?" : it->second->act;
}

bool logged(const CallLog& log, const std::string& service, const std::string& op, const Json& args) {
    for (const auto& c : log.of(service, op))
        if (c.args == args) return true;
    return false;
}

}  // namespace

TEST(Shots, IntroRunsEachSideForItsTimeAfterTheWarmUpThenFight) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    ASSERT_EQ(g.screen, "intro");
    EXPECT_EQ(g.cine_side, 0);
    EXPECT_EQ(act_of(g, 0), "intro");
    EXPECT_EQ(act_of(g, 1), "");
    const auto lines = Lines::of(Lines::INTRO, "kapi");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), g.cine_line), lines.end()) << g.cine_line;
    EXPECT_TRUE(logged(*rig.log, "sfx", "play", Json::array({"whoosh", 0.7, 0.0})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "announce", Json::array({"name_kapi"})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "voice", Json::array({"kapi", "intro"})));

    EXPECT_GT(warm_up(rig), 0);
    // 2.6 s at 60 frames a second: still side 0 a frame before, side 1 a frame after.
    rig.frames(155);
    EXPECT_EQ(g.cine_side, 0);
    rig.frames(2);
    EXPECT_EQ(g.cine_side, 1);
    EXPECT_EQ(g.screen, "intro");
    EXPECT_EQ(act_of(g, 0), "");
    EXPECT_EQ(act_of(g, 1), "intro");
    EXPECT_TRUE(logged(*rig.log, "sfx", "announce", Json::array({"name_bao"})));
    rig.frames(154);
    EXPECT_EQ(g.screen, "intro");
    EXPECT_EQ(g.ticks_stepped, 0) << "the match stepped during the intro";
    rig.frames(3);
    EXPECT_EQ(g.screen, "fight");
    EXPECT_EQ(act_of(g, 1), "");
    ASSERT_FALSE(g.callouts.empty());
    EXPECT_EQ(g.callouts.back().text, "FIGHT!");
    EXPECT_EQ(g.callouts.back().side, -1);
    EXPECT_DOUBLE_EQ(g.callouts.back().dur, 1.6);
    EXPECT_TRUE(logged(*rig.log, "sfx", "announce", Json::array({"fight"})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "play", Json::array({"ko", 1.6, -4.0})));
}

TEST(Shots, OkOrCancelSkipsEachShotOnItsOwnAndAnIntroSkippedInTheWarmUpEndsAfterIt) {
    MenuRig rig;
    Game& g = rig.begin();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    ASSERT_TRUE(g.warming);
    rig.tap_key(Key::ENTER);   // skipped while the card still shows
    EXPECT_EQ(g.cine_t, 99.0);
    rig.frames(1);
    EXPECT_EQ(g.cine_side, 0) << "the skip ended the shot before the warm-up did";
    while (g.warming) rig.frames(1);
    rig.frames(1);
    EXPECT_EQ(g.cine_side, 1);
    // Side 1's shot plays in full unless skipped too; the cancel action skips it.
    rig.frames(30);
    EXPECT_EQ(g.cine_side, 1);
    EXPECT_EQ(g.screen, "intro");
    rig.tap_key(Key::ESCAPE);
    rig.frames(1);
    EXPECT_EQ(g.screen, "fight");

    // The victory shot: 3.4 s, or one skip.
    g.m->winner = 0;
    g._begin_victory();
    ASSERT_EQ(g.screen, "victory");
    rig.frames(60);
    EXPECT_GT(g.cine_t, 0.9);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.cine_t, 99.0);
}

TEST(Shots, VictoryShowsTheWinnerWithItsEffectsSoundsAndQuoteThenClearsTheActs) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"she"}, "cpu");
    g.screen = "fight";
    g.app->time_scale = 0.35;
    g.m->winner = 1;
    g._begin_victory();
    EXPECT_EQ(g.screen, "victory");
    EXPECT_EQ(g.app->time_scale, 1.0);
    EXPECT_EQ(g.cine_side, 1);
    EXPECT_EQ(g.cine_t, 0.0);
    EXPECT_EQ(act_of(g, 1), "win");
    const auto quotes = Lines::of(Lines::WIN, "she");
    EXPECT_NE(std::find(quotes.begin(), quotes.end(), g.cine_line), quotes.end()) << g.cine_line;
    const Fighter& f = g.m->cur(1);
    std::vector<Json> parts;
    for (const auto& c : rig.log->of("vfx", "_part")) parts.push_back(c.args);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0][0], "pillar");
    EXPECT_EQ(parts[0][1], json_of(Vec3(float(f.x), 1.0f, 0.f)));
    EXPECT_EQ(parts[0][2], -1);   // she stands on the right, facing left
    EXPECT_EQ(parts[0][4], false);
    EXPECT_EQ(parts[1][0], f.data->element == "fire" ? "embers" : "sparks");
    EXPECT_EQ(parts[1][4], true);
    EXPECT_TRUE(logged(*rig.log, "sfx", "play", Json::array({"seal", 1.6, -6.0})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "announce", Json::array({"victory"})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "voice", Json::array({"she", "win"})));
    EXPECT_TRUE(logged(*rig.log, "sfx", "music", Json::array({"victory"})));

    rig.frames(200);   // 3.33 s
    EXPECT_EQ(act_of(g, 1), "win");
    rig.frames(6);
    EXPECT_EQ(act_of(g, 1), "") << "the shot did not end at 3.4 s";

    // No winner (a draw): side 0 is shown.
    g.m->winner = -1;
    g._begin_victory();
    EXPECT_EQ(g.cine_side, 0);
}

TEST(Shots, CameraEaseAndBothShotsEndsAndMiddles) {
    EXPECT_DOUBLE_EQ(Game::cine_ease(0.0), 0.0);
    EXPECT_DOUBLE_EQ(Game::cine_ease(0.5), 0.5);
    EXPECT_DOUBLE_EQ(Game::cine_ease(1.0), 1.0);
    EXPECT_NEAR(Game::cine_ease(0.25), std::pow(0.5, 1.6) / 2.0, 1e-12);
    EXPECT_NEAR(Game::cine_ease(0.75), 1.0 - std::pow(0.5, 1.6) / 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(Game::cine_ease(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(Game::cine_ease(7.0), 1.0);

    struct Case {
        bool victory;
        double t;
        Game::CinePose want;
    };
    const Case cases[] = {
        {false, 0.0, {0.15, 3.4, 0.55, 1.1, 0.0}},
        {false, 1.3, {0.55, 2.8, 0.8, 1.275, 0.0}},
        {false, 2.6, {0.95, 2.2, 1.05, 1.45, 0.0}},
        {false, 99.0, {0.95, 2.2, 1.05, 1.45, 0.0}},
        {true, 0.0, {1.2, 4.2, 2.4, 1.2, 0.0}},
        {true, 1.7, {0.775, 3.1, 1.5, 1.375, -0.06}},
        {true, 3.4, {0.35, 2.0, 0.6, 1.55, -0.12}},
    };
    for (const Case& c : cases) {
        const Game::CinePose p = Game::cine_pose(c.victory, c.t, 1);
        SCOPED_TRACE((c.victory ? "victory t=" : "intro t=") + std::to_string(c.t));
        EXPECT_NEAR(p.angle, c.want.angle, 1e-9);
        EXPECT_NEAR(p.dist, c.want.dist, 1e-9);
        EXPECT_NEAR(p.height, c.want.height, 1e-9);
        EXPECT_NEAR(p.look, c.want.look, 1e-9);
        EXPECT_NEAR(p.roll, c.want.roll, 1e-9);
    }
    // Facing left mirrors the roll.
    EXPECT_NEAR(Game::cine_pose(true, 3.4, -1).roll, 0.12, 1e-9);
}

TEST(Shots, TheCameraStandsOnTheShownFightersFacingSideAndASide1VictoryMirrorsIt) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    while (g.warming) rig.frames(1);
    rig.frames(1);
    const Fighter& f0 = g.m->cur(0);
    ASSERT_EQ(f0.facing, 1);
    const Game::CinePose p = Game::cine_pose(false, g.cine_t, 1);
    EXPECT_NEAR(g.cam->position.x, f0.x + std::sin(p.angle) * p.dist, 1e-4);
    EXPECT_NEAR(g.cam->position.y, p.height, 1e-4);
    EXPECT_NEAR(g.cam->position.z, std::cos(p.angle) * p.dist, 1e-4);

    // Victory shots of each side, well into the shot so the roll shows.
    // The roll tips the camera's right axis out of the horizontal, one way per side.
    float right_y[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        g.m->winner = side;
        g._begin_victory();
        rig.frames(150);
        const Fighter& f = g.m->cur(side);
        const float dx = g.cam->position.x - float(f.x);
        EXPECT_EQ(dx > 0, f.facing > 0) << "side " << side << " camera on the wrong side";
        // Looking at the fighter from the front: the camera's forward axis points at it.
        const Vec3 fwd = g.cam->rotation.rotate({0, 0, -1});
        EXPECT_EQ(fwd.x < 0, dx > 0);
        right_y[side] = g.cam->rotation.rotate({1, 0, 0}).y;
    }
    EXPECT_LT(right_y[0], -0.01f);   // side 0 faces right: the roll is negative
    EXPECT_GT(right_y[1], 0.01f);
}
