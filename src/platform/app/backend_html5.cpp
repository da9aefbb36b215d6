// The html5 backend: canvas, WebGL2 context, queued browser events and pads read each frame.
#include "platform/app/backend_html5.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/app/app.h"
#include "platform/input/html5_keys.h"

namespace velmora {

namespace {

// Feeds the app loop from a web page. open() registers browser callbacks, which turn what they get
// into Html5Event values and push them onto a queue, and creates the WebGL2 context. Each
// poll_events() first fits the canvas to its size on the page, then compares the pads with what
// was last seen and queues the changes, and at last hands the whole queue to the app's hooks in
// order. Outside the web build only a factory that returns null is compiled.
constexpr const char* CANVAS = "#canvas";
constexpr int MAX_PADS = 4;
// One connected flag, six axes and seventeen buttons make 24 values. vl_read_pads has this 24
// written out as a literal, so the two must change together.
constexpr int PAD_VALUES = 1 + 6 + 17;

// The pads as the browser holds them, read without the library's joystick layer (it throws where the
// browser has no pad support). Per slot: connected, lx, ly, rx, ry, lt, rt, then 17 button values.
// Returns how many slots were written.
EM_JS(int, vl_read_pads, (double* out, int max_pads), {
    var pads = [];
    try { pads = (navigator.getGamepads && navigator.getGamepads()) || []; } catch (e) { return 0; }
    var n = Math.min(pads.length, max_pads);
    for (var i = 0; i < n; ++i) {
        // HEAPF64 is indexed in doubles, so the byte address is divided by 8; slot 2 starts 48
        // values after out.
        var p = pads[i], base = (out >> 3) + i * 24;
        for (var k = 0; k < 24; ++k) HEAPF64[base + k] = 0;
        if (!p || !p.connected) continue;
        HEAPF64[base] = 1;
        for (var a = 0; a < 4 && a < p.axes.length; ++a) HEAPF64[base + 1 + a] = p.axes[a];
        var b = p.buttons;
        // Buttons 6 and 7 are stored twice: their analog value here, read later as axes 4 and 5,
        // and their pressed state among the buttons below.
        if (b.length > 6) HEAPF64[base + 5] = b[6].value;
        if (b.length > 7) HEAPF64[base + 6] = b[7].value;
        for (var j = 0; j < 17 && j < b.length; ++j) HEAPF64[base + 7 + j] = b[j].pressed ? 1 : 0;
    }
    return n;
});

EM_JS(int, vl_pad_name, (int slot, char* out, int cap), {
    try {
        var p = navigator.getGamepads()[slot];
        if (!p) return 0;
        stringToUTF8(String(p.id), out, cap);
        return 1;
    } catch (e) { return 0; }
});

BackendHtml5* self(void* user) { return static_cast<BackendHtml5*>(user); }

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* user) {
    int physical = Html5Keys::physical_of(e->code);
    if (physical == 0) return EM_FALSE;
    Html5Event ev;
    ev.kind = Html5Event::key;
    ev.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    ev.repeat = e->repeat;
    ev.code = physical;
    // A single printable character is what the key typed.
    if (ev.down && !e->ctrlKey && !e->altKey && !e->metaKey) {
        // "a" arrives as 97 and then the end of the string, so it sets unicode; "Enter" fails on
        // its second byte, and a UTF-8 letter beyond ASCII on its first.
        const unsigned char* k = reinterpret_cast<const unsigned char*>(e->key);
        if (k[0] >= 32 && k[0] < 127 && k[1] == 0) ev.unicode = k[0];
    }
    self(user)->push(ev);
    // The page keeps its own shortcuts with a modifier held; the game takes the rest (arrows never scroll).
    return (e->ctrlKey || e->metaKey) ? EM_FALSE : EM_TRUE;
}

// Event positions come in CSS pixels while size_ counts canvas pixels. A canvas 1000 CSS pixels
// wide that holds 1500 gives 1.5, so x = 200 becomes 300. An element that cannot be measured gives
// 1.0, leaving positions unscaled.
double css_to_pixels() {
    double cw = 0, ch = 0;
    int w = 0, h = 0;
    if (emscripten_get_element_css_size(CANVAS, &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw <= 0) return 1.0;
    emscripten_get_canvas_element_size(CANVAS, &w, &h);
    return w / cw;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    Html5Event ev;
    double k = css_to_pixels();
    ev.x = e->targetX * k;
    ev.y = e->targetY * k;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        ev.kind = Html5Event::mouse_move;
    } else {
        ev.kind = Html5Event::mouse_button;
        ev.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
        ev.code = e->button;
    }
    self(user)->push(ev);
    return EM_FALSE;
}

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void* user) {
    if (e->deltaY == 0) return EM_FALSE;
    Html5Event ev;
    ev.kind = Html5Event::wheel;
    ev.y = e->deltaY;
    self(user)->push(ev);
    return EM_TRUE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    double k = css_to_pixels();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not change in this event; skipping them avoids
        // repeated events.
        if (!t.isChanged) continue;
        Html5Event ev;
        // A cancelled touch falls through to touch_end as well, so it is reported as lifted.
        ev.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Html5Event::touch_start
                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Html5Event::touch_move
                                                       : Html5Event::touch_end;
        ev.id = static_cast<int>(t.identifier);
        ev.x = t.targetX * k;
        ev.y = t.targetY * k;
        self(user)->push(ev);
    }
    return EM_TRUE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* user) {
    Html5Event ev;
    ev.kind = Html5Event::blur;
    self(user)->push(ev);
    return EM_FALSE;
}

}  // namespace

