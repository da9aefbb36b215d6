// The web build's peer connection: the browser's RTCPeerConnection with one pre-negotiated data
// channel. The browser's callbacks only queue what happened; service() hands it out on the game's turn.
#include "platform/io/rtc_peer.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>
#include <deque>

namespace velmora {

namespace {

// Peers live in a table on the page side, by handle. Each queues events: [kind, a, b, index] with
// kind 1 local description (type, sdp), 2 local candidate (media, candidate, index), 3 message
// (bytes in a), 4 fault.
EM_JS(int, vl_rtc_new, (const char* stun, int reliable, int id, const char* label), {
    var T = Module.vlRtc || (Module.vlRtc = {next: 1, peers: {}});
    var s = UTF8ToString(stun), servers = [];
    if (s.indexOf("stun:" + "/" + "/") === 0) s = "stun:" + s.substring(7);
    if (s) servers.push({urls: s});
    var p = {q: [], early: [], remote: false};
    try {
        p.pc = new RTCPeerConnection({iceServers: servers});
        // With negotiated set, the browser does not announce the channel to the other end, so both
        // ends must use the same id.
        var o = {negotiated: true, id: id, ordered: !!reliable};
        // Zero retransmits means a lost message is not sent again. Leaving the field out is what
        // makes the channel fully reliable.
        if (!reliable) o.maxRetransmits = 0;
        p.dc = p.pc.createDataChannel(UTF8ToString(label), o);
    } catch (e) { return 0; }
    p.dc.binaryType = "arraybuffer";
    p.fault = function() { p.q.push([4]); };
    p.pc.onicecandidate = function(e) {
        // The browser marks the end of gathering with a null or empty candidate, which is not
        // passed on.
        if (e.candidate && e.candidate.candidate)
            p.q.push([2, e.candidate.sdpMid || "", e.candidate.candidate, e.candidate.sdpMLineIndex || 0]);
    };
    p.dc.onmessage = function(e) {
        // Binary and text messages both end up as a byte array, so service() has one message kind
        // to handle.
        if (e.data instanceof ArrayBuffer) p.q.push([3, new Uint8Array(e.data)]);
        else if (typeof e.data === "string") p.q.push([3, new TextEncoder().encode(e.data)]);
    };
    p.local = function() {
        var d = p.pc.localDescription;
        p.q.push([1, d.type, d.sdp]);
    };
    var h = T.next++;
    T.peers[h] = p;
    return h;
});

// Returns at once. The finished description arrives later as a kind 1 event and a failure as kind
// 4, both seen by a later service().
EM_JS(void, vl_rtc_offer, (int h), {
    var p = Module.vlRtc.peers[h];
    if (!p) return;
    p.pc.createOffer().then(function(d) { return p.pc.setLocalDescription(d); }).then(p.local).catch(p.fault);
});

// Applies the remote description, then the candidates that were waiting for it, then makes an
// answer if it was an offer. A type other than offer or answer counts as a fault.
EM_JS(void, vl_rtc_remote, (int h, const char* type, const char* sdp), {
    var p = Module.vlRtc.peers[h];
    if (!p) return;
    var t = UTF8ToString(type);
    if (t !== "offer" && t !== "answer") { p.fault(); return; }
    p.pc.setRemoteDescription({type: t, sdp: UTF8ToString(sdp)}).then(function() {
        // Set before the waiting list is emptied, so later candidates go straight to the
        // connection.
        p.remote = true;
        // Candidates that came before the description go in now.
        p.early.splice(0).forEach(function(c) { p.pc.addIceCandidate(c).catch(p.fault); });
        // Returning the promise sends a failure while answering to the same catch below.
        if (t === "offer")
            return p.pc.createAnswer().then(function(d) { return p.pc.setLocalDescription(d); }).then(p.local);
    }).catch(p.fault);
});

// The browser refuses candidates while there is no remote description, so up to 256 wait in
// p.early. Further ones are dropped without a fault.
EM_JS(void, vl_rtc_ice, (int h, const char* media, int index, const char* cand), {
    var p = Module.vlRtc.peers[h];
    if (!p) return;
    var c = {candidate: UTF8ToString(cand), sdpMid: UTF8ToString(media), sdpMLineIndex: index};
    if (!p.remote) { if (p.early.length < 256) p.early.push(c); return; }
    p.pc.addIceCandidate(c).catch(p.fault);
});

EM_JS(int, vl_rtc_is_open, (int h), {
    var p = Module.vlRtc.peers[h];
    return p && p.dc.readyState === "open" ? 1 : 0;
});

// Drops the message quietly unless the channel is open. slice() copies the bytes out of the wasm
// heap, so the game may reuse its buffer at once.
EM_JS(void, vl_rtc_send, (int h, const unsigned char* data, int n), {
    var p = Module.vlRtc.peers[h];
    if (!p || p.dc.readyState !== "open") return;
    try { p.dc.send(HEAPU8.slice(data, data + n)); } catch (e) { p.fault(); }
});

// Moves the oldest event to p.cur; returns its kind, 0 when none.
EM_JS(int, vl_rtc_pop, (int h), {
    var p = Module.vlRtc.peers[h];
    if (!p || !p.q.length) return 0;
    p.cur = p.q.shift();
    return p.cur[0];
});

// Length in bytes of a field of the current event (strings as UTF-8).
EM_JS(int, vl_rtc_cur_len, (int h, int field), {
    var v = Module.vlRtc.peers[h].cur[field];
    return v instanceof Uint8Array ? v.length : lengthBytesUTF8(String(v));
});

// For text, cap leaves out the terminator: "offer" has cap 5 but 6 bytes are written. The target
// needs that extra byte; for byte arrays cap is enough.
EM_JS(void, vl_rtc_cur_copy, (int h, int field, unsigned char* out, int cap), {
    var v = Module.vlRtc.peers[h].cur[field];
    if (v instanceof Uint8Array) HEAPU8.set(v.subarray(0, cap), out);
    else stringToUTF8(String(v), out, cap + 1);
});

EM_JS(int, vl_rtc_cur_index, (int h), { return Module.vlRtc.peers[h].cur[3] | 0; });

// Once the entry is deleted, later sends and pops with this handle find nothing and return. Events
// not yet handed out are lost with it.
EM_JS(void, vl_rtc_close, (int h), {
    var T = Module.vlRtc;
    var p = T && T.peers[h];
    if (!p) return;
    try { p.dc.close(); p.pc.close(); } catch (e) {}
    delete T.peers[h];
});

class WebPeer final : public RtcPeer {
public:
    // Handles start at 1, so 0 can stand for a closed peer throughout this class.
    explicit WebPeer(int h) : h_(h) {}
    ~WebPeer() override { close(); }

