// The fight camera as exact cases: the clamped target, the dead zone, the follow rate, the zoom and its
// hysteresis, the select, seal and finish cameras, the intro and victory shots left alone, real time
// in slow motion, and the pause that holds the camera and the rumble level still.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "present_fixture.h"

using namespace velmora;
using test::PresentRig;

namespace {

// Where the camera looks: the world point straight ahead lands on the screen's centre.
void expect_looks_at(const Camera& cam, Vec3 target) {
    const Vec2 px = cam.project(target, {1280, 720});
    EXPECT_NEAR(px.x, 640.0, 0.05);
    EXPECT_NEAR(px.y, 360.0, 0.05);
}

void place(PresentRig& rig, double x0, double x1) {
    rig.f(0).x = x0;
    rig.f(1).x = x1;
}

}  // namespace

TEST(FightCamera, TheTargetIsClampedAndTheGoalTrailsItByTheDeadZone) {
    PresentRig rig;
    Game& g = *rig.game;
    place(rig, -6.0, -5.0);   // the mean -5.5 is clamped to -4.0
    g._camera(0.0);
    EXPECT_DOUBLE_EQ(g.cam_goal, -3.4);
    EXPECT_DOUBLE_EQ(g.cam_x, 0.0) << "no time passed";
    // A target moving on keeps the goal 0.6 behind it.
    place(rig, 1.0, 2.0);   // 1.5
    g._camera(0.0);
    EXPECT_DOUBLE_EQ(g.cam_goal, 0.9);
    // Inside the dead zone the goal stays.
    place(rig, 0.8, 2.0);   // 1.4
    g._camera(0.0);
    EXPECT_DOUBLE_EQ(g.cam_goal, 0.9);
    place(rig, 0.0, 0.8);   // 0.4
    g._camera(0.0);
    EXPECT_DOUBLE_EQ(g.cam_goal, 0.9);
    place(rig, -0.2, 0.6);   // 0.2
    g._camera(0.0);
    EXPECT_NEAR(g.cam_goal, 0.8, 1e-12);
    // With the target standing still the camera closes on the goal.
    for (int i = 0; i < 600; ++i) g._camera(1.0 / 60);
    EXPECT_NEAR(g.cam_x, 0.8, 1e-6);
}

TEST(FightCamera, ItFollowsAtTwoPointTwoOfTheGapPerSecond) {
    struct Row {
        double real, x;
    };
    // Goal 3.4 (target 4.0 less the dead zone): 0.1 s closes 22 % of the gap; half a second or more all of it.
    for (const Row& r : std::vector<Row>{{0.1, 0.748}, {1.0 / 60, 3.4 * 2.2 / 60}, {0.45, 3.366}, {0.5, 3.4}, {2.0, 3.4}}) {
        SCOPED_TRACE(r.real);
        PresentRig rig;
        place(rig, 5.0, 6.0);
        rig.game->_camera(r.real);
        EXPECT_NEAR(rig.game->cam_x, r.x, 1e-12);
    }
}

