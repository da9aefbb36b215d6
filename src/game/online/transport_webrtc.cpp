// WebRTC link: the signalling pump and the data channel.
#include "game/online/transport_webrtc.h"

#include <algorithm>

#include "game/online/online_messages.h"

namespace velmora {

// Connects two peers by trading signalling messages over HTTP until a data channel opens, then
// carries datagrams over it. start creates the peer and hooks its callbacks, which queue requests
// in outbox; poll services the peer and, while the channel is closed, drives _signal_pump. One
// request is in flight at a time, with queued posts going ahead of polls. Replies to polls come
// back through _on_poll, which feeds the remote description and candidates to the peer.
TransportWebrtc::TransportWebrtc(std::function<int64_t()> clock, std::string stun_url, PeerFactory factory)
    : STUN(std::move(stun_url)), now_(std::move(clock)), factory_(std::move(factory)) {
    if (!factory_) factory_ = [](const RtcPeer::Options& o, std::string* w) { return RtcPeer::create(o, w); };
}

TransportWebrtc::~TransportWebrtc() {
    *alive_ = false;
    close();
}

void TransportWebrtc::start(SignalHost* host_node, const std::string& signal_url, const std::string& room_code,
                            bool as_offerer, const std::string& my_role, const std::string& their_role,
                            bool reliable) {
    host = host_node;
    url = signal_url;
    room = room_code;
    offerer = as_offerer;
    role = !my_role.empty() ? my_role : (offerer ? "a" : "b");
    peer_role = !their_role.empty() ? their_role : (offerer ? "b" : "a");
    RtcPeer::Options o;
    o.stun = STUN;
    o.reliable = reliable;
    o.channel_id = 1;
    o.label = "inputs";
    pc = factory_(o, &why);
    if (!pc) {
        failed = true;
        return;
    }
    // The callbacks are set before create_offer so that a description produced at once is not
    // lost.
    pc->on_sdp = [this](const std::string& t, const std::string& s) { _on_sdp(t, s); };
    pc->on_ice = [this](const std::string& m, int i, const std::string& n) { _on_ice(m, i, n); };
    if (offerer) pc->create_offer();
    // Only the two players queue a join; a link with a spectator role skips it.
    if (role == "a" || role == "b") _post(Json{{"op", "join"}, {"role", role}});
}

void TransportWebrtc::_on_sdp(const std::string& type, const std::string& sdp) {
    _post(Json{{"op", "msg"}, {"role", role}, {"to", peer_role}, {"m", Json{{"t", type}, {"sdp", sdp}}}});
}

void TransportWebrtc::_on_ice(const std::string& media, int index, const std::string& name) {
    _post(Json{{"op", "msg"},
               {"role", role},
               {"to", peer_role},
               {"m", Json{{"t", "ice"}, {"media", media}, {"index", index}, {"name", name}}}});
}

void TransportWebrtc::_post(Json d) {
    // When the queue is full the newest request is the one lost, and those already waiting keep
    // their order.
    if (outbox.size() >= MAX_OUTBOX) return;
    d["room"] = room;
    outbox.push_back(std::move(d));
}

void TransportWebrtc::_http(const Json& body, std::function<void(const Json&)> cb) {
    // Set before the call because signal_post may complete at once; setting it afterwards would
    // leave busy stuck at true and stop the pump.
    busy = true;
    std::weak_ptr<bool> alive = alive_;
    host->signal_post(url, body, [this, alive, cb = std::move(cb)](int status, const Json* reply) {
        // The weak pointer expires with this object, so a late reply returns before touching any
        // member.
        if (alive.expired()) return;
        busy = false;
        if (status == 200 && reply && reply->is_object() && cb) cb(*reply);
    });
}

void TransportWebrtc::_signal_pump() {
    if (busy || !host) return;
    if (!outbox.empty()) {
        Json d = std::move(outbox.front());
        outbox.pop_front();
        _http(d, nullptr);
        return;
    }
    const int64_t now = now_();
    // After a poll at 1000 ms the next may start at 1400 ms, provided no request is pending and
    // the outbox is empty.
    if (now - last_poll_ms >= POLL_EVERY_MS) {
        last_poll_ms = now;
        _http(Json{{"op", "poll"}, {"room", room}, {"role", role}, {"since", cursor}},
              [this](const Json& r) { _on_poll(r); });
    }
}

void TransportWebrtc::_on_poll(const Json& reply) {
    std::vector<online_msg::PollEntry> msgs;
    // Status 200 is passed because _http has already filtered out the others. A wholly unusable
    // reply adds nothing inside the parser, so counting it here does not count it twice.
    if (!online_msg::parse_poll_reply(200, &reply, msgs, &bad_signals)) {
        ++bad_signals;
        return;
    }
    for (const auto& e : msgs) {
        // Moved forward before the sender is checked, so entries from other roles are not fetched
        // again. Taking the maximum keeps entries that arrive out of order from moving it back:
        // indices 7 then 5 leave it at 8.
        cursor = std::max(cursor, e.i + 1);
        if (e.from != peer_role) continue;
        online_msg::RtcSignal s;
        if (!online_msg::parse_rtc_signal(e.m, s)) {
            ++bad_signals;
            continue;
        }
        if (!pc) continue;
        if (s.t == "offer" || s.t == "answer") pc->set_remote(s.t, s.sdp);
        else if (s.t == "ice") pc->add_ice(s.media, int(s.index), s.name);
    }
}

void TransportWebrtc::send(const Bytes& bytes) {
    if (pc && pc->channel_open()) pc->send(bytes);
}

std::vector<Bytes> TransportWebrtc::poll() {
    if (!pc) return {};
    pc->service();
    if (!pc) return {};   // a notification closed us
    if (!pc->channel_open()) _signal_pump();
    return pc->take();
}

bool TransportWebrtc::is_open() const { return pc && pc->channel_open(); }

void TransportWebrtc::close() {
    if (pc) pc->close();
}

}  // namespace velmora
