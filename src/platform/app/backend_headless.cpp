// The headless backend: no window and no devices; the clock moves only when the caller says so.
#include "platform/app/backend_headless.h"

#include "platform/render/gl_context.h"

namespace velmora {

BackendHeadless::BackendHeadless() = default;
BackendHeadless::~BackendHeadless() = default;

bool BackendHeadless::open(const WindowConfig& cfg) {
    size_ = {cfg.width, cfg.height};
    mode_ = cfg.mode;
    if (cfg.want_gl) {
        limit_rasteriser_threads();
        gl_ = GlContext::create_surfaceless(false);
        if (!gl_) gl_ = GlContext::create_surfaceless(true);
    }
    return true;
}

void BackendHeadless::close() { gl_.reset(); }
bool BackendHeadless::has_gl() const { return gl_ != nullptr; }
bool BackendHeadless::gl_is_es() const { return gl_ && gl_->is_es(); }

void BackendHeadless::poll_events(App&) {
    if (auto_step > 0) clock_ += auto_step;
}

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<BackendHeadless>(); }

}  // namespace velmora
