// The rollback session: keeps this machine's copy of a match in step with the other's over an
// unreliable link by input delay, prediction, snapshots and re-simulation.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/packet.h"
#include "net/session.h"
#include "net/state.h"
#include "net/transport.h"
#include "sim/fight_event.h"

namespace velmora {

class Match;

class Rollback {
public:
    static constexpr uint8_t KIND_INPUT = Packet::KIND_INPUT;
    static constexpr uint8_t KIND_CHECKSUM = Packet::KIND_CHECKSUM;
    static constexpr uint8_t KIND_PING = Packet::KIND_PING;
    static constexpr uint8_t KIND_PONG = Packet::KIND_PONG;
    static constexpr int64_t MAX_SEND = Packet::MAX_SEND;
    static constexpr int64_t CS_EVERY = 30;
    static constexpr int64_t SYNC_THRESH = 3;
    static constexpr int64_t SYNC_COOLDOWN = 8;
    static constexpr int64_t PING_EVERY = 10;

    // Limits on what the peer can make us hold or do (everything it sends is untrusted).
    static constexpr size_t MAX_DATAGRAMS = 1024;     // handled per tick; the rest are dropped
    static constexpr size_t MAX_CHECKSUMS = 64;       // kept per map, the oldest go first
    static constexpr int64_t MAX_RTT = 3600;          // ticks; a pong older than this is implausible
    static constexpr int64_t HISTORY_KEEP = 600;      // frames of input and event history kept at most
    static constexpr int64_t MAX_DELAY = 30;
    static constexpr int64_t MAX_LIMIT = 30;

    struct EventRec {
        std::string text;
        FightEvent e;
    };
    // What a tick returns is the session tick itself: events, retracted, stalled, rolled, and
    // stepped (1 when a new frame was simulated).
    using Retracted = RetractedEvent;
    using StepResult = SessionTick;

    // delay is kept within 0..MAX_DELAY, max_rb within 1..MAX_LIMIT.
    Rollback(Match& m, int side, Transport& tr, int64_t delay = 2, int64_t max_rb = 8);

    // One tick of play with the local input word.
    StepResult advance(int64_t bits);
    // One tick of traffic only: no input scheduled, no new frame.
    StepResult poll();
    // Every simulated frame's remote input has arrived, or the match has ended at a frame whose
    // remote inputs have all arrived (the state is final either way; both machines agree on it).
    bool settled() const;
    // The peer holds every local input up to the frame the match ended on: it can settle too.
    bool drained() const;
    // [side 0 word, side 1 word] for confirmed frames from max(0, from_f) to min(remote_conf, sim_f - 1).
    std::vector<std::array<int64_t, 2>> confirmed_pairs(int64_t from_f) const;
    // Matches a re-simulated frame's events against those recorded for it by text: an event presented
    // already is not presented again, a new one goes to out.events (late), a recorded one that did
    // not come again goes to out.retracted. Returns the frame's new record.
    static std::vector<EventRec> merge_events(int64_t f, std::vector<EventRec> old, std::vector<FightEvent> evs,
                                              StepResult& out);
    // How far past remote_conf a remote input frame may lie and still be believed. A peer with the
    // same delay and limit stays within 2 * (max_rb + delay): its window stall on top of ours.
    int64_t window() const { return 2 * (max_rb + delay) + 2; }

    Match& m;
    int side = 0;
    Transport& tr;
    int64_t delay = 2;
    int64_t max_rb = 8;

    int64_t sim_f = 0;
    int64_t tick_n = 0;
    std::map<int64_t, int64_t> local_in;
    int64_t local_last = 1;
    std::map<int64_t, int64_t> remote_in;
    int64_t remote_conf = 1;
    int64_t peer_ack = 1;
    std::map<int64_t, int64_t> used_remote;
    std::map<int64_t, Snapshot> snaps;
    std::map<int64_t, std::vector<EventRec>> ev_hist;
    int64_t bad_frame = -1;

    double rtt = 0.0;
    int64_t peer_cur = 0;
    int64_t peer_cur_tick = 0;
    int64_t peer_adv = 0;
    int64_t local_adv = 0;
    int64_t sync_cd = 0;
    bool have_peer = false;

    std::map<int64_t, uint32_t> cs_local;
    std::map<int64_t, uint32_t> cs_remote;
    int64_t cs_sent_upto = -1;

    int64_t desyncs = 0;
    int64_t rollbacks = 0;
    int64_t max_depth = 0;

    int64_t desync_frame = -1;
    int64_t rb_frames = 0;
    int64_t stalls_window = 0;
    int64_t stalls_sync = 0;
    int64_t resim_us_worst = 0;
    int64_t resim_us_total = 0;
    int64_t stats_ticks = 0;
    bool last_rolled = false;

    // The first frame after whose step the match was inert ("seal" or "over"); -1 while it runs.
    int64_t end_f = -1;
    // Datagrams dropped as hostile or broken: truncated, too many frames, a field out of range,
    // unknown kind, out of window, implausible ack, frame or pong, or beyond MAX_DATAGRAMS in one tick.
    int64_t bad_packets = 0;

private:
    void _receive();
    void _handle(const Bytes& d);
    bool _handle_input(const Packet& p);
    bool _handle_checksum(const Packet& p);
    bool _handle_pong(const Packet& p);
    void _bad(const char* what);
    void _send();
    void _checksums_and_prune();
    void _compare(int64_t f);
    void _rollback(int64_t to_f);
    std::array<int64_t, 2> _pair(int64_t f);
    void _step(int64_t f, bool resim);
    void _snapshot(int64_t f);
    void _note_end(int64_t f);
    template <class Map>
    static void _prune_below(Map& map, int64_t f);
    template <class Map>
    static void _cap(Map& map);

    StepResult out_;
    std::vector<Snapshot> spare_;   // pruned snapshots, reused to spare allocations
    bool logged_bad_ = false;
};

}  // namespace velmora
