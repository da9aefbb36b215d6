// The desktop peer connection on GStreamer's webrtcbin, or a stand-in that says why there is none.
#include "platform/io/rtc_peer.h"

#ifdef VELMORA_HAVE_GST

#include <atomic>
#include <deque>
#include <mutex>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

namespace velmora {

namespace {

// What GStreamer's threads hand to the game thread.
struct Note {
    enum Kind { sdp, ice, open, closed } kind = sdp;
    // For sdp, a is the type and b the text; for ice, a is the mid, b the candidate and index the
    // media line.
    std::string a, b;
    int index = 0;
};

// Shared with GStreamer's callbacks, which may outlive the peer by a promise or two.
struct Shared {
    // Guards notes and msgs. The flag and the counter are atomic, so they can be read without it.
    std::mutex mu;
    std::deque<Note> notes;
    std::deque<std::vector<uint8_t>> msgs;
    std::atomic<bool> open{false};
    std::atomic<int64_t> dropped{0};
    GstElement* webrtc = nullptr;   // ref held while a promise is pending
};
using SharedPtr = std::shared_ptr<Shared>;

void push_note(Shared& s, Note n) {
    std::lock_guard<std::mutex> lk(s.mu);
    s.notes.push_back(std::move(n));
}

// Frees the heap copy of the shared pointer that each promise is given, once the promise no longer
// needs it.
void free_shared_ptr(gpointer p) { delete static_cast<SharedPtr*>(p); }

// A made description becomes the local one, and its text goes to the game thread.
void on_description_made(GstPromise* promise, gpointer user, const char* field, const char* type) {
    auto& s = **static_cast<SharedPtr*>(user);
    // The change function runs when the promise has already settled, so this does not block. An
    // interrupted or expired promise ends here without a note.
    if (gst_promise_wait(promise) != GST_PROMISE_RESULT_REPLIED) {
        gst_promise_unref(promise);
        return;
    }
    const GstStructure* reply = gst_promise_get_reply(promise);
    GstWebRTCSessionDescription* desc = nullptr;
    if (reply) gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &desc, nullptr);
    // The reply belongs to the promise, so the promise is released only after desc has been copied
    // out of it.
    gst_promise_unref(promise);
    if (!desc) return;
    g_signal_emit_by_name(s.webrtc, "set-local-description", desc, nullptr);
    gchar* text = gst_sdp_message_as_text(desc->sdp);
    push_note(s, {Note::sdp, type, text ? text : "", 0});
    g_free(text);
    gst_webrtc_session_description_free(desc);
}

// The first string names the field in the promise's reply; the second is the type that on_sdp will
// receive.
void on_offer_made(GstPromise* p, gpointer user) { on_description_made(p, user, "offer", "offer"); }
void on_answer_made(GstPromise* p, gpointer user) { on_description_made(p, user, "answer", "answer"); }

// Looks up the "mid" attribute of the media section at index: a section with a=mid:0 gives "0".
// The result is empty when there is no local description yet, the index is past its sections or
// the attribute is absent.
std::string mid_of(GstElement* webrtc, guint index) {
    GstWebRTCSessionDescription* desc = nullptr;
    g_object_get(webrtc, "local-description", &desc, nullptr);
    std::string mid;
    if (desc) {
        if (index < gst_sdp_message_medias_len(desc->sdp)) {
            const char* v = gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(desc->sdp, index), "mid");
            if (v) mid = v;
        }
        gst_webrtc_session_description_free(desc);
    }
    return mid;
}

void on_ice_candidate(GstElement* webrtc, guint index, gchar* candidate, gpointer user) {
    auto& s = *static_cast<Shared*>(user);
    push_note(s, {Note::ice, mid_of(webrtc, index), candidate ? candidate : "", int(index)});
}

void on_channel_open(GstWebRTCDataChannel*, gpointer user) {
    auto& s = *static_cast<Shared*>(user);
    s.open = true;
    push_note(s, {Note::open, "", "", 0});
}

void on_channel_close(GstWebRTCDataChannel*, gpointer user) {
    auto& s = *static_cast<Shared*>(user);
    s.open = false;
    push_note(s, {Note::closed, "", "", 0});
}

// A message of exactly MAX_MESSAGE bytes is kept. When MAX_QUEUED messages are waiting, the new
// one is dropped and counted, and the older ones stay. Null bytes queue an empty message.
void on_channel_data(GstWebRTCDataChannel*, GBytes* bytes, gpointer user) {
    auto& s = *static_cast<Shared*>(user);
    gsize n = 0;
    const auto* p = static_cast<const uint8_t*>(bytes ? g_bytes_get_data(bytes, &n) : nullptr);
    std::lock_guard<std::mutex> lk(s.mu);
    if (n > RtcPeer::MAX_MESSAGE || s.msgs.size() >= RtcPeer::MAX_QUEUED) {
        s.dropped++;
        return;
    }
    s.msgs.emplace_back(p, p + n);
}

