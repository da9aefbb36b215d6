// Web Audio fed by the mixer through a script processor node.
#include "platform/audio/web_audio_device.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <algorithm>

namespace velmora {

namespace {

// Frames per callback. A script processor accepts only powers of two from 256 to 16384; 2048
// frames at 48000 Hz last about 43 ms.
constexpr int BLOCK = 2048;
// The page calls vl_audio_pull with nothing but a frame count, so the device is found through this
// pointer. It also bars a second device from opening.
WebAudioDevice* g_device = nullptr;

// Makes the context and its node; returns the context's rate, or 0 without Web Audio.
EM_JS(int, vl_audio_open, (int rate, int block), {
    try {
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return 0;
        var ctx;
        // A browser may reject the requested rate. The fallback context then picks its own, which
        // is why the real rate is returned and kept in rate_.
        try { ctx = new AC({sampleRate: rate}); } catch (e) { ctx = new AC(); }
        var node = ctx.createScriptProcessor(block, 0, 2);
        node.onaudioprocess = function(ev) {
            var out = ev.outputBuffer, n = out.length;
            var ptr = Module._vl_audio_pull(n);
            var l = out.getChannelData(0), r = out.getChannelData(1);
            if (!ptr) { l.fill(0); r.fill(0); return; }
            // The pull returns a byte address, while HEAPF32 is indexed in 4-byte floats: address
            // 4096 is index 1024.
            var base = ptr >> 2;
            for (var i = 0; i < n; ++i) { l[i] = HEAPF32[base + 2 * i]; r[i] = HEAPF32[base + 2 * i + 1]; }
        };
        node.connect(ctx.destination);
        var resume = function() { if (ctx.state !== "running") ctx.resume(); };
        ["keydown", "pointerdown", "touchstart"].forEach(function(t) { window.addEventListener(t, resume, true); });
        // Closing needs the very same resume function, as removeEventListener matches by identity
        // and capture flag.
        Module.vlAudio = {ctx: ctx, node: node, resume: resume};
        resume();
        return ctx.sampleRate | 0;
    } catch (e) { return 0; }
});

EM_JS(void, vl_audio_close, (), {
    var a = Module.vlAudio;
    if (!a) return;
    ["keydown", "pointerdown", "touchstart"].forEach(function(t) { window.removeEventListener(t, a.resume, true); });
    try { a.node.disconnect(); a.ctx.close(); } catch (e) {}
    Module.vlAudio = null;
});

}  // namespace

bool WebAudioDevice::open(int rate, Render render) {
    close();
    if (g_device) return false;   // one context per page
    render_ = std::move(render);
    // Two channels times two blocks: 8192 floats, or 4096 frames, which is the ceiling pull()
    // clamps to.
    buf_.assign(BLOCK * 2 * 2, 0.f);
    g_device = this;
    rate_ = vl_audio_open(rate > 0 ? rate : 48000, BLOCK);
    if (rate_ <= 0) {
        g_device = nullptr;
        rate_ = 0;
        return false;
    }
    open_ = true;
    return true;
}

void WebAudioDevice::close() {
    // Keeps a device that never opened from closing the page's context, which may belong to
    // another one, when its destructor runs.
    if (!open_) return;
    vl_audio_close();
    open_ = false;
    if (g_device == this) g_device = nullptr;
}

void WebAudioDevice::pull(int frames) {
    frames = std::clamp(frames, 0, static_cast<int>(buf_.size() / 2));
    if (render_) render_(buf_.data(), frames);
}

}  // namespace velmora

extern "C" EMSCRIPTEN_KEEPALIVE float* vl_audio_pull(int frames) {
    if (!velmora::g_device) return nullptr;
    velmora::g_device->pull(frames);
    return velmora::g_device->buffer();
}

#endif
