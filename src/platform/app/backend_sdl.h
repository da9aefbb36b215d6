// The SDL2 backend: a window with a GL 3.3 core context (offscreen driver or EGL when there is no display).
#pragma once

#include <memory>

#include "platform/app/backend.h"

namespace velmora {

class GlContext;

class BackendSdl : public Backend {
public:
    BackendSdl();
    ~BackendSdl() override;
    const char* name() const override { return "sdl"; }
    bool open(const WindowConfig& cfg) override;
    void close() override;
    double now() override;
    void sleep(double seconds) override;
    void poll_events(App& app) override;
    bool has_gl() const override { return gl_ != nullptr || egl_ != nullptr; }
    bool gl_is_es() const override { return false; }
    bool has_window() const override { return window_ != nullptr && gl_ != nullptr; }
    Size2i drawable_size() const override;
    void present() override;
    void set_window_mode(WindowMode m) override;
    WindowMode window_mode() const override { return mode_; }
    void set_vsync(bool on) override;
    float screen_dpi() const override;
    // Which video driver SDL ended up with ("x11", "wayland", "offscreen", ...).
    const char* video_driver() const;

private:
    void* window_ = nullptr;  // SDL_Window, kept opaque so no SDL type leaves the platform
    void* gl_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlContext> egl_;
    Size2i size_;
    WindowMode mode_ = WindowMode::Windowed;
    bool sdl_started_ = false;
};

}  // namespace velmora
