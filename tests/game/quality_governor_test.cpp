// The quality governor's levels and its measuring window, and the frame profiler's report line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "game/director/prof.h"
#include "game/director/quality.h"
#include "platform/render/light.h"
#include "platform/render/scene.h"

namespace velmora::test {
namespace {

// An arena that is nothing but a shadow-casting sun, made anew by every build.
class SunStage : public StageService {
public:
    SunStage() : StageService("stage") {}
    void build(const std::string& stage_id) override {
        id = stage_id;
        if (sun_) remove_child(sun_);
        sun_ = add<DirectionalLight>("Sun");
        sun_->shadow_enabled = true;
    }
    void reset_damage() override {}
    void damage(const std::string&, Vec3, double, const std::string&) override {}
    std::vector<MaterialPtr> warm_materials() override { return {}; }
    DirectionalLight* _sun() override { return sun_; }

private:
    DirectionalLight* sun_ = nullptr;
};

struct QualityRig : DirectorRig {
    Game& begin(const std::vector<std::string>& args = {}) {
        GameServices s;
        s.log = log;
        s.stage = [] { return std::make_unique<SunStage>(); };
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, s)));
        game->fixed_seed = 7;
        game->out = [this](const std::string& l) { lines.push_back(l); };
        game->start(args);
        return *game;
    }
    Quality& q() { return *game->quality; }
    bool sun_shadows() { return game->stage->_sun() && game->stage->_sun()->shadow_enabled; }
    // Seconds of rendered frames at a steady rate, straight into the governor (rates of a power of two
    // keep the sums exact).
    void run(double seconds, double fps) {
        for (int i = 0, n = int(seconds * fps + 0.5); i < n; ++i) q().frame(1.0 / fps);
    }
};

TEST(QualityGovernor, PinnedLevelsHoldFromTheFirstFrame) {
    struct Case {
        std::vector<std::string> args;
        int level, msaa;
        float scale;
        bool shadows;
    };
    const std::vector<Case> cases = {
        {{}, 0, 2, 1.f, true},
        {{"--quality=1"}, 1, 0, 1.f, true},
        {{"--quality=2"}, 2, 0, 0.75f, true},
        {{"--quality=7"}, 3, 0, 0.75f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "unpinned" : c.args[0]);
        QualityRig r;
        Game& g = r.begin(c.args);
        r.frames(1);
        EXPECT_EQ(r.q().level, c.level);
        EXPECT_EQ(r.app.scene().msaa, c.msaa);
        EXPECT_FLOAT_EQ(r.app.scene().render_scale, c.scale);
        EXPECT_EQ(r.sun_shadows(), c.shadows);
        // A slow fight never moves a pinned level; an arena rebuilt later stays without shadows at 3.
        g.screen = "fight";
        if (!c.args.empty()) {
            r.run(20.0, 30.0);
            EXPECT_EQ(r.q().level, c.level);
        }
        g.stage->build("bamboo");
        r.frames(1);
        EXPECT_EQ(r.sun_shadows(), c.shadows);
    }
}

TEST(QualityGovernor, SlowFightStepsDownEveryTwoSlowWindows) {
    QualityRig r;
    Game& g = r.begin();
    g.screen = "fight";
    r.run(3.9, 32.0);
    EXPECT_EQ(r.q().level, 0) << "one slow window is not enough";
    r.run(0.2, 32.0);
    EXPECT_EQ(r.q().level, 1);
    EXPECT_EQ(r.app.scene().msaa, 0);
    r.run(4.0, 32.0);
    EXPECT_EQ(r.q().level, 2);
    EXPECT_FLOAT_EQ(r.app.scene().render_scale, 0.75f);
    r.run(4.0, 32.0);
    EXPECT_EQ(r.q().level, 3);
    r.run(10.0, 32.0);
    EXPECT_EQ(r.q().level, 3) << "never past 3";
    EXPECT_EQ(r.lines, (std::vector<std::string>{"QUALITY -> 1 (32 fps)", "QUALITY -> 2 (32 fps)", "QUALITY -> 3 (32 fps)"}));
    // Shadows go at the next match start, not in the middle of this fight.
    EXPECT_TRUE(r.sun_shadows());
    r.q().fight_start();
    EXPECT_FALSE(r.sun_shadows());
    EXPECT_EQ(r.app.scene().msaa, 0);
}

TEST(QualityGovernor, OnlyConsecutiveSlowWindowsOfTheRunningFightCount) {
    QualityRig r;
    Game& g = r.begin();
    g.screen = "fight";
    for (int i = 0; i < 6; ++i) {
        r.run(2.0, 32.0);
        r.run(2.0, 64.0);
    }
    EXPECT_EQ(r.q().level, 0) << "a fast window between slow ones";
    // Stalls longer than a quarter second are left out of the window.
    for (int i = 0; i < 40; ++i) r.q().frame(0.5);
    EXPECT_EQ(r.q().level, 0);
    for (const char* screen : {"title", "select"}) {
        g.screen = screen;
        r.run(10.0, 16.0);
        EXPECT_EQ(r.q().level, 0) << screen;
    }
    g.screen = "fight";
    g.paused = true;
    r.run(10.0, 16.0);
    EXPECT_EQ(r.q().level, 0) << "paused";
    // A pause restarts the window: the slow time before it and after it never make one window.
    g.paused = false;
    r.run(1.5, 32.0);
    g.paused = true;
    r.q().frame(1.0 / 32.0);
    g.paused = false;
    r.run(1.5, 32.0);
    r.run(0.5, 32.0);
    EXPECT_EQ(r.q().level, 0) << "one slow window since the pause";
    r.run(2.0, 32.0);
    EXPECT_EQ(r.q().level, 1);
}

TEST(FrameProfiler, ReportListsTheDearestKeyFirst) {
    Prof::reset();
    Prof::acc["a"] = 3000;
    Prof::acc["b"] = 6000;
    Prof::frames = 3;
    EXPECT_EQ(Prof::report(), "PROF ms/frame over 3 frames: b 2.00 | a 1.00");
    Prof::reset();
    EXPECT_EQ(Prof::report(), "PROF ms/frame over 0 frames: ");
    // Off, the timing calls cost nothing and record nothing.
    EXPECT_EQ(Prof::t(), 0);
    Prof::add("x", 0);
    EXPECT_TRUE(Prof::acc.empty());
}

TEST(FrameProfiler, DirectorCountsRenderedFramesWhileOn) {
    DirectorRig r;
    r.start({"--prof-live"});
    Prof::reset();
    r.frames(5);
    EXPECT_EQ(Prof::frames, 5);
    EXPECT_EQ(Prof::acc.count("game.process(total)"), 1u);
    Prof::on = false;
    r.frames(2);
    EXPECT_EQ(Prof::frames, 5);
    Prof::reset();
}

}  // namespace
}  // namespace velmora::test
