// One WebRTC peer connection with one pre-negotiated data channel. The desktop backend runs GStreamer's
// webrtcbin; its notifications (descriptions, candidates, channel state, messages) are queued by
// GStreamer's threads and handed out only from service(), on the game thread, so no other thread
// ever reaches game state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class RtcPeer {
public:
    struct Options {
        std::string stun;        // "stun://host:port"; empty for none (loopback tests)
        bool reliable = false;   // ordered and fully reliable; else unordered, no retransmits
        int channel_id = 1;      // both ends make the channel themselves with this id
        std::string label = "inputs";
    };
    static constexpr size_t MAX_MESSAGE = 64 * 1024;   // bigger incoming messages are dropped
    static constexpr size_t MAX_QUEUED = 4096;         // messages waiting for take()

    // The platform's peer connection, or nullptr with *why set when it cannot be made here.
    static std::unique_ptr<RtcPeer> create(const Options& opt, std::string* why = nullptr);

    virtual ~RtcPeer() = default;

    // A local description was made and set ("offer" or "answer").
    std::function<void(const std::string& type, const std::string& sdp)> on_sdp;
    // A local ICE candidate was gathered.
    std::function<void(const std::string& media, int index, const std::string& candidate)> on_ice;

    virtual void create_offer() = 0;
    // Sets the remote description; an offer makes the answer, which arrives through on_sdp.
    virtual void set_remote(const std::string& type, const std::string& sdp) = 0;
    virtual void add_ice(const std::string& media, int index, const std::string& candidate) = 0;
    // Pumps the backend and delivers queued notifications. Call once per tick.
    virtual void service() = 0;
    virtual bool channel_open() const = 0;
    virtual void send(const std::vector<uint8_t>& bytes) = 0;
    // Messages received since the last call, oldest first.
    virtual std::vector<std::vector<uint8_t>> take() = 0;
    virtual void close() = 0;
    // Failures noticed since start (bad remote description, ...), for diagnostics.
    int64_t faults = 0;
};

}  // namespace velmora
