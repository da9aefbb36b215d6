// The main loop: fixed 60 Hz tick, rendered frames, timers, tweens, deferred calls and quitting.
#include "platform/app/app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/render.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace velmora {

// Drives the program frame by frame. start() opens a backend and, where it has GL, a renderer;
// run() then measures real time and hands it to step(), which does one whole frame in a fixed
// order. Cancelled or finished callbacks, timers and tweens are only marked dead, and step()
// erases them once it has walked their list, so callbacks may add or cancel entries meanwhile.
// Their ids come from one counter starting at 1, which leaves 0 free as the dead mark.
double ease(Ease e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5 - 0.5 * std::cos(t * 3.14159265358979);
        // Overshoots before settling: t = 0.5 gives 1 - 0.338 + 0.425 = 1.088, so a tween using it
        // passes `to` and comes back. At t = 0 the terms cancel, since 1 - c3 + c1 is 0.
        case Ease::OutBack: {
            const double c1 = 1.70158, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        }
    }
    return t;
}

App::App(std::unique_ptr<Backend> b) : backend_(std::move(b)) {}

App::~App() {
    // GL objects go before the context does.
    renderer_.reset();
    if (backend_) backend_->close();
}

bool App::start(const AppConfig& cfg) {
#ifdef __EMSCRIPTEN__
    if (!backend_) backend_ = cfg.headless ? make_headless_backend() : make_html5_backend();
#else
    if (!backend_) backend_ = cfg.headless ? make_headless_backend() : make_sdl_backend();
#endif
    if (!backend_->open(cfg.window)) {
        if (cfg.headless) return false;
        // No video at all: carry on headless so drivers still run.
        std::fprintf(stderr, "platform: no window, running headless\n");
        backend_ = make_headless_backend();
        if (!backend_->open(cfg.window)) return false;
    }
    max_fps = cfg.max_fps;
    canvas_.set_window_size({float(cfg.window.width), float(cfg.window.height)});
    if (backend_->has_gl()) {
        renderer_ = std::make_unique<Renderer>(backend_->gl_is_es());
        // A renderer that failed to set up is dropped; step() then skips drawing and present() but
        // still runs the rest of the frame.
        if (!renderer_->ok()) renderer_.reset();
    }
    start_time_ = backend_->now();
    // Below zero means no frame has been timed yet: run() then uses one TICK as the first delta
    // instead of the time since start().
    last_ = -1;
    return true;
}

int App::run() {
    if (!backend_) return 1;
#ifdef __EMSCRIPTEN__
    // The page's loop is the browser's animation frame: this never returns, and the app (kept where
    // it is) steps once per frame until it quits.
    emscripten_set_main_loop_arg(
        [](void* self) {
            App& app = *static_cast<App*>(self);
            double t = app.backend_->now();
            double dt = app.last_ < 0 ? TICK : t - app.last_;
            app.last_ = t;
            app.step(std::clamp(dt, 0.0, 0.25));
            if (app.quit_) emscripten_cancel_main_loop();
        },
        this, 0, 1);
#endif
    while (!quit_) {
        double t = backend_->now();
        double dt = last_ < 0 ? TICK : t - last_;
        last_ = t;
        step(std::clamp(dt, 0.0, 0.25));
        if (max_fps > 0) {
            // The cap counts from the start of the frame: at max_fps 50 a step that took 12 ms
            // sleeps 8 ms. The sleep falls into the next frame's delta, because last_ was taken
            // before step().
            double spent = backend_->now() - t, want = 1.0 / max_fps;
            if (spent < want) backend_->sleep(want - spent);
        }
    }
    return exit_code_;
}

void App::request_close() {
    if (on_close_request) on_close_request();
    else quit(0);
}

void App::dispatch_native_event(const void* ev) {
    for (AppHook* h : std::vector<AppHook*>(hooks_)) h->on_native_event(ev);
}

void App::add_hook(AppHook* h) {
    if (h && std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}

void App::remove_hook(AppHook* h) { hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), h), hooks_.end()); }

int App::on_tick(std::function<void()> fn, bool pausable) {
    ticks_cb_.push_back({next_id_, pausable, std::make_shared<std::function<void()>>(std::move(fn)), nullptr});
    return next_id_++;
}

int App::on_frame(std::function<void(double)> fn, bool pausable) {
    frames_cb_.push_back({next_id_, pausable, nullptr, std::make_shared<std::function<void(double)>>(std::move(fn))});
    return next_id_++;
}

void App::remove_callback(int id) {
    // Cleared, not erased: a callback may remove itself while the list runs.
    for (auto& c : ticks_cb_) if (c.id == id) c.id = 0, c.tick = nullptr;
    for (auto& c : frames_cb_) if (c.id == id) c.id = 0, c.frame = nullptr;
}

uint64_t App::ticks_msec() const { return uint64_t((backend_->now() - start_time_) * 1000.0); }
uint64_t App::ticks_usec() const { return uint64_t((backend_->now() - start_time_) * 1e6); }

int App::after(double seconds, std::function<void()> fn) {
    timers_.push_back({next_id_, seconds, std::move(fn)});
    return next_id_++;
}

void App::cancel_timer(int id) {
    for (auto& t : timers_) if (t.id == id) t.id = 0, t.fn = nullptr;
}

int App::tween(std::function<void(double)> apply, double from, double to, double duration, Ease e,
               std::function<void()> done, bool real_time) {
    // A negative duration becomes 0, which step() treats as finished at once: its next pass
    // applies `to` and calls done.
    tweens_.push_back({next_id_, std::move(apply), from, to, std::max(duration, 0.0), 0.0, e, std::move(done), real_time});
    return next_id_++;
}

void App::kill_tween(int id) {
    for (auto& t : tweens_) if (t.id == id) t.id = 0;
}

