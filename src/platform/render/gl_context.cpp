// A GL context with no window at all (EGL surfaceless, Mesa): desktop GL 3.3 core or GLES 3.0.
#include "platform/render/gl_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace velmora {

void limit_rasteriser_threads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Reads which cores this process may run on: pinned to 4 cores of a 64-core machine, it sets
    // "4". If the query fails the variable stays unset.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int n = CPU_COUNT(&set);
    if (n <= 0) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    setenv("LP_NUM_THREADS", buf, 0);
}

GlContext::~GlContext() {
    if (display_) {
        auto d = static_cast<EGLDisplay>(display_);
        // A context that is still current is only marked for deletion, so it is released first.
        // The display stays initialised, since EGL gives the same display to others who ask for
        // it.
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_) eglDestroyContext(d, static_cast<EGLContext>(context_));
    }
}

std::unique_ptr<GlContext> GlContext::create_surfaceless(bool es) {
    if (!epoxy_has_egl()) return nullptr;
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The entry point belongs to an extension and may be missing, which is treated like having no
    // display.
    EGLDisplay d = get_display ? get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    if (d == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) return nullptr;
    // The bound API decides whether eglCreateContext makes a desktop GL or a GLES context.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) return nullptr;
    const EGLint cfg_attr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    eglChooseConfig(d, cfg_attr, &cfg, 1, &n);
    const EGLint gl_attr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint es_attr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // Without a matching config the context is made with none. It is never bound to a surface, so
    // it has no surface format to match.
    EGLContext c = eglCreateContext(d, n > 0 ? cfg : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es ? es_attr : gl_attr);
    if (c == EGL_NO_CONTEXT) return nullptr;
    std::unique_ptr<GlContext> ctx(new GlContext());
    ctx->display_ = d;
    ctx->context_ = c;
    ctx->es_ = es;
    // On failure ctx already owns the context, and its destructor destroys it.
    if (!ctx->make_current()) return nullptr;
    return ctx;
}

bool GlContext::make_current() {
    // With no surface there is no default framebuffer, so drawing has to go to framebuffer
    // objects.
    return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
}

std::string GlContext::renderer_name() const {
    // GL returns null here when no context is current.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

}  // namespace velmora
