// The main loop on the headless backend: fixed ticks, time scale, pause, real-time timers, tweens,
// deferred calls, frame waits, quitting and the event hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/backend_headless.h"

namespace velmora {
namespace {

// Gives each test its own app with no window and no renderer. The tests drive it by calling step()
// with a chosen real time, so no clock enters into the results; one test uses run() instead.
struct HeadlessApp : ::testing::Test {
    // Made with the headless backend explicitly, which is what lets a test below cast backend() to
    // BackendHeadless.
    App app{make_headless_backend()};
    void SetUp() override {
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.want_gl = false;
        // A fatal failure here in SetUp keeps the test body from running on an app that never
        // started.
        ASSERT_TRUE(app.start(cfg));
        ASSERT_EQ(app.renderer(), nullptr);
    }
};

TEST_F(HeadlessApp, TicksFollowScaledTimeAndLeaveTheFraction) {
    int ticks = 0;
    app.on_tick([&] { ++ticks; });
    app.step(0.05);  // 3 ticks of 1/60 s, 1/3 of a tick left
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(app.frac(), 0.0, 1e-6);  // 0.05 s is exactly 3 ticks
    // 0.01 s is 0.6 of a tick, so nothing runs and the remainder waits in the accumulator.
    app.step(0.01);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(app.frac(), 0.6, 1e-6);
    app.time_scale = 0.5;
    app.step(1.0 / 60.0);  // half a tick more: 1.1 ticks in the accumulator
    EXPECT_EQ(ticks, 4);
    EXPECT_NEAR(app.frac(), 0.1, 1e-6);
    // delta() is the scaled frame time: 1/60 s at a scale of 0.5.
    EXPECT_NEAR(app.delta(), 1.0 / 120.0, 1e-9);
    EXPECT_EQ(app.ticks_done(), 4u);
}

TEST_F(HeadlessApp, CallbacksKeepTheirOwnStateAndMayAddOrRemoveCallbacks) {
    std::vector<int> seen;
    int id = 0;
    // The lambda takes id by reference because on_tick returns it only after the lambda is built.
    // Its counter n lives in the mutable closure, so the 1 and 2 seen below show that one stored
    // copy is called each time, not a fresh one.
    id = app.on_tick([&, n = 0]() mutable {
        seen.push_back(++n);
        if (n == 2) {
            app.on_tick([&] { seen.push_back(100); });
            app.remove_callback(id);
        }
    });
    app.step(4.0 / 60.0);
    // Four ticks: the first two log 1 and 2, and during the second the callback adds another and
    // removes itself while still running. The new one logs 100 on ticks three and four only, so a
    // callback added during a tick waits for the next.
    EXPECT_EQ(seen, std::vector<int>({1, 2, 100, 100}));
}

TEST_F(HeadlessApp, FramesPerSecondOverTheLastSecond) {
    EXPECT_EQ(app.fps(), 0.0);
    // 31 frames of 1/30 s span a little over a second, enough to fill the measured window.
    for (int i = 0; i < 31; ++i) app.step(1.0 / 30.0);
    EXPECT_NEAR(app.fps(), 30.0, 0.5);
    EXPECT_FLOAT_EQ(app.backend().screen_dpi(), 96.f);
}

TEST_F(HeadlessApp, LongStallIsCappedInsteadOfSpiralling) {
    int ticks = 0;
    app.on_tick([&] { ++ticks; });
    app.max_ticks_per_frame = 5;
    // Two seconds are worth 120 ticks, of which 5 may run.
    app.step(2.0);
    EXPECT_EQ(ticks, 5);
    // The other 115 ticks are dropped, not carried over; a kept backlog would leave far more than
    // one tick here and keep later frames at the cap.
    EXPECT_LT(app.frac(), 1.0);
    // A time scale that is not a number, or endless, holds time still rather than spoiling the
    // accumulator for good.
    for (double bad : {std::nan(""), HUGE_VAL}) {
        app.time_scale = bad;
        app.step(1.0 / 60.0);
        app.time_scale = 1.0;
        // Cleared after the bad step, so the count covers only the good one of two ticks. Had a
        // NaN reached the accumulator, both range checks below would fail, since every ordered
        // comparison with NaN is false.
        ticks = 0;
        app.step(2.0 / 60.0);
        EXPECT_EQ(ticks, 2) << bad;
        EXPECT_GE(app.frac(), 0.0);
        EXPECT_LT(app.frac(), 1.0);
    }
}

TEST_F(HeadlessApp, PauseStopsPausableCallbacksButNotTimersOrTweens) {
    int pausable = 0, always = 0, frames = 0, timer_fired = 0;
    double tweened = 0;
    app.on_tick([&] { ++pausable; });
    // The second argument, false, makes the callback run during a pause as well.
    app.on_tick([&] { ++always; }, false);
    app.on_frame([&](double) { ++frames; });
    app.after(0.11, [&] { ++timer_fired; });
    // The last argument puts the tween on real time: it moves below although the app is paused and
    // the time scale is 0.
    app.tween([&](double v) { tweened = v; }, 0, 10, 0.2, Ease::Linear, nullptr, true);
    app.paused = true;
    app.time_scale = 0.0;  // a timer counts real seconds regardless
    // Six steps make 0.1 s, just short of the timer's 0.11 s; the seventh reaches 0.117 s and
    // fires it.
    for (int i = 0; i < 6; ++i) app.step(1.0 / 60.0);
    EXPECT_EQ(pausable, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(always, 0);  // no scaled time passed, so no ticks at all
    EXPECT_EQ(timer_fired, 0);
    app.step(1.0 / 60.0);
    EXPECT_EQ(timer_fired, 1);
    // 7/60 s of a 0.2 s tween is 7/12 of the way from 0 to 10, about 5.83.
    EXPECT_NEAR(tweened, 10 * 7 / 12.0, 1e-6);
    app.time_scale = 1.0;
    app.step(1.0 / 60.0);
    // Scaled time flows again, so one tick passes; the pause still holds back the pausable
    // callback.
    EXPECT_EQ(always, 1);
    EXPECT_EQ(pausable, 0);
    for (int i = 0; i < 10; ++i) app.step(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(tweened, 10.0);
    EXPECT_EQ(timer_fired, 1);
}

TEST_F(HeadlessApp, TimersIgnoreTimeScaleAndCanBeCancelled) {
    std::vector<std::string> log;
    app.time_scale = 4.0;
    app.after(0.5, [&] { log.push_back("a"); });
    int b = app.after(0.2, [&] { log.push_back("b"); });
    app.after(0.25, [&] { log.push_back("c"); });
    app.cancel_timer(b);
    for (int i = 0; i < 20; ++i) app.step(0.02);  // 0.4 s real
    // At a scale of 4 the 0.4 s would count as 1.6 s, and "a" would have fired too. It was added
    // before "c" but is due later, so the order follows the due time.
    EXPECT_EQ(log, std::vector<std::string>({"c"}));
    for (int i = 0; i < 6; ++i) app.step(0.02);
    EXPECT_EQ(log, std::vector<std::string>({"c", "a"}));
}

TEST_F(HeadlessApp, TweensEaseScaleAndFinishOnce) {
    double v = -1;
    int done = 0;
    app.time_scale = 2.0;
    int id = app.tween([&](double x) { v = x; }, 0, 1, 0.5, Ease::InQuad, [&] { ++done; });
    app.step(0.125);  // scaled 0.25 of 0.5 s: u = 0.5, eased 0.25
    EXPECT_NEAR(v, 0.25, 1e-9);
    EXPECT_TRUE(app.tween_running(id));
    // 0.2 s real is 0.4 s scaled, 0.65 s in all for a 0.5 s tween; the overshoot is cut to exactly
    // the end value.
    app.step(0.2);
    EXPECT_DOUBLE_EQ(v, 1.0);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(app.tween_running(id));
    app.step(0.2);
    EXPECT_EQ(done, 1);
    int k = app.tween([&](double x) { v = x; }, 5, 6, 1.0);
    app.kill_tween(k);
    app.step(0.1);
    // Still the end value of the first tween: neither creating the second one, which starts at 5,
    // nor killing it calls its setter.
    EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST_F(HeadlessApp, DeferredCallsRunAfterFrameCallbacksBeforeFrees) {
    std::vector<std::string> log;
    Node* n = app.scene().root()->add<Node>("victim");
    app.on_frame([&](double) {
        log.push_back("frame");
        if (log.size() == 1) {
            app.call_deferred([&] {
                log.push_back("deferred");
                // The node queued below is still there while deferred calls run.
                log.push_back(app.scene().root()->find_child("victim") ? "alive" : "gone");
                app.call_deferred([&] { log.push_back("nested"); });
            });
            // queue_free() only marks the node, so the lookup on the next line still finds it.
            // After the step n must not be used, which is why the last check goes by name.
            n->queue_free();
            log.push_back(app.scene().root()->find_child("victim") ? "queued" : "freed-now");
        }
    });
    app.step(1.0 / 60.0);
    // One step yields the whole list, so a call deferred from within a deferred call still runs in
    // the same frame.
    EXPECT_EQ(log, std::vector<std::string>({"frame", "queued", "deferred", "alive", "nested"}));
    EXPECT_EQ(app.scene().root()->find_child("victim"), nullptr);
}

TEST_F(HeadlessApp, WaitsForRenderedFramesAndQuitsWithCode) {
    int fired_at = -1;
    app.after_frames(5, [&] { fired_at = int(app.frames_drawn()); });
    // Frame callbacks run before their own frame is counted. At a count of 7 the eighth frame is
    // under way, and run() finishes it before returning, hence 8 at the end.
    app.on_frame([&](double) {
        if (app.frames_drawn() == 7) app.quit(3);
    });
    auto* hb = static_cast<BackendHeadless*>(&app.backend());
    hb->auto_step = 1.0 / 60.0;
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(fired_at, 5);
    EXPECT_EQ(app.frames_drawn(), 8u);
}

// Logs 1 at the start and 3 at the end of a frame; the test's tick callback logs 2 into the same
// list, so the list shows the nesting.
struct CountingHook : AppHook {
    int starts = 0, ends = 0;
    std::vector<int> order;
    void on_frame_start(App&) override { ++starts; order.push_back(1); }
    void on_frame_end(App&) override { ++ends; order.push_back(3); }
};

TEST_F(HeadlessApp, HooksWrapEveryFrame) {
    CountingHook h;
    app.add_hook(&h);
    app.add_hook(&h);  // once only
    app.on_tick([&] { h.order.push_back(2); });
    app.step(1.0 / 60.0);
    EXPECT_EQ(h.order, std::vector<int>({1, 2, 3}));
    // The app was given a bare pointer to this local hook. The second step then shows that a
    // removed hook is no longer called.
    app.remove_hook(&h);
    app.step(1.0 / 60.0);
    EXPECT_EQ(h.starts, 1);
    EXPECT_EQ(h.ends, 1);
}

TEST(Ease, EndsAndMidpoints) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::InOutSine, Ease::OutBack}) {
        // A curve that missed 0 or 1 at its ends would make a tween jump at the start or stop
        // short of its target.
        EXPECT_NEAR(ease(e, 0.0), 0.0, 1e-9);
        EXPECT_NEAR(ease(e, 1.0), 1.0, 1e-9);
    }
    EXPECT_NEAR(ease(Ease::InOutQuad, 0.5), 0.5, 1e-9);
    EXPECT_GT(ease(Ease::OutBack, 0.8), 1.0);  // overshoots
}

}  // namespace
}  // namespace velmora