// Text joins the same queue as binary, without its terminating zero, so take() does not tell the
// two apart.
void on_channel_string(GstWebRTCDataChannel*, gchar* str, gpointer user) {
    auto& s = *static_cast<Shared*>(user);
    const size_t n = str ? std::char_traits<char>::length(str) : 0;
    std::lock_guard<std::mutex> lk(s.mu);
    if (n > RtcPeer::MAX_MESSAGE || s.msgs.size() >= RtcPeer::MAX_QUEUED) {
        s.dropped++;
        return;
    }
    s.msgs.emplace_back(reinterpret_cast<const uint8_t*>(str), reinterpret_cast<const uint8_t*>(str) + n);
}

class GstPeer : public RtcPeer {
public:
    // A virtual call in a destructor resolves to this class's own close(), which also cleans up
    // after a start() that failed halfway.
    ~GstPeer() override { close(); }

    bool start(const Options& opt, std::string* why) {
        ctx_ = g_main_context_new();
        // Sources attached to this thread's default context during start() land on ctx_, which
        // service() runs. Failures below clear ok instead of returning early, so the pop at the
        // end always balances this push.
        g_main_context_push_thread_default(ctx_);
        pipe_ = gst_pipeline_new(nullptr);
        webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
        bool ok = pipe_ && webrtc_;
        if (ok) {
            gst_bin_add(GST_BIN(pipe_), webrtc_);   // the bin takes the floating ref
            s_->webrtc = GST_ELEMENT(gst_object_ref(webrtc_));
            g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
            if (!opt.stun.empty()) g_object_set(webrtc_, "stun-server", opt.stun.c_str(), nullptr);
            // Signal handlers get the raw pointer, and close() finds them again by that same
            // pointer.
            g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(on_ice_candidate), s_.get());
            // The pipeline starts before the channel is made because webrtcbin refuses to create
            // one while it is still in the NULL state.
            ok = gst_element_set_state(pipe_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
            if (!ok && why) *why = "webrtcbin would not start";
        } else if (why) {
            *why = "webrtcbin is not installed (gstreamer1.0-plugins-bad, gstreamer1.0-nice)";
        }
        if (ok) {
            // A negotiated channel is not announced to the other side: both peers must create it
            // with the same id. The unreliable kind is unordered with zero retransmits, so a lost
            // message is never sent again.
            GstStructure* o = opt.reliable
                ? gst_structure_new("application/data-channel", "ordered", G_TYPE_BOOLEAN, TRUE, "negotiated",
                                    G_TYPE_BOOLEAN, TRUE, "id", G_TYPE_INT, opt.channel_id, nullptr)
                : gst_structure_new("application/data-channel", "ordered", G_TYPE_BOOLEAN, FALSE,
                                    "max-retransmits", G_TYPE_INT, 0, "negotiated", G_TYPE_BOOLEAN, TRUE, "id",
                                    G_TYPE_INT, opt.channel_id, nullptr);
            g_signal_emit_by_name(webrtc_, "create-data-channel", opt.label.c_str(), o, &ch_);
            gst_structure_free(o);
            if (ch_) {
                g_signal_connect(ch_, "on-open", G_CALLBACK(on_channel_open), s_.get());
                g_signal_connect(ch_, "on-close", G_CALLBACK(on_channel_close), s_.get());
                g_signal_connect(ch_, "on-message-data", G_CALLBACK(on_channel_data), s_.get());
                g_signal_connect(ch_, "on-message-string", G_CALLBACK(on_channel_string), s_.get());
            } else {
                ok = false;
                if (why) *why = "webrtcbin made no data channel";
            }
        }
        g_main_context_pop_thread_default(ctx_);
        return ok;
    }

    void create_offer() override {
        if (!webrtc_) return;
        // The promise owns its own copy of the shared pointer, so the callback can still reach
        // Shared when it arrives after the peer has gone. The offer comes back later, through a
        // note that service() passes to on_sdp.
        GstPromise* p = gst_promise_new_with_change_func(on_offer_made, new SharedPtr(s_), free_shared_ptr);
        g_signal_emit_by_name(webrtc_, "create-offer", nullptr, p);
    }

    void set_remote(const std::string& type, const std::string& sdp) override {
        if (!webrtc_) return;
        GstSDPMessage* msg = nullptr;
        // Text that does not parse only raises faults; the connection is left as it was.
        if (gst_sdp_message_new_from_text(sdp.c_str(), &msg) != GST_SDP_OK || !msg) {
            ++faults;
            if (msg) gst_sdp_message_free(msg);
            return;
        }
        // Any type other than "offer" is treated as an answer.
        const bool offer = type == "offer";
        GstWebRTCSessionDescription* desc =
            gst_webrtc_session_description_new(offer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, msg);
        g_signal_emit_by_name(webrtc_, "set-remote-description", desc, nullptr);
        gst_webrtc_session_description_free(desc);
        if (offer) {
            // webrtcbin runs its operations in order: the answer is made after the offer is applied.
            GstPromise* p = gst_promise_new_with_change_func(on_answer_made, new SharedPtr(s_), free_shared_ptr);
            g_signal_emit_by_name(webrtc_, "create-answer", nullptr, p);
        }
    }

