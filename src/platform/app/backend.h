// The small interface between the app loop and a window system: SDL2 on desktop, headless for tests.
#pragma once

#include <memory>
#include <string>

namespace velmora {

class App;

enum class WindowMode { Windowed, Fullscreen, Borderless };

struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::string title = "VELMORA";
    WindowMode mode = WindowMode::Windowed;
    bool vsync = false;
    bool want_gl = true;   // false: no GL context at all (logic-only runs)
};

struct Size2i {
    int w = 0, h = 0;
    bool operator==(const Size2i&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // False when nothing usable could be opened.
    virtual bool open(const WindowConfig& cfg) = 0;
    virtual void close() = 0;
    // Monotonic seconds.
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
    // Delivers native events to the app's hooks; a window's close button asks the app to quit.
    virtual void poll_events(App& app) = 0;
    // A GL 3.3 core or GLES 3.0 context is current on this thread.
    virtual bool has_gl() const = 0;
    virtual bool gl_is_es() const { return false; }
    // The framebuffer the final picture goes to (0: the window's own).
    virtual unsigned target_framebuffer() const { return 0; }
    virtual bool has_window() const = 0;
    virtual Size2i drawable_size() const = 0;
    virtual void present() = 0;
    virtual void set_window_mode(WindowMode m) {}
    virtual WindowMode window_mode() const { return WindowMode::Windowed; }
    virtual void set_vsync(bool on) {}
    // Dots per inch of the screen the window is on (96 when unknown, as headless).
    virtual float screen_dpi() const { return 96.f; }
};

// SDL2 window with a GL 3.3 core context; without a display it falls back to SDL's offscreen driver,
// then to an EGL surfaceless context. Null when SDL cannot start at all.
std::unique_ptr<Backend> make_sdl_backend();
// No window, no devices; the caller drives the clock. With `gl`, an EGL surfaceless context renders offscreen.
std::unique_ptr<Backend> make_headless_backend();
// The web page's canvas with a WebGL2 context (backend_html5.h); null outside the web build.
std::unique_ptr<Backend> make_html5_backend();

}  // namespace velmora
