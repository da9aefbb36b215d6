// The online session: rooms by code through the signalling endpoint (or a local network over ENet), the
// hello handshake that fixes the match setup, round tags, one rollback session per round, rematch
// votes, lost peers, and the spectators' input stream. Ticked once per fixed tick by the director.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/director/online_service.h"
#include "game/online/online_messages.h"
#include "game/online/round_tx.h"
#include "game/online/signal_host.h"
#include "game/online/transport_webrtc.h"
#include "net/rollback_session.h"
#include "platform/io/http.h"

namespace velmora {

class Online : public OnlineService, public SignalHost {
public:
    static constexpr std::string_view VERSION = online_msg::VERSION;
    static constexpr std::string_view SIGNAL_PATH = "/games/velmora-net/signal.php";
    static constexpr uint16_t ENET_PORT = 47011;
    static constexpr int64_t HELLO_EVERY_MS = 250;
    static constexpr int64_t LOST_MS = 8000;
    static constexpr int64_t GRACE_MS = 25000;
    static constexpr int64_t CONNECT_MS = 90000;
    static constexpr int64_t PICK_MS = 120000;
    static constexpr int64_t SPEC_POLL_MS = 1000;
    static constexpr int64_t SPEC_SEND_EVERY = 6;
    static constexpr size_t MAX_SPECS = 4;
    static constexpr size_t MAX_CHUNK = 400;   // frames per "in" record
    static constexpr size_t MAX_SPEC_ROUNDS = 64;   // rounds of input a viewer keeps

    // The clock in milliseconds; the platform's time since start when empty.
    explicit Online(std::function<int64_t()> clock = nullptr);
    ~Online() override;

    // OnlineService
    void tick() override;
    void host(const std::vector<std::string>& team, bool easy, const std::string& stage, bool tag) override;
    void join(const std::string& code, bool easy) override;
    void watch(const std::string& code) override;
    void set_team(const std::vector<std::string>& team) override;
    bool host_tag() const override { return !theirs.empty() && theirs.tag; }
    void new_round(Match& m, int64_t n) override;
    void vote_rematch() override;
    void leave() override;
    void reset() override;
    std::vector<int64_t> spec_pairs(int64_t e, int64_t r) const override;
    bool drained() const override { return !session_ || session_->drained(); }

    // SignalHost: the links' requests go through the session's own HTTP.
    void signal_post(const std::string& url, const Json& body, Done done) override { _http(url, body, std::move(done)); }

    // In a page the endpoint is at the page's own origin, whatever signal_site says.
    std::string signal_url() const;
    // The page global's value (the web build writes "window.vlOnline = <this>;").
    Json status_json() const;

    // Where the local-network mode listens and connects (spectators on port + 1).
    uint16_t enet_port = ENET_PORT;
    std::string enet_address = "127.0.0.1";
    // Whether this platform can make WebRTC links at all, and how (tests give fakes).
    bool webrtc_supported = true;
    TransportWebrtc::PeerFactory peer_factory;
    // The web build's page status hook; empty on the desktop.
    std::function<void(const std::string& script)> publish;

    // State beyond the director's view.
    bool is_host = false;
    online_msg::Hello mine, theirs;
    int64_t started_ms = 0, hello_ms = 0, grace_until = 0, last_tick_ms = 0;
    int64_t vote = -1, their_vote = -1;
    int64_t fixed_ticks = 0;       // the game's fixed ticks seen by this session

    struct SpecRecord {
        std::string role;
        std::unique_ptr<Transport> tr;
        int64_t sent = 0;
        bool hello = false;
    };
    std::vector<SpecRecord> specs;
    std::vector<int64_t> rec;
    int64_t spec_cursor = 0, spec_poll_ms = 0;
    bool spec_busy = false;
    std::map<std::string, std::vector<int64_t>> spec_inputs;
    int64_t rx = 0;   // viewer: the last datagram from the host

    // Counters of what was refused: every bad message changes only these.
    struct Counters {
        int64_t bad_controls = 0;      // control messages that failed their checks
        int64_t ignored_controls = 0;  // of unknown kinds
        int64_t bad_stream = 0;        // spectator records that failed their checks
        int64_t stream_gaps = 0;       // "in" chunks that did not continue the buffer
        int64_t bad_replies = 0;       // signalling replies of the wrong shape
        int64_t late_replies = 0;      // replies to a room that was left meanwhile
        int64_t undrained_rounds = 0;  // rounds replaced before the peer held all our inputs
    } counters;

    RoundTx* round_tx() { return tx_.get(); }
    RollbackSession* rollback() { return session_.get(); }
    Transport* player_link() { return raw_.get(); }
    Transport* spec_link() { return spec_tr_.get(); }

protected:
    // One POST; tests replace it to play the endpoint's part. done(status, reply or nullptr).
    virtual void _http(const std::string& url, const Json& body, Done done);
    int64_t _now() const { return clock_(); }

private:
    void _publish();
    void _fail(const std::string& msg);
    void _wrap();
    void _start_rtc(bool offerer);
    std::string _web_message() const;
    void _send_hello();
    void _go_ready();
    void _handle_control(const std::string& text);
    void _host_spectators();
    void _spec_poll();
    void _spec_greet(SpecRecord& s, bool round_only);
    void _spec_client_tick();
    std::unique_ptr<TransportWebrtc> _new_rtc();
    void _sync_view();

    std::function<int64_t()> clock_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<Transport> raw_;
    std::unique_ptr<RoundTx> tx_;
    std::unique_ptr<RollbackSession> session_;
    std::unique_ptr<Transport> spec_tr_;
    uint64_t gen_ = 0;   // bumped by reset: replies to an older room are dropped
    int64_t pub_t_ = 0;
    std::string pub_state_;
};

}  // namespace velmora
