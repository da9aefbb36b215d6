// The main loop: fixed 60 Hz tick, rendered frames, timers, tweens, deferred calls and quitting.
//
// One App owns the backend (SDL window or headless), the scene tree (scene.h), the 2D canvas drawn
// over it (canvas.h) and, when there is GL, the renderer (render.h). Each step(): native events to
// the hooks, the hooks' frame start, the fixed ticks, the frame callbacks, timers and tweens, the
// scene's process(), deferred calls, end-of-frame frees, drawing (3D, then the canvas), frame waits,
// the hooks' frame end. The canvas is emptied after each frame: draw into it every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/ui/canvas.h"
#include "platform/render/scene.h"

namespace velmora {

class Renderer;
class App;

// Plugs event sources (input devices, synthetic input) into the loop. Stable: input code builds on it.
class AppHook {
public:
    virtual ~AppHook() = default;
    // A native event of the backend: an SDL_Event* under the SDL backend; never called headless.
    virtual void on_native_event(const void* event) {}
    // Once per frame after native events and before the ticks.
    virtual void on_frame_start(App& app) {}
    // Once per frame after drawing.
    virtual void on_frame_end(App& app) {}
};

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };
double ease(Ease e, double t);

struct AppConfig {
    WindowConfig window;
    int max_fps = 0;           // 0: no cap
    bool headless = false;     // the headless backend (tests, no display)
};

class App {
public:
    static constexpr double TICK = 1.0 / 60.0;

    // Without a backend: SDL, or headless when cfg.headless.
    explicit App(std::unique_ptr<Backend> backend = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the backend and, with GL, the renderer. False when nothing could be opened.
    bool start(const AppConfig& cfg = {});
    // Loops until quit(); returns the exit code.
    int run();
    // One whole frame with this much real time passed (tests drive the loop with it).
    void step(double real_delta);

    void quit(int code = 0) { quit_ = true; exit_code_ = code; }
    bool quitting() const { return quit_; }
    int exit_code() const { return exit_code_; }
    // The window's close button: quits with 0 unless a handler is set.
    std::function<void()> on_close_request;
    void request_close();

    // Fixed ticks and rendered frames. Pausable callbacks stop while `paused`.
    int on_tick(std::function<void()> fn, bool pausable = true);
    int on_frame(std::function<void(double delta)> fn, bool pausable = true);
    void remove_callback(int id);

    double time_scale = 1.0;
    bool paused = false;
    int max_ticks_per_frame = 8;
    // Share of a tick left in the accumulator after this frame's ticks, 0..1.
    double frac() const { return acc_ / TICK; }
    // This frame's scaled delta (0 while paused) and its real delta.
    double delta() const { return delta_; }
    double real_delta() const { return real_delta_; }
    uint64_t frames_drawn() const { return frames_; }
    // Rendered frames per real second, over the last whole second.
    double fps() const { return fps_; }
    uint64_t ticks_done() const { return ticks_; }
    uint64_t ticks_msec() const;
    uint64_t ticks_usec() const;

    // One-shot timer counting real seconds: ignores time_scale and runs while paused.
    int after(double seconds, std::function<void()> fn);
    void cancel_timer(int id);
    // Tween of a value from -> to over `duration` seconds (scaled time unless real_time); runs while paused.
    int tween(std::function<void(double)> apply, double from, double to, double duration, Ease e = Ease::Linear,
              std::function<void()> done = nullptr, bool real_time = false);
    void kill_tween(int id);
    bool tween_running(int id) const;
    // Runs at the end of this frame, after every frame callback, before nodes are freed.
    void call_deferred(std::function<void()> fn);
    // Runs once `frames` more frames have been drawn.
    void after_frames(int frames, std::function<void()> fn);

    int max_fps = 0;
    void set_window_mode(WindowMode m) { backend_->set_window_mode(m); }
    WindowMode window_mode() const { return backend_->window_mode(); }

    Scene& scene() { return scene_; }
    Canvas& canvas() { return canvas_; }
    Renderer* renderer() { return renderer_.get(); }
    Backend& backend() { return *backend_; }

    void add_hook(AppHook* h);
    void remove_hook(AppHook* h);
    void dispatch_native_event(const void* ev);

private:
    struct Timer { int id; double left; std::function<void()> fn; };
    struct Tween { int id; std::function<void(double)> apply; double from, to, dur, t; Ease e; std::function<void()> done; bool real; };
    struct Waiter { int frames; std::function<void()> fn; };
    // Held by pointer: a callback keeps its own state across calls while the lists may grow under it.
    struct Cb { int id; bool pausable; std::shared_ptr<std::function<void()>> tick; std::shared_ptr<std::function<void(double)>> frame; };

    std::unique_ptr<Backend> backend_;
    Scene scene_;
    Canvas canvas_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<AppHook*> hooks_;
    std::vector<Cb> ticks_cb_, frames_cb_;
    std::vector<Timer> timers_;
    std::vector<Tween> tweens_;
    std::vector<Waiter> waiters_;
    std::vector<std::function<void()>> deferred_;
    int next_id_ = 1;
    double acc_ = 0, delta_ = 0, real_delta_ = 0, last_ = -1, start_time_ = 0;
    uint64_t frames_ = 0, ticks_ = 0;
    double fps_ = 0, fps_time_ = 0;
    int fps_frames_ = 0;
    bool quit_ = false;
    int exit_code_ = 0;
};

}  // namespace velmora
