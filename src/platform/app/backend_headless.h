// The headless backend: no window and no devices; the clock moves only when the caller says so.
#pragma once

#include <memory>

#include "platform/app/backend.h"

namespace velmora {

class GlContext;

class BackendHeadless : public Backend {
public:
    BackendHeadless();
    ~BackendHeadless() override;
    const char* name() const override { return "headless"; }
    bool open(const WindowConfig& cfg) override;
    void close() override;
    double now() override { return clock_; }
    void sleep(double seconds) override { clock_ += seconds; }
    void poll_events(App& app) override;
    bool has_gl() const override;
    bool gl_is_es() const override;
    bool has_window() const override { return false; }
    Size2i drawable_size() const override { return size_; }
    void present() override {}
    void set_window_mode(WindowMode m) override { mode_ = m; }
    WindowMode window_mode() const override { return mode_; }

    // The caller's clock.
    void advance(double seconds) { clock_ += seconds; }
    void set_time(double t) { clock_ = t; }
    // When above 0, every poll moves the clock by this much (headless runs of whole drivers).
    double auto_step = 0.0;
    void set_size(Size2i s) { size_ = s; }

private:
    double clock_ = 0.0;
    Size2i size_{1280, 720};
    WindowMode mode_ = WindowMode::Windowed;
    std::unique_ptr<GlContext> gl_;
};

}  // namespace velmora