TEST(FightCamera, ZoomFollowsTheSpreadWithHysteresis) {
    struct Row {
        double spread, z_goal;
    };
    // From the start goal 6.2: 6 m gives 7.52, clamped to 7.5; 1 m 5.42; 0 m 5.0, clamped to 5.4;
    // 3 m gives 6.26, too close to 6.2 to move the goal; 4 m 6.68.
    for (const Row& r : std::vector<Row>{{6.0, 7.5}, {1.0, 5.42}, {0.0, 5.4}, {3.0, 6.2}, {4.0, 6.68}}) {
        SCOPED_TRACE(r.spread);
        PresentRig rig;
        place(rig, -r.spread / 2, r.spread / 2);
        rig.game->_camera(0.0);
        EXPECT_NEAR(rig.game->z_goal, r.z_goal, 1e-12);
        EXPECT_DOUBLE_EQ(rig.game->cam_z, 6.2);
    }
    PresentRig rig;
    Game& g = *rig.game;
    place(rig, -3.0, 3.0);
    g._camera(0.25);   // 35 % of the way to 7.5
    EXPECT_NEAR(g.cam_z, 6.2 + 1.3 * 0.35, 1e-12);
    // A change of 0.3 in the wanted distance leaves the goal where it was.
    place(rig, -2.643, 2.643);   // 7.22
    g._camera(0.0);
    EXPECT_DOUBLE_EQ(g.z_goal, 7.5);
    g._camera(1.0);
    EXPECT_DOUBLE_EQ(g.cam_z, 7.5);
    // The camera stands at the fight's height and looks at the middle of the fight line.
    EXPECT_NEAR(g.cam->position.x, g.cam_x, 1e-6);
    EXPECT_FLOAT_EQ(g.cam->position.y, 1.75f);
    EXPECT_FLOAT_EQ(g.cam->position.z, 7.5f);
    expect_looks_at(*g.cam, {float(g.cam_x), 1.05f, 0.f});
}

TEST(FightCamera, WithoutAMatchItFramesTheMiddle) {
    test::DirectorRig rig;
    Game& g = rig.start();
    g.cam_goal = g.cam_x = 2.0;
    g._camera(1.0);
    EXPECT_DOUBLE_EQ(g.cam_goal, 0.6);
    EXPECT_DOUBLE_EQ(g.cam_x, 0.6);
    EXPECT_NEAR(g.z_goal, 6.68, 1e-12) << "a spread of 4 m";
}

