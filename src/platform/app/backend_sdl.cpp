// The SDL2 backend: a window with a GL 3.3 core context (offscreen driver or EGL when there is no display).
#include "platform/app/backend_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/app/app.h"
#include "platform/render/gl_context.h"

namespace velmora {

// Tries for a window with a GL context and falls back to a surfaceless EGL context, so after a
// successful open() that wanted GL either window_ and gl_ are both set or egl_ alone is. The other
// methods look at these handles and fall back to stored values, or do nothing, where a window or
// context is needed and absent. A failed open() may leave SDL started; close() undoes whatever was
// reached.
static SDL_Window* win(void* w) { return static_cast<SDL_Window*>(w); }

BackendSdl::BackendSdl() = default;
BackendSdl::~BackendSdl() { close(); }

static bool start_video() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) return true;
    // No display: the offscreen driver still gives an EGL-backed GL context.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
}

bool BackendSdl::open(const WindowConfig& cfg) {
    size_ = {cfg.width, cfg.height};
    mode_ = cfg.mode;
    if (!start_video()) {
        std::fprintf(stderr, "platform: SDL video failed: %s\n", SDL_GetError());
        return false;
    }
    sdl_started_ = true;
    // Without GL no window is made either: open() succeeds with SDL running, and drawable_size()
    // answers the configured size.
    if (!cfg.want_gl) return true;
    limit_rasteriser_threads();
    // SDL reads these attributes while it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // 3D is drawn into our own framebuffers
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.mode == WindowMode::Fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (cfg.mode == WindowMode::Borderless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height, flags);
    if (window_) gl_ = SDL_GL_CreateContext(win(window_));
    if (gl_) {
        SDL_GL_MakeCurrent(win(window_), gl_);
        SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
        return true;
    }
    // has_window() and present() need window and context together, so a window left without a
    // context goes before EGL is tried.
    if (window_) { SDL_DestroyWindow(win(window_)); window_ = nullptr; }
    egl_ = GlContext::create_surfaceless(false);
    if (!egl_) std::fprintf(stderr, "platform: no GL context: %s\n", SDL_GetError());
    return egl_ != nullptr;
}

void BackendSdl::close() {
    // The context goes before its window, and both before SDL itself. Each handle is cleared, so a
    // second close(), as from the destructor, does nothing.
    if (gl_) { SDL_GL_DeleteContext(gl_); gl_ = nullptr; }
    if (window_) { SDL_DestroyWindow(win(window_)); window_ = nullptr; }
    egl_.reset();
    if (sdl_started_) { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER); sdl_started_ = false; }
}

double BackendSdl::now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void BackendSdl::sleep(double s) {
    // The cast cuts to whole milliseconds: 0.0025 s waits 2 ms.
    if (s > 0) SDL_Delay(Uint32(s * 1000.0));
}

void BackendSdl::poll_events(App& app) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) app.request_close();
        // A quit event is passed on as well, after the close request.
        app.dispatch_native_event(&ev);
    }
}

Size2i BackendSdl::drawable_size() const {
    if (window_ && gl_) {
        int w = 0, h = 0;
        // On a high-DPI display this is in pixels and can exceed the window size given to open().
        SDL_GL_GetDrawableSize(win(window_), &w, &h);
        if (w > 0 && h > 0) return {w, h};
    }
    return size_;
}

void BackendSdl::present() {
    if (window_ && gl_) SDL_GL_SwapWindow(win(window_));
}

void BackendSdl::set_window_mode(WindowMode m) {
    // Kept even without a window, so window_mode() answers the last mode asked for.
    mode_ = m;
    if (!window_) return;
    Uint32 f = m == WindowMode::Fullscreen ? SDL_WINDOW_FULLSCREEN : m == WindowMode::Borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    SDL_SetWindowFullscreen(win(window_), f);
}

void BackendSdl::set_vsync(bool on) {
    if (gl_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

float BackendSdl::screen_dpi() const {
    float ddpi = 0;
    int display = window_ ? SDL_GetWindowDisplayIndex(win(window_)) : 0;
    // The display index is negative when SDL cannot tell the display; that and a missing DPI both
    // end at 96.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96.f;
}

const char* BackendSdl::video_driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<BackendSdl>(); }

}  // namespace velmora
