// Driver "test/rtc_loop" (web build): two of the browser's peer connections in one page, signalled to
// each other in memory, each with the unordered "inputs" channel and the reliable spectator channel;
// the page global vlRtcLoop and one "RTC LOOP ..." line say what got through.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "main/driver_registry.h"
#include "platform/app/web_bridge.h"
#include "platform/io/rtc_peer.h"

namespace velmora {

namespace {

// Messages sent in each direction of each pair. The first payload byte carries the message number,
// so this must not exceed 256 or the order check in pump() would fail.
constexpr int MESSAGES = 40;
// Time limit in loop callbacks: 1200, or about 20 seconds at 60 callbacks a second.
constexpr int MAX_FRAMES = 60 * 20;

// sent counts rounds of one message each way, while got_a and got_b count what each end received.
// in_order covers both directions and never returns to true once cleared.
struct Pair {
    std::unique_ptr<RtcPeer> a, b;
    const char* name = "";
    int sent = 0, got_a = 0, got_b = 0;
    bool in_order = true;
};

struct Loop {
    Pair inputs, spectate;
    int frames = 0;
};

// The handlers hold raw pointers to the peers, so both peers must outlive the exchange. All four
// are set before create_offer(), because a description or candidate produced earlier would have
// nowhere to go.
void wire(Pair& p) {
    RtcPeer* a = p.a.get();
    RtcPeer* b = p.b.get();
    a->on_sdp = [b](const std::string& t, const std::string& s) { b->set_remote(t, s); };
    b->on_sdp = [a](const std::string& t, const std::string& s) { a->set_remote(t, s); };
    a->on_ice = [b](const std::string& m, int i, const std::string& c) { b->add_ice(m, i, c); };
    b->on_ice = [a](const std::string& m, int i, const std::string& c) { a->add_ice(m, i, c); };
    a->create_offer();
}

// Runs once per frame for each pair and sends at most one round, and only while both ends are
// open. Sending all 40 therefore takes at least 40 frames.
void pump(Pair& p) {
    p.a->service();
    p.b->service();
    if (p.a->channel_open() && p.b->channel_open() && p.sent < MESSAGES) {
        // Both bytes wrap modulo 256: message 39 carries 39 and 273 - 256 = 17. The receiver
        // checks only the length and the first byte.
        std::vector<uint8_t> m = {uint8_t(p.sent), uint8_t(p.sent * 7)};
        p.a->send(m);
        p.b->send(m);
        ++p.sent;
    }
    // The expected number is the count of arrivals so far, so a loss also clears in_order: if
    // message 5 is dropped, message 6 arrives while got_b is still 5.
    for (auto& m : p.b->take()) {
        if (m.size() != 2 || m[0] != p.got_b) p.in_order = false;
        ++p.got_b;
    }
    for (auto& m : p.a->take()) {
        if (m.size() != 2 || m[0] != p.got_a) p.in_order = false;
        ++p.got_a;
    }
}

Json result(const Pair& p) {
    return Json{{"open", p.a->channel_open() && p.b->channel_open()}, {"sent", p.sent}, {"got_a", p.got_a},
                {"got_b", p.got_b}, {"in_order", p.in_order}, {"faults", p.a->faults + p.b->faults}};
}

// Reached on success and on time-out alike, so the counts tell the two apart. Cancelling the loop
// keeps it from reporting again.
void finish(Loop& l) {
    Json r = {{"inputs", result(l.inputs)}, {"spectate", result(l.spectate)}, {"frames", l.frames}};
    WebBridge::instance().set_global("vlRtcLoop", r);
    std::printf("RTC LOOP %s\n", JsonText::dump(r).c_str());
    std::fflush(stdout);
    emscripten_cancel_main_loop();
}

int run_rtc_loop(const std::vector<std::string>&) {
    auto* l = new Loop;   // lives as long as the page's loop
    std::string why;
    RtcPeer::Options unordered, reliable;
    // Both ends of the spectator pair get these same options, so their channel id and label match.
    reliable.reliable = true;
    reliable.channel_id = 2;
    reliable.label = "spectate";
    l->inputs = {RtcPeer::create(unordered, &why), RtcPeer::create(unordered, &why), "inputs"};
    l->spectate = {RtcPeer::create(reliable, &why), RtcPeer::create(reliable, &why), "spectate"};
    if (!l->inputs.a || !l->inputs.b || !l->spectate.a || !l->spectate.b) {
        std::printf("RTC LOOP error=\"%s\"\n", why.c_str());
        WebBridge::instance().set_global("vlRtcLoop", Json{{"error", why}});
        return 1;
    }
    wire(l->inputs);
    wire(l->spectate);
    // A rate of 0 runs the callback on the browser's animation frames. The final 1 simulates an
    // endless loop by throwing out of the caller, so the return below is not reached, and the
    // state has to live on the heap.
    emscripten_set_main_loop_arg(
        [](void* user) {
            Loop& l = *static_cast<Loop*>(user);
            pump(l.inputs);
            pump(l.spectate);
            ++l.frames;
            // The unordered channel may drop; the reliable one must deliver everything.
            bool done = l.spectate.got_a >= MESSAGES && l.spectate.got_b >= MESSAGES && l.inputs.sent >= MESSAGES &&
                        l.inputs.got_a + l.inputs.got_b > 0;
            if (done || l.frames >= MAX_FRAMES) finish(l);
        },
        l, 0, 1);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/rtc_loop", run_rtc_loop);

}  // namespace velmora

#endif
