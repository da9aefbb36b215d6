// Pad vibration from the rumble level: strengths and durations by the shake setting, only on a rise
// of more than 0.02, never in test mode or a trailer run, player 2's pad only in two-player versus,
// and pads that cannot vibrate or are not there skipped without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/director/settings.h"
#include "platform/input/input_headless.h"
#include "present_fixture.h"

using namespace velmora;
using test::PresentRig;

namespace {

// Drives pad vibration through a recording backend, so a case can compare what was asked of the
// pads in `pads.requests`. A case either sends HEAVY to `_on_event` and then calls `frame()`,
// which goes through the rise check, or calls `_rumble` with a level directly. Pad 1 is connected
// in every rig; pad 0 and pad 1's ability to vibrate are the constructor's choice.
struct RumbleRig : PresentRig {
    InputHeadless pads;
    explicit RumbleRig(const std::string& mode = "cpu", bool pad0 = true, bool rumble1 = true) : PresentRig(mode) {
        input.set_backend(&pads);
        if (pad0) input.pad_connect(PadInfo{0, "Pad One", PadType::xbox_one, true});
        input.pad_connect(PadInfo{1, "Pad Two", PadType::ps5, rumble1});
    }
    // `pads` is destroyed before the base's `input`, so the backend is detached first; otherwise
    // `input` would hold a dangling pointer while the base is torn down.
    ~RumbleRig() { input.set_backend(nullptr); }
    // One rendered frame's camera step.
    void frame() { game->_camera(1.0 / 60); }
};

// With the level at rest, this hit raises it to 0.13, the number the expectations below are worked
// from.
const FightEvent HEAVY = FightEvent::hit(1, 1.5, 1.1, Tier::heavy, Zone::torso, 60.0, "metal", 1, "Palm", "", "H0",
                                         false, 0);

}  // namespace

TEST(Rumble, AHeavyHitVibratesByTheShakeSetting) {
    struct Row {
        int setting;
        double strong, weak;
    };
    // Level 0.13: strong 0.13 x 1.6, weak 0.13 x 2.4, for 0.08 + 0.13 / 2 s; REDUCED halves both.
    for (const Row& r : std::vector<Row>{{2, 0.208, 0.312}, {1, 0.104, 0.156}}) {
        SCOPED_TRACE(r.setting);
        RumbleRig rig;
        rig.game->settings->shake = r.setting;
        rig.game->_on_event(HEAVY);
        EXPECT_TRUE(rig.pads.requests.empty()) << "the camera's frame step starts it";
        // The request is worked from the level before this frame's decay: 0.13 x 1.6 = 0.208,
        // where the decayed 0.103 would give only 0.165.
        rig.frame();
        ASSERT_EQ(rig.pads.requests.size(), 1u);
        const Vibration v = rig.pads.requests[0];
        EXPECT_EQ(v.device, 0);
        EXPECT_NEAR(v.strong, r.strong, 1e-12);
        EXPECT_NEAR(v.weak, r.weak, 1e-12);
        // The duration is the same in both rows; the setting scales strength alone.
        EXPECT_NEAR(v.seconds, 0.145, 1e-12);
        rig.frame();
        EXPECT_EQ(rig.pads.requests.size(), 1u) << "a decaying level starts nothing";
    }
}

TEST(Rumble, StrengthsAndDurationsAreClamped) {
    struct Row {
        double level, strong, weak, seconds;
    };
    // The caps bite at different levels. At 0.5 only weak is cut (1.2 to 1.0); at 0.7 strong
    // (1.12) and the duration (0.43 to 0.4 s) are cut too.
    for (const Row& r : std::vector<Row>{{0.03, 0.048, 0.072, 0.095},
                                         {0.5, 0.8, 1.0, 0.33},
                                         {0.7, 1.0, 1.0, 0.4},
                                         {2.0, 1.0, 1.0, 0.4}}) {
        SCOPED_TRACE(r.level);
        RumbleRig rig;
        rig.game->_rumble(r.level);
        ASSERT_EQ(rig.pads.requests.size(), 1u);
        EXPECT_NEAR(rig.pads.requests[0].strong, r.strong, 1e-12);
        EXPECT_NEAR(rig.pads.requests[0].weak, r.weak, 1e-12);
        EXPECT_NEAR(rig.pads.requests[0].seconds, r.seconds, 1e-12);
    }
}

TEST(Rumble, OnlyARiseOfMoreThanTwoHundredthsStartsOne) {
    RumbleRig rig;
    Game& g = *rig.game;
    g.shake = g.last_shake = 0.1;
    g.shake += 0.02;
    rig.frame();
    EXPECT_TRUE(rig.pads.requests.empty());
    // The frame above left `last_shake` at its decayed value, so the rise is measured from there
    // and not from 0.1.
    g.shake = g.last_shake + 0.021;
    rig.frame();
    EXPECT_EQ(rig.pads.requests.size(), 1u);
}

TEST(Rumble, NoneWhenOffInTestModeOrATrailerRun) {
    struct Row {
        const char* what;
        int setting;
        bool test_mode, trailer;
    };
    // Each row closes one gate and leaves the others open, so a failure names the gate that leaks.
    for (const Row& r : std::vector<Row>{{"off", 0, false, false},
                                         {"test mode", 2, true, false},
                                         {"trailer", 2, false, true}}) {
        SCOPED_TRACE(r.what);
        RumbleRig rig;
        rig.game->settings->shake = r.setting;
        rig.game->test_mode = r.test_mode;
        rig.game->trailer = r.trailer;
        rig.game->_on_event(HEAVY);
        rig.frame();
        EXPECT_TRUE(rig.pads.requests.empty());
        // One frame takes off 1.6 / 60, leaving about 0.103. Skipping the whole camera step to
        // silence the pads would fail here.
        EXPECT_NEAR(rig.game->last_shake, 0.13 - 1.6 / 60, 1e-12) << "the level itself still rises and decays";
    }
}

TEST(Rumble, WhichPadsVibrate) {
    struct Row {
        const char* mode;
        bool pad0, rumble1;
        std::vector<int> devices;
    };
    // Pad 1 is present in every row, so the empty list for "cpu" shows that it never stands in for
    // player 1's missing pad.
    const std::vector<Row> rows = {
        {"cpu", true, true, {0}},
        {"2p", true, true, {0, 1}},
        {"2p", true, false, {0}},   // player 2's pad cannot vibrate: skipped
        {"2p", false, true, {1}},   // player 1 has no pad
        {"cpu", false, true, {}},
        {"online", true, true, {0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + (r.pad0 ? "" : " no pad 0") + (r.rumble1 ? "" : " pad 1 without rumble"));
        RumbleRig rig(r.mode, r.pad0, r.rumble1);
        EXPECT_EQ(rig.input.pad_has_rumble(1), r.rumble1);
        rig.game->_rumble(0.2);
        std::vector<int> got;
        for (const auto& v : rig.pads.requests) got.push_back(v.device);
        // The order counts as well: pad 0 is asked before pad 1.
        EXPECT_EQ(got, r.devices);
    }
    RumbleRig rig;
    rig.input.pad_disconnect(0);
    EXPECT_FALSE(rig.input.pad_has_rumble(0)) << "a pad that went cannot vibrate";
}