TEST(FightCamera, ScreenCameras) {
    struct Row {
        const char* screen;
        const char* finisher;
        double finish_t;
        Vec3 pos, look;
    };
    // The fight camera's own distance is 6.2 throughout (the fighters stand 4 m apart).
    const std::vector<Row> rows = {
        {"fight", "", 0.0, {0, 1.75f, 6.2f}, {0, 1.05f, 0}},
        {"round", "", 0.0, {0, 1.75f, 6.2f}, {0, 1.05f, 0}},
        {"seal", "", 0.0, {0, 1.75f, 5.0f}, {0, 1.05f, 0}},
        {"finish", "mountain", 1.0, {0, 1.75f, 6.6f}, {0, 1.4f, 0}},
        {"finish", "gourd", 1.0, {0, 1.75f, 5.6f}, {0, 1.1f, 0}},
        {"finish", "cloud", 0.5, {0, 1.75f, 5.6f}, {0, 1.1f, 0}},
        {"finish", "cloud", 1.65, {0, 1.75f, 5.6f}, {0, 1.85f, 0}},   // half way up the smoothstep
        {"finish", "cloud", 3.0, {0, 1.75f, 5.6f}, {0, 2.6f, 0}},
        {"select", "", 0.0, {0.9f, 1.45f, 3.4f}, {0.9f, 1.05f, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.finisher + " " + std::to_string(r.finish_t));
        PresentRig rig;
        Game& g = *rig.game;
        place(rig, -2.0, 2.0);
        g.z_goal = g.cam_z = 6.2;
        g.screen = r.screen;
        g.finisher = r.finisher;
        g.finish_t = r.finish_t;
        g.cam_x = g.cam_goal = 0.3;
        g._camera(0.0);
        EXPECT_NEAR(g.cam->position.x, r.screen == std::string("select") ? 0.9 : 0.3, 1e-6);
        EXPECT_NEAR(g.cam->position.y, r.pos.y, 1e-6);
        EXPECT_NEAR(g.cam->position.z, r.pos.z, 1e-6);
        expect_looks_at(*g.cam, {r.screen == std::string("select") ? 0.9f : 0.3f, r.look.y, 0.f});
        if (r.screen == std::string("select")) { EXPECT_DOUBLE_EQ(g.cam_x, 0.0); }
    }
}

TEST(FightCamera, TheIntroAndVictoryShotsPlaceTheCameraAndKeepTheRumbleLevel) {
    for (const char* screen : {"intro", "victory"}) {
        SCOPED_TRACE(screen);
        PresentRig rig;
        Game& g = *rig.game;
        g.screen = screen;
        g.cam->position = {1.f, 2.f, 3.f};
        g.shake = 0.3;
        place(rig, 2.0, 4.0);
        g.cine_side = 0;
        g.cine_t = 0.0;
        g._camera(0.5);
        // The shot camera, not the fight camera: in front of side 0's fighter at the shot's start.
        const Game::CinePose p = Game::cine_pose(std::string(screen) == "victory", 0.0, 1);
        EXPECT_NEAR(g.cam->position.x, 2.0 + std::sin(p.angle) * p.dist, 1e-5);
        EXPECT_NEAR(g.cam->position.y, p.height, 1e-5);
        EXPECT_NEAR(g.cam->position.z, std::cos(p.angle) * p.dist, 1e-5);
        EXPECT_DOUBLE_EQ(g.shake, 0.3);
        EXPECT_DOUBLE_EQ(g.last_shake, 0.0);
        EXPECT_DOUBLE_EQ(g.cam_goal, 2.4) << "the follow still runs underneath";
        EXPECT_DOUBLE_EQ(g.z_goal, 6.2);
    }
}

TEST(FightCamera, TheRumbleLevelDecaysInRealTimeEvenInSlowMotion) {
    PresentRig rig;
    Game& g = *rig.game;
    g.shake = 0.3;
    rig.app.time_scale = 0.35;   // the final knockout's slow motion
    place(rig, 5.0, 6.0);
    g.m->phase = Phase::ko;      // nobody acts: the frame's tick steps a quiet match
    g.m->ko_t = 1000;            // that is not decided within the frame
    rig.app.step(0.1);           // a tenth of a real second
    EXPECT_NEAR(g.shake, 0.3 - 0.16, 1e-9);
    EXPECT_DOUBLE_EQ(g.last_shake, g.shake);
    EXPECT_NEAR(g.cam_x, 3.4 * 0.22, 1e-9) << "the camera follows on real time too";
    // The real frame time is the scaled delta over the scale, never over less than 0.01.
    rig.app.time_scale = 0.2;
    EXPECT_NEAR(g._real(0.02), 0.1, 1e-12);
    rig.app.time_scale = 0.001;
    EXPECT_NEAR(g._real(0.0001), 0.01, 1e-12);
    rig.app.time_scale = 1.0;
    EXPECT_DOUBLE_EQ(g._real(1.0 / 60), 1.0 / 60);
    // Decay stops at zero.
    g.shake = 0.01;
    g._camera(1.0);
    EXPECT_DOUBLE_EQ(g.shake, 0.0);
}

TEST(FightCamera, PausedTheCameraHoldsAndNothingDecays) {
    PresentRig rig;
    Game& g = *rig.game;
    place(rig, 3.0, 5.0);
    g._camera(0.1);   // under way toward the goal
    const Vec3 pos = g.cam->position;
    const double x = g.cam_x, z = g.cam_z;
    g.shake = 0.25;
    g.last_shake = 0.25;
    g.paused = true;
    for (int i = 0; i < 60; ++i) rig.app.step(App::TICK);
    EXPECT_DOUBLE_EQ(g.cam_x, x);
    EXPECT_DOUBLE_EQ(g.cam_z, z);
    EXPECT_EQ(g.cam->position, pos);
    EXPECT_DOUBLE_EQ(g.shake, 0.25);
    EXPECT_EQ(g.m->frame, 0) << "no tick stepped the fight";
    g.paused = false;
    rig.app.step(App::TICK);
    EXPECT_LT(g.shake, 0.25);
    EXPECT_NE(g.cam_x, x);
}
