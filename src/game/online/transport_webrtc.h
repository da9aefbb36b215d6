// The link over one pre-negotiated WebRTC data channel, with the pump that trades the offer, answer and
// ICE candidates through the signalling endpoint until the channel opens.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "game/online/signal_host.h"
#include "net/transport.h"
#include "platform/io/json.h"
#include "platform/io/rtc_peer.h"

namespace velmora {

class TransportWebrtc : public Transport {
public:
    static constexpr int64_t POLL_EVERY_MS = 400;
    static constexpr size_t MAX_OUTBOX = 256;   // queued signalling requests; more candidates are dropped
    using PeerFactory = std::function<std::unique_ptr<RtcPeer>(const RtcPeer::Options&, std::string*)>;

    TransportWebrtc(std::function<int64_t()> clock, std::string stun_url, PeerFactory factory = nullptr);
    ~TransportWebrtc() override;

    void start(SignalHost* host_node, const std::string& signal_url, const std::string& room_code, bool as_offerer,
               const std::string& my_role = "", const std::string& their_role = "", bool reliable = false);

    void send(const Bytes& bytes) override;
    std::vector<Bytes> poll() override;
    bool is_open() const override;
    void close() override;

    void _on_sdp(const std::string& type, const std::string& sdp);
    void _on_ice(const std::string& media, int index, const std::string& name);
    void _post(Json d);
    void _signal_pump();
    void _on_poll(const Json& reply);

    std::unique_ptr<RtcPeer> pc;   // the peer connection with its one channel
    SignalHost* host = nullptr;
    std::string url, room;
    bool offerer = false;
    std::string role, peer_role;
    int64_t cursor = 0;
    int64_t last_poll_ms = 0;
    bool busy = false;
    std::deque<Json> outbox;
    bool failed = false;
    std::string STUN;
    std::string why;               // why the peer connection could not be made
    int64_t bad_signals = 0;       // relayed messages refused by their checks

private:
    void _http(const Json& body, std::function<void(const Json&)> cb);
    std::function<int64_t()> now_;
    PeerFactory factory_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