bool BackendHtml5::open(const WindowConfig& cfg) {
    size_ = {cfg.width, cfg.height};
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // Keys are taken from the window, so they arrive whichever element of the page has the focus;
    // pointer events come from the canvas alone.
    emscripten_set_keydown_callback(win, this, EM_TRUE, on_key);
    emscripten_set_keyup_callback(win, this, EM_TRUE, on_key);
    emscripten_set_blur_callback(win, this, EM_FALSE, on_blur);
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_wheel_callback(CANVAS, this, EM_TRUE, on_wheel);
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, on_touch);
    _fit_canvas();
    if (!cfg.want_gl) return true;
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = EM_FALSE;
    a.depth = EM_FALSE;      // 3D is drawn into our own framebuffers
    a.stencil = EM_FALSE;
    a.antialias = EM_FALSE;
    a.preserveDrawingBuffer = EM_TRUE;   // a page screenshot sees the last frame
    gl_ = emscripten_webgl_create_context(CANVAS, &a);
    // Failure comes back as zero or a negative code; storing 0 keeps close() from destroying a
    // context that was never made.
    if (gl_ <= 0) {
        std::fprintf(stderr, "platform: no WebGL2 context on the page\n");
        gl_ = 0;
        return false;
    }
    emscripten_webgl_make_context_current(gl_);
    return true;
}

void BackendHtml5::close() {
    if (gl_) {
        emscripten_webgl_destroy_context(gl_);
        gl_ = 0;
    }
}

double BackendHtml5::now() { return emscripten_get_now() / 1000.0; }

float BackendHtml5::screen_dpi() const { return static_cast<float>(96.0 * emscripten_get_device_pixel_ratio()); }

void BackendHtml5::_fit_canvas() {
    // The canvas holds as many pixels as the screen shows of it.
    double cw = 0, ch = 0;
    if (emscripten_get_element_css_size(CANVAS, &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw <= 0 || ch <= 0) return;
    double dpr = emscripten_get_device_pixel_ratio();
    if (!(dpr > 0)) dpr = 1;
    int w = static_cast<int>(std::lround(cw * dpr)), h = static_cast<int>(std::lround(ch * dpr));
    if (w < 1 || h < 1) return;
    int cur_w = 0, cur_h = 0;
    emscripten_get_canvas_element_size(CANVAS, &cur_w, &cur_h);
    // Setting the size clears a canvas even when the numbers stay the same, so it is set only on a
    // real change. At 800 by 450 CSS pixels and a ratio of 1.5 the canvas becomes 1200 by 675.
    if (cur_w != w || cur_h != h) emscripten_set_canvas_element_size(CANVAS, w, h);
    size_ = {w, h};
}

// Browsers send no events for pad axes and buttons, so each poll compares the pads with pads_ and
// queues only the differences. The connect event goes ahead of the values that come with it.
void BackendHtml5::_sample_pads() {
    double vals[MAX_PADS * PAD_VALUES];
    int n = vl_read_pads(vals, MAX_PADS);
    if (static_cast<int>(pads_.size()) < MAX_PADS) pads_.resize(MAX_PADS);
    for (int slot = 0; slot < MAX_PADS; ++slot) {
        // Slots from n on were not written by vl_read_pads and hold nothing readable, so they
        // count as unplugged.
        const double* v = slot < n ? vals + slot * PAD_VALUES : nullptr;
        bool connected = v && v[0] > 0.5;
        PadSeen& seen = pads_[static_cast<std::size_t>(slot)];
        if (connected != seen.connected) {
            Html5Event ev;
            ev.kind = connected ? Html5Event::pad_connected : Html5Event::pad_disconnected;
            ev.id = slot;
            if (connected) vl_pad_name(slot, ev.name, sizeof ev.name);
            push(ev);
            // Forgetting the old state means a pad plugged in again is compared with the defaults,
            // not with what was held before.
            if (!connected) seen = PadSeen{};
            seen.connected = connected;
        }
        if (!connected) continue;
        for (int a = 0; a < 6; ++a) {
            if (v[1 + a] == seen.axes[a]) continue;
            seen.axes[a] = v[1 + a];
            Html5Event ev;
            ev.kind = Html5Event::pad_axis;
            ev.id = slot;
            ev.code = a;
            ev.x = v[1 + a];
            push(ev);
        }
        for (int b = 0; b < 17; ++b) {
            bool down = v[7 + b] > 0.5;
            if (down == seen.buttons[b]) continue;
            seen.buttons[b] = down;
            Html5Event ev;
            ev.kind = Html5Event::pad_button;
            ev.id = slot;
            ev.code = b;
            ev.down = down;
            push(ev);
        }
    }
}

void BackendHtml5::poll_events(App& app) {
    _fit_canvas();
    _sample_pads();
    // The queue is emptied before delivery, so an event pushed while hooks run waits for the next
    // poll. Hooks get a pointer into the local list, which is gone when this call returns.
    auto events = std::move(queue_);
    queue_.clear();
    for (const Html5Event& ev : events) app.dispatch_native_event(&ev);
}

std::unique_ptr<Backend> make_html5_backend() { return std::make_unique<BackendHtml5>(); }

}  // namespace velmora

#else

namespace velmora {
std::unique_ptr<Backend> make_html5_backend() { return nullptr; }
}  // namespace velmora

#endif