    void create_offer() override {
        if (h_) vl_rtc_offer(h_);
    }
    void set_remote(const std::string& type, const std::string& sdp) override {
        if (h_) vl_rtc_remote(h_, type.c_str(), sdp.c_str());
    }
    void add_ice(const std::string& media, int index, const std::string& candidate) override {
        if (h_) vl_rtc_ice(h_, media.c_str(), index, candidate.c_str());
    }
    void service() override {
        // h_ is tested again on each round because an on_sdp or on_ice handler may call close() in
        // the middle of the loop.
        for (int kind; h_ && (kind = vl_rtc_pop(h_)) != 0;) {
            if (kind == 4) {
                ++faults;
            } else if (kind == 3) {
                int n = vl_rtc_cur_len(h_, 1);
                // The event is already popped, so continue drops it. With a full inbox it is the
                // newest message that is lost, and no fault is counted. An empty message is kept.
                if (n < 0 || static_cast<size_t>(n) > MAX_MESSAGE || inbox_.size() >= MAX_QUEUED) continue;
                std::vector<uint8_t> m(static_cast<size_t>(n));
                if (n) vl_rtc_cur_copy(h_, 1, m.data(), n);
                inbox_.push_back(std::move(m));
            } else {
                // Both strings are copied out before a handler runs, since the next pop replaces
                // the current event.
                std::string a = field(1), b = field(2);
                if (kind == 1 && on_sdp) on_sdp(a, b);
                if (kind == 2 && on_ice) on_ice(a, vl_rtc_cur_index(h_), b);
            }
        }
    }
    bool channel_open() const override { return h_ && vl_rtc_is_open(h_); }
    void send(const std::vector<uint8_t>& bytes) override {
        // Empty messages and those above MAX_MESSAGE are dropped here without a fault.
        if (h_ && !bytes.empty() && bytes.size() <= MAX_MESSAGE) vl_rtc_send(h_, bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<std::vector<uint8_t>> take() override {
        std::vector<std::vector<uint8_t>> out(std::make_move_iterator(inbox_.begin()), std::make_move_iterator(inbox_.end()));
        inbox_.clear();
        return out;
    }
    // May be called twice, as happens when the destructor follows an explicit close. Messages
    // already in inbox_ can still be taken afterwards.
    void close() override {
        if (h_) vl_rtc_close(h_);
        h_ = 0;
    }

private:
    // Gives an empty string for a field longer than MAX_MESSAGE. The copy writes n bytes and a
    // zero, and the zero lands on the string's own terminator.
    std::string field(int f) {
        int n = vl_rtc_cur_len(h_, f);
        if (n <= 0 || static_cast<size_t>(n) > MAX_MESSAGE) return "";
        std::string s(static_cast<size_t>(n), '\0');
        vl_rtc_cur_copy(h_, f, reinterpret_cast<unsigned char*>(s.data()), n);
        return s;
    }

    int h_ = 0;
    std::deque<std::vector<uint8_t>> inbox_;
};

}  // namespace

std::unique_ptr<RtcPeer> RtcPeer::create(const Options& opt, std::string* why) {
    int h = vl_rtc_new(opt.stun.c_str(), opt.reliable ? 1 : 0, opt.channel_id, opt.label.c_str());
    if (!h) {
        if (why) *why = "the browser would not make a peer connection";
        return nullptr;
    }
    return std::make_unique<WebPeer>(h);
}

}  // namespace velmora

#endif
