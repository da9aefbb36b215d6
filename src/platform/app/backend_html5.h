// The html5 backend of the web build: the page's canvas with a WebGL2 context, the browser's input
// events queued for the next frame, and the loop on the browser's animation frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/app/backend.h"
#include "platform/app/html5_event.h"

namespace velmora {

class BackendHtml5 final : public Backend {
public:
    ~BackendHtml5() override { close(); }
    const char* name() const override { return "html5"; }
    bool open(const WindowConfig& cfg) override;
    void close() override;
    double now() override;
    void sleep(double) override {}
    void poll_events(App& app) override;
    bool has_gl() const override { return gl_ != 0; }
    bool gl_is_es() const override { return true; }
    bool has_window() const override { return gl_ != 0; }
    Size2i drawable_size() const override { return size_; }
    void present() override {}
    float screen_dpi() const override;

    // Called by the browser's callbacks.
    void push(const Html5Event& ev) { queue_.push_back(ev); }

private:
    void _fit_canvas();
    void _sample_pads();

    long gl_ = 0;                // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    Size2i size_{1280, 720};
    std::vector<Html5Event> queue_;
    struct PadSeen {
        bool connected = false;
        double axes[6] = {};
        bool buttons[17] = {};
    };
    std::vector<PadSeen> pads_;
};

// The page's canvas (#canvas); null outside the web build.
std::unique_ptr<Backend> make_html5_backend();

}  // namespace velmora