    void add_ice(const std::string& media, int index, const std::string& candidate) override {
        // A negative index would wrap when converted to guint, -1 becoming 4294967295. The signal
        // identifies the media section by index alone, so media is not passed on.
        if (!webrtc_ || index < 0) return;
        g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(index), candidate.c_str());
    }

    void service() override {
        if (ctx_) {
            // FALSE keeps each iteration from waiting, and the limit of 64 stops a busy context
            // from holding up the calling thread. This runs before the notes are taken, so notes
            // pushed by these sources go out in the same call.
            for (int k = 0; k < 64 && g_main_context_iteration(ctx_, FALSE); ++k) {
            }
        }
        std::deque<Note> notes;
        {
            std::lock_guard<std::mutex> lk(s_->mu);
            // The notes are swapped out so that the callbacks run without the lock. The mutex is
            // not recursive, and a callback may call back into the peer and cause new notes; those
            // wait for the next call.
            notes.swap(s_->notes);
        }
        for (const Note& n : notes) {
            if (n.kind == Note::sdp && on_sdp) on_sdp(n.a, n.b);
            else if (n.kind == Note::ice && on_ice) on_ice(n.a, n.index, n.b);
        }
    }

    bool channel_open() const override { return ch_ && s_->open; }

    void send(const std::vector<uint8_t>& bytes) override {
        // Nothing is queued for later: bytes sent before the channel opens or after it closes are
        // dropped silently.
        if (!channel_open() || bytes.empty()) return;
        // g_bytes_new copies the data, so the caller may reuse its vector as soon as send()
        // returns.
        GBytes* b = g_bytes_new(bytes.data(), bytes.size());
#if GST_CHECK_VERSION(1, 22, 0)
        gst_webrtc_data_channel_send_data_full(ch_, b, nullptr);
#else
        gst_webrtc_data_channel_send_data(ch_, b);
#endif
        g_bytes_unref(b);
    }

    // Hands over the waiting messages, oldest first, and empties the queue, which makes room for
    // new ones under MAX_QUEUED.
    std::vector<std::vector<uint8_t>> take() override {
        std::vector<std::vector<uint8_t>> out;
        std::lock_guard<std::mutex> lk(s_->mu);
        out.reserve(s_->msgs.size());
        for (auto& m : s_->msgs) out.push_back(std::move(m));
        s_->msgs.clear();
        return out;
    }

    // Each pointer is cleared once released, so a second call, such as the destructor's after an
    // explicit close(), finds nothing left to release. Messages already queued stay available to
    // take().
    void close() override {
        if (ch_) {
            // Handlers are disconnected before anything is shut down, so the teardown itself does
            // not signal into Shared.
            g_signal_handlers_disconnect_by_data(ch_, s_.get());
            gst_object_unref(ch_);
            ch_ = nullptr;
        }
        if (pipe_) {
            if (webrtc_) g_signal_handlers_disconnect_by_data(webrtc_, s_.get());
            // GStreamer requires an element to be in the NULL state before its last reference
            // goes.
            gst_element_set_state(pipe_, GST_STATE_NULL);
            gst_object_unref(pipe_);
            pipe_ = nullptr;
            webrtc_ = nullptr;
        }
        // The on-close handler is already disconnected and can no longer clear the flag.
        s_->open = false;
        if (ctx_) {
            g_main_context_unref(ctx_);
            ctx_ = nullptr;
        }
    }

    SharedPtr s_ = std::make_shared<Shared>();

private:
    GMainContext* ctx_ = nullptr;
    GstElement* pipe_ = nullptr;
    GstElement* webrtc_ = nullptr;   // owned by pipe_
    GstWebRTCDataChannel* ch_ = nullptr;
};

}  // namespace

std::unique_ptr<RtcPeer> RtcPeer::create(const Options& opt, std::string* why) {
    // Initialised once, on the first call; a failure is remembered, so later calls return null
    // too.
    static const bool inited = gst_init_check(nullptr, nullptr, nullptr);
    if (!inited) {
        if (why) *why = "GStreamer would not start";
        return nullptr;
    }
    auto p = std::make_unique<GstPeer>();
    // On failure p is destroyed on return, and its destructor releases whatever start() had built.
    if (!p->start(opt, why)) return nullptr;
    return p;
}

}  // namespace velmora

#elif !defined(__EMSCRIPTEN__)   // the web build's peer is the browser's (web_rtc_peer.cpp)

namespace velmora {

// Callers see the same result as for a peer that failed to start: null, with the reason in why.
std::unique_ptr<RtcPeer> RtcPeer::create(const Options&, std::string* why) {
    if (why) *why = "built without GStreamer's webrtcbin";
    return nullptr;
}

}  // namespace velmora

#endif