bool App::tween_running(int id) const {
    return id > 0 && std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
}

void App::call_deferred(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

// At least 1, since step() takes a count of 0 as already run and would erase the waiter uncalled.
void App::after_frames(int frames, std::function<void()> fn) { waiters_.push_back({std::max(frames, 1), std::move(fn)}); }

void App::step(double real_dt) {
    real_delta_ = real_dt;
    backend_->poll_events(*this);
    for (AppHook* h : std::vector<AppHook*>(hooks_)) h->on_frame_start(*this);

    // A time scale that is not a finite number holds time still (it would spoil the accumulator for good).
    double scaled = std::isfinite(time_scale) ? real_dt * std::max(time_scale, 0.0) : 0.0;
    // Pausing does not stop the accumulator: ticks go on being counted, and callbacks that are not
    // pausable still run in them.
    acc_ += scaled;
    int n = 0;
    // The small tolerance lets a frame that is short of a tick by rounding alone still run it; the
    // subtraction may then end just below zero, hence the reset to 0.
    while (acc_ >= TICK - 1e-9 && n < max_ticks_per_frame) {
        acc_ -= TICK;
        if (acc_ < 0) acc_ = 0;
        ++n;
        ++ticks_;
        // Callbacks added during a tick start with the next one.
        for (size_t i = 0, n_cb = ticks_cb_.size(); i < n_cb; ++i) {
            // The copy shares ownership of the function, so remove_callback() from inside the call
            // drops the list's pointer without destroying the function that is running.
            auto cb = ticks_cb_[i];
            if (cb.tick && *cb.tick && !(paused && cb.pausable)) (*cb.tick)();
        }
    }
    // A long stall drops the ticks it cannot catch up rather than spiralling.
    if (acc_ >= TICK) acc_ = std::fmod(acc_, TICK);

    delta_ = paused ? 0.0 : scaled;
    for (size_t i = 0, n_cb = frames_cb_.size(); i < n_cb; ++i) {
        auto cb = frames_cb_[i];
        // While paused delta_ is 0, but a callback that is not pausable gets the scaled time, so
        // it keeps moving.
        if (cb.frame && *cb.frame && !(paused && cb.pausable)) (*cb.frame)(paused ? scaled : delta_);
    }
    std::erase_if(ticks_cb_, [](const Cb& c) { return c.id == 0; });
    std::erase_if(frames_cb_, [](const Cb& c) { return c.id == 0; });

    // Timers added by a callback lie beyond n_t and first count down in the next frame.
    for (size_t i = 0, n_t = timers_.size(); i < n_t; ++i) {
        if (timers_[i].id == 0) continue;
        timers_[i].left -= real_dt;
        if (timers_[i].left <= 0) {
            // Moved out and marked dead before the call: fn may add a timer and reallocate the
            // list, and cancelling its own id then finds nothing.
            auto fn = std::move(timers_[i].fn);
            timers_[i].id = 0;
            if (fn) fn();
        }
    }
    std::erase_if(timers_, [](const Timer& t) { return t.id == 0; });

    for (size_t i = 0, n_t = tweens_.size(); i < n_t; ++i) {
        if (tweens_[i].id == 0) continue;
        Tween& tw = tweens_[i];
        tw.t += tw.real ? real_dt : scaled;
        // (tw is not used after apply: a callback may add tweens and move the list)
        double u = tw.dur > 0 ? std::min(tw.t / tw.dur, 1.0) : 1.0;
        double v = tw.from + (tw.to - tw.from) * ease(tw.e, u);
        auto apply = tw.apply;
        bool finished = u >= 1.0;
        std::function<void()> done;
        // Marked dead before the callbacks run, so tween_running() is already false inside the
        // last apply and inside done.
        if (finished) { done = std::move(tw.done); tw.id = 0; }
        if (apply) apply(v);
        if (done) done();
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.id == 0; });

    if (!paused) scene_.process(delta_);
    else scene_.process(0.0);

    // Deferred calls may defer more; those run in this frame too (bounded).
    for (int round = 0; round < 16 && !deferred_.empty(); ++round) {
        // Taking the whole list lets callbacks push to deferred_ while this round runs; clear()
        // makes sure the moved-from vector is empty. Whatever is still queued after 16 rounds
        // waits for the next frame.
        auto list = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : list) if (fn) fn();
    }
    scene_.flush_frees();

    Size2i sz = backend_->drawable_size();
    canvas_.set_window_size({float(sz.w), float(sz.h)});
    if (renderer_) {
        // Shaders follow the global time scale (slow motion slows them), and keep moving while paused.
        renderer_->time += scaled;
        renderer_->draw(scene_, canvas_, sz.w, sz.h, backend_->target_framebuffer(), backend_->has_window());
        backend_->present();
    }
    canvas_.clear();
    ++frames_;
    ++fps_frames_;
    fps_time_ += real_dt;
    if (fps_time_ >= 1.0) {
        fps_ = fps_frames_ / fps_time_;
        fps_frames_ = 0;
        fps_time_ = 0;
    }

    // A wait of 1 requested earlier in this same frame ends here, right after drawing; one
    // requested by a waiter's own callback lies beyond n_w and starts counting next frame.
    for (size_t i = 0, n_w = waiters_.size(); i < n_w; ++i) {
        if (waiters_[i].frames <= 0) continue;
        if (--waiters_[i].frames == 0) {
            auto fn = std::move(waiters_[i].fn);
            if (fn) fn();
        }
    }
    std::erase_if(waiters_, [](const Waiter& w) { return w.frames <= 0; });
    for (AppHook* h : std::vector<AppHook*>(hooks_)) h->on_frame_end(*this);
}

}  // namespace velmora
