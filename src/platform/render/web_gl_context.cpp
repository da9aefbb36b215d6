// The web build has no EGL: the page's WebGL2 context is the only one, so no context without a window.
#include "platform/render/gl_context.h"

#ifdef __EMSCRIPTEN__

namespace velmora {

void limit_rasteriser_threads() {}
GlContext::~GlContext() = default;
std::unique_ptr<GlContext> GlContext::create_surfaceless(bool) { return nullptr; }
bool GlContext::make_current() { return false; }
std::string GlContext::renderer_name() const { return ""; }

}  // namespace velmora

#endif
