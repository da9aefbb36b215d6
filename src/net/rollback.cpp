// Rollback session: input delay, prediction, rollback, time sync and checksum exchange.
#include "net/rollback.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "sim/match.h"

namespace velmora {

// Runs the match on known local words and a guess for missing remote ones, and replays it from a
// snapshot when a real word differs from the guess. advance() receives first, which may roll back,
// then steps one new frame unless it must stall, then sends and prunes; poll() does the same
// without a step. Frame numbers tie the maps together: sim_f is the next frame to run, local_last
// the newest local word, and remote_conf the last frame up to which the remote words have come
// without a gap.
Rollback::Rollback(Match& m_, int side_, Transport& tr_, int64_t delay_, int64_t max_rb_)
    : m(m_), side(side_ & 1), tr(tr_), delay(std::clamp<int64_t>(delay_, 0, MAX_DELAY)),
      max_rb(std::clamp<int64_t>(max_rb_, 1, MAX_LIMIT)) {
    // The first `delay` frames run on 0 for both sides and count as confirmed and acknowledged:
    // with a delay of 3, frames 0 to 2 are filled and all three marks start at 2. Both peers need
    // the same delay, since words for these frames are neither sent nor accepted.
    for (int64_t f = 0; f < delay; ++f) {
        local_in[f] = 0;
        remote_in[f] = 0;
    }
    local_last = remote_conf = peer_ack = delay - 1;
}

Rollback::StepResult Rollback::advance(int64_t bits) {
    out_ = StepResult{};
    // Past frames are corrected before the new one is stepped, so its snapshot starts from the
    // corrected state and the stall tests see the newest remote_conf.
    _receive();
    bool stall = false;
    // With max_rb 8 and remote words held up to frame 10, frame 18 still runs and frame 19 waits.
    // A rollback to frame 11 is then 8 frames deep at most.
    if (sim_f - remote_conf > max_rb) {
        stalls_window += 1;
        stall = true;
    } else if (sync_cd == 0 && have_peer && local_adv - peer_adv >= SYNC_THRESH) {
        // The side running ahead gives up a frame so that the peer can catch up; the cooldown
        // keeps such stalls apart.
        stalls_sync += 1;
        sync_cd = SYNC_COOLDOWN;
        stall = true;
    }
    if (stall) {
        out_.stalled = true;
    } else {
        // With a delay of 2, the word given at frame 10 is used at frame 12. On a stall `bits` is
        // dropped, so each frame gets just one local word.
        local_in[sim_f + delay] = bits & 0xffff;
        local_last = sim_f + delay;
        // Taken before the step: snaps[f] is the state in which frame f begins, which is what a
        // rollback to f loads.
        _snapshot(sim_f);
        _step(sim_f, false);
        sim_f += 1;
        out_.stepped = 1;
    }
    _send();
    _checksums_and_prune();
    out_.rolled = last_rolled;
    return std::move(out_);
}

Rollback::StepResult Rollback::poll() {
    out_ = StepResult{};
    _receive();
    _send();
    _checksums_and_prune();
    out_.stalled = true;
    out_.rolled = last_rolled;
    return std::move(out_);
}

bool Rollback::settled() const {
    // Once the end frame is confirmed the result stands, even if later frames still ran on
    // guesses.
    return remote_conf >= sim_f - 1 || (end_f >= 0 && remote_conf >= end_f);
}

// The peer has acknowledged our words through the end frame, so it needs no more resends to finish
// the round.
bool Rollback::drained() const { return end_f >= 0 && peer_ack >= end_f; }

std::vector<std::array<int64_t, 2>> Rollback::confirmed_pairs(int64_t from_f) const {
    std::vector<std::array<int64_t, 2>> out;
    // Frames not yet run are left out even when both words are known. A pruned word reads as 0
    // below, so pairs must be fetched while their history is held.
    const int64_t last = std::min(remote_conf, sim_f - 1);
    for (int64_t f = std::max<int64_t>(0, from_f); f <= last; ++f) {
        auto l = local_in.find(f);
        auto r = remote_in.find(f);
        int64_t lw = l == local_in.end() ? 0 : l->second;
        int64_t rw = r == remote_in.end() ? 0 : r->second;
        out.push_back(side == 0 ? std::array<int64_t, 2>{lw, rw} : std::array<int64_t, 2>{rw, lw});
    }
    return out;
}

// ---- receiving ----

void Rollback::_receive() {
    tick_n += 1;
    stats_ticks += 1;
    last_rolled = false;
    if (sync_cd > 0) sync_cd -= 1;
    // Collects the earliest wrong guess over all of this tick's packets, so one rollback covers
    // them all.
    bad_frame = -1;
    std::vector<Bytes> in = tr.poll();
    size_t handled = 0;
    for (const Bytes& d : in) {
        if (handled == MAX_DATAGRAMS) {
            bad_packets += int64_t(in.size() - handled);
            _bad("flood");
            break;
        }
        ++handled;
        _handle(d);
    }
    if (bad_frame >= 0 && bad_frame < sim_f) _rollback(bad_frame);
    if (have_peer) {
        const int64_t half = std::llround(rtt / 2.0);   // halves away from zero
        // The peer's present frame is estimated as its last report, plus the ticks since then,
        // plus half the round trip. At our frame 100, a report of 95 from two ticks ago and an rtt
        // of 4 give 100 - (95 + 2 + 2) = 1 frame ahead.
        local_adv = sim_f - (peer_cur + (tick_n - peer_cur_tick) + half);
    }
}

void Rollback::_bad(const char* what) {
    if (logged_bad_) return;
    logged_bad_ = true;
    std::fprintf(stderr, "net/rollback: dropped a bad packet (%s); further ones are only counted\n", what);
}

void Rollback::_handle(const Bytes& d) {
    Packet p;
    switch (Packet::decode(d, p)) {
        case Packet::Status::ok: break;
        case Packet::Status::empty: return;
        // Short datagrams and other kinds go without a trace in the log; they are only counted.
        case Packet::Status::truncated: bad_packets += 1; return;
        case Packet::Status::unknown: bad_packets += 1; return;
        case Packet::Status::oversized: bad_packets += 1; _bad("too many frames"); return;
        case Packet::Status::malformed: bad_packets += 1; _bad("malformed"); return;
    }
    bool ok = true;
    switch (p.kind) {
        case KIND_INPUT: ok = _handle_input(p); break;
        case KIND_CHECKSUM: ok = _handle_checksum(p); break;
        case KIND_PING: tr.send(Packet::pong(p.value)); break;
        case KIND_PONG: ok = _handle_pong(p); break;
        default: break;
    }
    if (!ok) bad_packets += 1;
}

bool Rollback::_handle_input(const Packet& p) {
    const int64_t n = int64_t(p.words.size());
    // n is at least 1, as decode() refuses 0. The checks below come before any store, so a refused
    // packet leaves inputs and acks untouched.
    const int64_t last = p.start + n - 1;
    // The peer's window stall keeps its newest input within window() of our remote_conf, its ack
    // within what we sent and its frame within max_rb + 1 of what it holds of ours.
    if (last > remote_conf + window()) return _bad("input frames out of window"), false;
    if (p.ack - 1 > local_last) return _bad("implausible ack"), false;
    if (p.sim_f > local_last + max_rb + 1) return _bad("implausible frame"), false;

    for (int64_t i = 0; i < n; ++i) {
        const int64_t f = p.start + i;
        const int64_t b = p.words[size_t(i)];
        if (f <= remote_conf || remote_in.count(f)) continue;   // the first word received stands
        remote_in[f] = b;
        if (f < sim_f) {
            // Only a frame already run can have used a wrong guess. If frame 50 ran on 4 and the
            // real word is 4, nothing is replayed; a 5 marks frame 50 unless an earlier one is
            // already marked.
            auto u = used_remote.find(f);
            if (u != used_remote.end() && u->second != b) bad_frame = bad_frame < 0 ? f : std::min(bad_frame, f);
        }
    }
    // Packets may arrive out of order, so an older one must not move the ack back.
    peer_ack = std::max(peer_ack, p.ack - 1);
    if (!have_peer || p.sim_f >= peer_cur) {
        // The frame and the tick it arrived on change together, because _receive() adds the ticks
        // passed since this report.
        peer_cur = p.sim_f;
        peer_cur_tick = tick_n;
    }
    peer_adv = p.adv;
    have_peer = true;
    while (remote_in.count(remote_conf + 1)) remote_conf += 1;
    // remote_conf now stands before the first gap: if it was 10 and frames 11 and 13 are held, it
    // is 11 until 12 arrives.
    return true;
}

bool Rollback::_handle_checksum(const Packet& p) {
    // The peer checksums a frame only once it holds our inputs before it.
    if (p.frame <= 0 || p.frame % CS_EVERY != 0 || p.frame > local_last + 1)
        return _bad("implausible checksum frame"), false;
    cs_remote[p.frame] = p.value;
    _cap(cs_remote);
    _compare(p.frame);
    return true;
}

bool Rollback::_handle_pong(const Packet& p) {
    // A pong echoes the tick number our ping carried, so the difference is the round trip in
    // ticks. Pings leave only on multiples of PING_EVERY, so no other value can be an answer.
    const int64_t sample = tick_n - int64_t(p.value);
    if (int64_t(p.value) % PING_EVERY != 0 || sample < 0 || sample > MAX_RTT)
        return _bad("implausible pong"), false;
    // An rtt of 0 means no sample yet, and the first is taken whole. Later ones weigh a fifth: 10
    // followed by 15 gives 0.8 * 10 + 0.2 * 15 = 11.
    rtt = rtt == 0.0 ? double(sample) : 0.8 * rtt + 0.2 * double(sample);
    return true;
}

// Runs when either side's checksum for f comes in. The first call finds only one and returns; the
// second compares both and removes them, so a frame is judged once.
void Rollback::_compare(int64_t f) {
    auto l = cs_local.find(f);
    auto r = cs_remote.find(f);
    if (l == cs_local.end() || r == cs_remote.end()) return;
    if (l->second != r->second) {
        desyncs += 1;
        // The first mismatch of a match is worth one line; play goes on and later ones are counted.
        if (desync_frame < 0)
            std::fprintf(stderr, "net/rollback: checksum mismatch at frame %lld (here %08x, peer %08x); play goes on\n",
                         (long long)f, unsigned(l->second), unsigned(r->second));
        if (desync_frame < 0) desync_frame = f;
    }
    cs_local.erase(l);
    cs_remote.erase(r);
}

// ---- stepping ----

std::array<int64_t, 2> Rollback::_pair(int64_t f) {
    auto l = local_in.find(f);
    const int64_t lw = l == local_in.end() ? 0 : l->second;
    int64_t rw = 0;
    auto r = remote_in.find(f);
    if (r != remote_in.end()) {
        rw = r->second;
    } else {
        auto c = remote_in.find(remote_conf);   // they still hold what they last held
        if (c != remote_in.end()) rw = c->second;
    }
    // Recorded so that _handle_input() can tell whether the real word differs from the one used; a
    // re-run overwrites the old guess.
    used_remote[f] = rw;
    return side == 0 ? std::array<int64_t, 2>{lw, rw} : std::array<int64_t, 2>{rw, lw};
}

void Rollback::_snapshot(int64_t f) {
    // In a re-run f already has a snapshot, which is overwritten in place. Otherwise a pruned
    // Snapshot from spare_ is taken before a new one is made.
    auto it = snaps.find(f);
    if (it == snaps.end()) {
        if (!spare_.empty()) {
            it = snaps.emplace(f, std::move(spare_.back())).first;
            spare_.pop_back();
        } else {
            it = snaps.emplace(f, Snapshot{}).first;
        }
    }
    State::save_into(m, it->second);
}

void Rollback::_note_end(int64_t f) {
    // Only the first ending frame is kept, since the match may be stepped on after it.
    if (end_f < 0 && match_ended(m)) end_f = f;
}

void Rollback::_step(int64_t f, bool resim) {
    const auto in = _pair(f);
    // A first run has nothing recorded for f, so every event of it is new.
    std::vector<EventRec> left;
    if (resim)
        if (auto h = ev_hist.find(f); h != ev_hist.end()) left = std::move(h->second);
    std::vector<EventRec> recs = merge_events(f, std::move(left), m.step(in[0], in[1]), out_);
    if (recs.empty()) ev_hist.erase(f);
    else ev_hist[f] = std::move(recs);
    _note_end(f);
}

// Events are matched by their text, and each match uses up one old entry, so two equal events need
// two old ones. With old events A and B and new ones A and C, A passes silently, C goes to
// `events` and B to `retracted`. The returned list becomes the frame's history for the next
// re-run.
std::vector<Rollback::EventRec> Rollback::merge_events(int64_t f, std::vector<EventRec> left,
                                                       std::vector<FightEvent> evs, StepResult& out) {
    std::vector<EventRec> recs;
    recs.reserve(evs.size());
    for (auto& e : evs) {
        std::string text = e.to_text();
        auto same = std::find_if(left.begin(), left.end(), [&](const EventRec& r) { return r.text == text; });
        if (same != left.end()) left.erase(same);
        else out.events.push_back(e);
        recs.push_back({std::move(text), std::move(e)});
    }
    for (auto& r : left) out.retracted.push_back({f, std::move(r.e)});
    return recs;
}

// Loads the state before to_f and runs the frames up to the present again with the words now
// known; sim_f itself does not move. With to_f 20 and sim_f 24, frames 20 to 23 are stepped and
// the depth is 4.
void Rollback::_rollback(int64_t to_f) {
    auto snap = snaps.find(to_f);
    if (snap == snaps.end()) {
        std::fprintf(stderr, "net/rollback: no snapshot for frame %lld (sim_f %lld)\n", (long long)to_f,
                     (long long)sim_f);
        desyncs += 1;
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    // A refused restore (logged by State) leaves the present state, which must not be stepped again.
    if (!State::load(m, snap->second)) {
        desyncs += 1;
        return;
    }
    const int64_t depth = sim_f - to_f;
    max_depth = std::max(max_depth, depth);
    rollbacks += 1;
    rb_frames += depth;
    last_rolled = true;
    // An end seen at or after to_f may have come from a wrong guess, so the replay has to find it
    // anew.
    if (end_f >= to_f) end_f = -1;
    for (int64_t f = to_f; f < sim_f; ++f) {
        // The snapshot of to_f was just loaded and still holds; the later ones grew out of the
        // wrong guess and are replaced.
        if (f > to_f) _snapshot(f);
        _step(f, true);
    }
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    resim_us_worst = std::max(resim_us_worst, us);
    resim_us_total += us;
}

// ---- sending, checksums, pruning ----

void Rollback::_send() {
    if (local_last >= delay) {
        // Starts at the first word the peer lacks. If it has them all, the newest is sent again,
        // so the ack and frame number still go out. The test above ensures delay <= local_last,
        // which std::clamp requires.
        int64_t start = std::clamp(peer_ack + 1, delay, local_last);
        // Keeps the count within what decode() accepts, favouring the newest words.
        start = std::max(start, local_last - (MAX_SEND - 1));
        std::vector<uint16_t> words;
        words.reserve(size_t(local_last - start + 1));
        for (int64_t f = start; f <= local_last; ++f) {
            auto l = local_in.find(f);
            words.push_back(uint16_t(l == local_in.end() ? 0 : l->second));
        }
        tr.send(Packet::input(start, words, remote_conf + 1, sim_f, local_adv));
    }
    if (tick_n % PING_EVERY == 0) tr.send(Packet::ping(uint32_t(tick_n)));
}

template <class Map>
void Rollback::_prune_below(Map& map, int64_t f) {
    map.erase(map.begin(), map.lower_bound(f));
}

template <class Map>
void Rollback::_cap(Map& map) {
    while (map.size() > MAX_CHECKSUMS) map.erase(map.begin());
}

void Rollback::_checksums_and_prune() {
    // Every frame before lim ran on confirmed inputs: the snapshot of lim can no longer change.
    const int64_t lim = remote_conf + 1;
    // Walks down from the last multiple of CS_EVERY not above lim and stops at the first that has
    // a snapshot, so at most one checksum is sent per call.
    for (int64_t f = (lim / CS_EVERY) * CS_EVERY; f > cs_sent_upto && f > 0; f -= CS_EVERY) {
        auto s = snaps.find(f);
        // Remote words can be confirmed ahead of the simulation, and such a frame has no snapshot
        // yet.
        if (s == snaps.end()) continue;
        const uint32_t cs = State::checksum_snap(s->second);
        cs_local[f] = cs;
        _cap(cs_local);
        tr.send(Packet::checksum(f, cs));
        _compare(f);
        cs_sent_upto = f;
        break;
    }

    // The stall in advance() keeps rollbacks within max_rb frames, so older snapshots are not
    // needed for them.
    const int64_t keep = sim_f - max_rb - 4;
    while (!snaps.empty() && snaps.begin()->first < keep) {
        spare_.push_back(std::move(snaps.begin()->second));
        snaps.erase(snaps.begin());
    }
    if (spare_.size() > 4) spare_.resize(4);

    if (tick_n % 60 == 0) {
        // The margin also keeps the word at remote_conf, from which _pair() makes its guesses.
        int64_t below = std::min(peer_ack, remote_conf) - 30;
        // A peer that never acknowledges must not make the history grow for the whole round.
        below = std::max(below, sim_f - HISTORY_KEEP);
        _prune_below(local_in, below);
        _prune_below(remote_in, below);
        _prune_below(used_remote, below);
        _prune_below(ev_hist, below);
    }
}

}  // namespace velmora
