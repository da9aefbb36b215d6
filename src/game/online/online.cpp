// The online session.
#include "game/online/online.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "net/transport_enet.h"
#include "platform/app/web_bridge.h"

namespace velmora {

// SIGNAL_PATH starts with a slash, so signal_site has to be stored without a trailing one.
std::string Online::signal_url() const {
    const std::string page = WebBridge::instance().origin();
    return (page.empty() ? signal_site : page) + std::string(SIGNAL_PATH);
}

namespace {

// Zero is the moment of the first call, so the values are good for differences alone. The steady
// clock does not jump when the system time is changed.
int64_t steady_ms() {
    static const auto t0 = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

// Changes ASCII letters and leaves other bytes as they are, whatever the locale: "ab3" becomes
// "AB3".
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// The colon keeps pairs apart that would otherwise run together: epoch 1, round 12 gives "1:12",
// and epoch 11, round 2 gives "11:2".
std::string key_of(int64_t e, int64_t r) { return std::to_string(e) + ":" + std::to_string(r); }

void send_json(Transport& t, const Json& j) {
    const std::string s = JsonText::dump(j);
    t.send(Bytes(s.begin(), s.end()));
}

}  // namespace

// The fallback is set here because _now() calls clock_ without testing it, and an empty
// std::function would throw.
Online::Online(std::function<int64_t()> clock) : OnlineService("online"), clock_(std::move(clock)) {
    if (!clock_) clock_ = steady_ms;
}

Online::~Online() {
    // Quietly: the process is going, the peer notices the silence.
    ++gen_;
    if (raw_) raw_->close();
    for (auto& s : specs)
        if (s.tr) s.tr->close();
    if (spec_tr_) spec_tr_->close();
}

// Copies the private state into the plain fields that are read from outside. session is a borrowed
// pointer, so this has to run after session_ is replaced or reset, or the field would dangle.
void Online::_sync_view() {
    session = session_.get();
    tx = tx_ != nullptr;
    mine_tag = mine.tag;
    theirs_team = theirs.team;
}

// done may be empty, as in watch(), when the answer does not matter. A reply that is not JSON
// arrives as nullptr. The reply pointer refers into the response, so a callback must copy what it
// wants to keep.
void Online::_http(const std::string& url, const Json& body, Done done) {
    if (!http_) http_ = std::make_unique<Http>();
    http_->post_json(url, body, [done = std::move(done)](const HttpResponse& r) {
        if (done) done(r.status, r.is_json ? &r.json : nullptr);
    });
}

// ---------------------------------------------------------------- room operations

void Online::reset() {
    if (raw_) {
        // The goodbye needs tx_ and an open link, so it goes out before anything is closed. It is
        // sent three times because a single datagram may get lost; a peer already declared lost
        // gets none.
        if (state != "lost" && tx_)
            for (int k = 0; k < 3; ++k) tx_->send_control(Json{{"t", "bye"}});
        raw_->close();
    }
    for (auto& s : specs)
        if (s.tr) s.tr->close();
    if (spec_tr_) spec_tr_->close();
    // Callbacks captured the old number, so a reply that still turns up after this point sees a
    // mismatch and leaves the new room alone.
    ++gen_;
    if (http_) http_->cancel_all();
    // Users go before what they use: the session was built on *tx_, and tx_ on *raw_.
    session_.reset();
    tx_.reset();
    raw_.reset();
    spec_tr_.reset();
    specs.clear();
    rec.clear();
    state = "idle";
    err.clear();
    room.clear();
    theirs = {};
    setup = {};
    round_n = 0;
    epoch = 0;
    vote = their_vote = -1;
    spectator = false;
    spec_setup = {};
    spec_inputs.clear();
    spec_n = 0;
    spec_cursor = 0;
    // A poll cancelled above never completes: without this the host would never poll again.
    spec_busy = false;
    wins = {0, 0};
    _sync_view();
}

void Online::leave() {
    // This value is overwritten with "idle" by the end of reset(). Until then it differs from
    // "lost", so the goodbyes are sent even on a link that had been given up.
    state = "left";
    reset();
}

void Online::host(const std::vector<std::string>& team, bool easy, const std::string& stage, bool tag) {
    reset();
    is_host = true;
    side = 0;
    mine = {std::string(VERSION), team, easy, stage, tag, false};
    // The connect limit in tick() counts from here until the link opens, when the time is taken
    // afresh.
    started_ms = _now();
    _sync_view();
    if (enet) {
        raw_ = TransportEnet::host(enet_port, enet_address);
        if (!raw_) {
            _fail("Couldn't open the local room (port " + std::to_string(enet_port) + " is busy).");
            return;
        }
        _wrap();
        room = "LOCAL";
        state = "waiting";
        // Viewers get a listener of their own on the next port, 47012 by default. If it can't be
        // opened the match goes on without spectators. The link must be reliable: input chunks are
        // sent once, and a viewer drops a chunk that does not continue its buffer.
        if (auto l = TransportEnet::host(uint16_t(enet_port + 1), enet_address)) {
            l->reliable = true;
            specs.push_back({"s1", std::move(l), 0, false});
        }
        return;
    }
    state = "creating";
    // The callback compares this copy with gen_, so a reply to a room that was reset meanwhile is
    // counted and dropped.
    const uint64_t g = gen_;
    _http(signal_url(), Json{{"op", "create"}}, [this, g](int status, const Json* reply) {
        if (g != gen_) {
            ++counters.late_replies;
            return;
        }
        if (state != "creating") return;
        std::string code, why;
        if (online_msg::parse_create_reply(status, reply, code, why)) {
            room = code;
            _start_rtc(true);
        } else {
            // A 200 that fails to parse is a malformed answer and is counted; other statuses are
            // ordinary refusals.
            if (status == 200) ++counters.bad_replies;
            _fail("Couldn't create a room (" + why + "). Try again in a minute.");
        }
    });
}

void Online::join(const std::string& code, bool easy) {
    reset();
    is_host = false;
    side = 1;
    // The guest's first hello carries an empty team, which the host accepts; set_team() fills it
    // in later. Arena and tag mode are left blank because _go_ready() takes them from the host.
    mine = {std::string(VERSION), {}, easy, "", false, false};
    room = upper(code);
    started_ms = _now();
    _sync_view();
    if (enet) {
        // On the local network the code plays no part in finding the host; address and port alone
        // decide.
        raw_ = TransportEnet::join(enet_address, enet_port);
        if (!raw_) {
            _fail("Couldn't connect to that room.");
            return;
        }
        _wrap();
        state = "connecting";
        return;
    }
    // A code of no room (or of no room code at all) is only refused by the endpoint, whose replies to
    // "join" are not read: the link never opens and the connect limit ends it.
    _start_rtc(false);
}

std::string Online::_web_message() const {
    return "Online play needs the browser version (" + signal_site + ").";
}

std::unique_ptr<TransportWebrtc> Online::_new_rtc() {
    return std::make_unique<TransportWebrtc>(clock_, stun, peer_factory);
}

// The link is started before it is stored, so one that fails at once leaves raw_ and tx_ empty.
// The exact reason goes to stderr and the player sees the general message. Later failures are
// picked up in tick().
void Online::_start_rtc(bool offerer) {
    if (!webrtc_supported) {
        _fail(_web_message());
        return;
    }
    auto l = _new_rtc();
    l->start(this, signal_url(), room, offerer);
    if (l->failed) {
        std::fprintf(stderr, "online: no WebRTC link: %s\n", l->why.c_str());
        _fail(_web_message());
        return;
    }
    raw_ = std::move(l);
    _wrap();
    state = offerer ? "waiting" : "connecting";
}

// Needs raw_ to be set. Round 0 covers the handshake; the first round of the first match gets tag
// 1. last_rx starts at now so that silence is measured from the creation of the link.
void Online::_wrap() {
    tx_ = std::make_unique<RoundTx>(*raw_, clock_);
    tx_->round = 0;
    tx_->last_rx = _now();
    _sync_view();
}

// Destroys session_ and tx_, so callers must return without touching them. err and room stay
// readable until the next reset().
void Online::_fail(const std::string& msg) {
    err = msg;
    state = "error";
    session_.reset();
    tx_.reset();
    if (raw_) raw_->close();
    raw_.reset();
    _sync_view();
}

void Online::set_team(const std::vector<std::string>& team) {
    mine.team = team;
    state = "handshake";
    // Zero makes the hello due at once instead of after the rest of the 250 ms interval.
    // started_ms is left alone, so the time spent picking still counts towards the limit.
    hello_ms = 0;
    _sync_view();
}

void Online::_send_hello() {
    // got tells the peer that its hello has arrived with a team in it. A side becomes ready when
    // it knows both teams and has seen the peer's got, so neither starts while the other may still
    // lack its team.
    mine.got = !theirs.empty() && !theirs.team.empty();
    if (tx_) tx_->send_control(online_msg::hello_json(mine));
}

void Online::_go_ready() {
    // h is the host's hello on both machines, so the two ends build the same setup: the host's
    // team first, and arena and tag mode from the host.
    const online_msg::Hello& h = is_host ? mine : theirs;
    const online_msg::Hello& g = is_host ? theirs : mine;
    setup.t0 = h.team;
    setup.t1 = g.team;
    setup.easy0 = h.easy;
    setup.easy1 = g.easy;
    setup.stage = h.stage;
    setup.tag = h.tag;
    state = "ready";
    grace_until = _now() + GRACE_MS;
}

void Online::new_round(Match& m, int64_t n) {
    if (!tx_) return;
    // Has to be checked before session_ is replaced below, as the old session's unsent inputs go
    // with it.
    if (session_ && !session_->drained()) ++counters.undrained_rounds;
    round_n = n;
    // Gives each round a tag that fits a byte. Eight numbers per match keep rounds 1 to 8 apart
    // from the next match's: epoch 0, round 2 is 2 and epoch 1, round 2 is 10. Far later the tags
    // wrap: epoch 32, round 1 is 257, sent as 7.
    tx_->set_round(uint8_t((epoch * 8 + n) % 250));
    tx_->drop_previous();
    session_ = std::make_unique<RollbackSession>(m, side, *tx_, 2, 8);
    state = "playing";
    grace_until = _now() + GRACE_MS;
    tx_->last_rx = _now();
    _sync_view();
    // Spectators: a fresh round from frame 0.
    rec.clear();
    // sent counts frames of rec, so the two return to zero together. Round 1 opens a match and
    // sends the full setup, since the epoch may have changed; later rounds send just the number
    // and the wins.
    for (auto& s : specs) {
        s.sent = 0;
        if (s.hello && s.tr && s.tr->is_open()) _spec_greet(s, n != 1);
    }
}

void Online::vote_rematch() {
    // A vote is the number of the epoch it asks for, so repeated or old votes do no harm: in epoch
    // 0 both sides vote 1. hello_ms = 0 sends the vote on the next tick.
    vote = epoch + 1;
    state = "voting";
    hello_ms = 0;
    // The peer voted first. Its vote is echoed, because it is still in "voting" and moves on when
    // it hears the same number.
    if (their_vote == vote) {
        if (tx_) tx_->send_control(Json{{"t", "rematch"}, {"e", vote}});
        epoch = vote;
        state = "ready";
        grace_until = _now() + GRACE_MS;
    }
}

void Online::watch(const std::string& code) {
    reset();
    // Must follow reset(), which clears the flag. From here tick() takes the viewer's branch,
    // where tx_ and session_ stay empty and spec_tr_ is the link.
    spectator = true;
    room = upper(code);
    started_ms = _now();
    state = "connecting";
    _sync_view();
    if (enet) {
        auto l = TransportEnet::join(enet_address, uint16_t(enet_port + 1));
        if (!l) {
            _fail("Couldn't connect to that room.");
            return;
        }
        l->reliable = true;
        spec_tr_ = std::move(l);
        rx = _now();
        return;
    }
    if (!webrtc_supported) {
        _fail(_web_message());
        return;
    }
    // A malformed code is refused here without a request to the endpoint.
    if (!online_msg::valid_room_code(room)) {
        _fail("No room with that code.");
        return;
    }
    const uint64_t g = gen_;
    _http(signal_url(), Json{{"op", "watch"}, {"room", room}}, [this, g](int status, const Json* reply) {
        if (g != gen_) {
            ++counters.late_replies;
            return;
        }
        if (state != "connecting" || spec_tr_) return;
        std::string role;
        if (online_msg::parse_watch_reply(status, reply, role)) {
            auto l = _new_rtc();
            // The viewer uses the role the endpoint gave it and waits for the offer; the host
            // starts the opposite end in _spec_poll() with the two roles swapped.
            l->start(this, signal_url(), room, false, role, "a", true);
            spec_tr_ = std::move(l);
            rx = _now();
            // Asks the host for a link; it finds this message on its next poll. The reply is not
            // read: if the request gets lost, the connect limit ends the attempt.
            _http(signal_url(), Json{{"op", "msg"}, {"room", room}, {"role", role}, {"to", "a"}, {"m", {{"t", "spectate"}}}},
                  nullptr);
        } else if (status == 404) {
            _fail("No room with that code.");
        } else if (status == 409) {
            _fail("That room already has 4 spectators.");
        } else {
            if (status == 200) ++counters.bad_replies;
            _fail("Couldn't reach the server.");
        }
    });
}

// Returns a flat copy with two values per frame, so frame k sits at 2k and 2k + 1. An unknown
// round gives an empty list.
std::vector<int64_t> Online::spec_pairs(int64_t e, int64_t r) const {
    auto it = spec_inputs.find(key_of(e, r));
    return it == spec_inputs.end() ? std::vector<int64_t>{} : it->second;
}

// ---------------------------------------------------------------- tick

void Online::tick() {
    ++fixed_ticks;
    // Stands above the early returns because a room being created has no tx_ yet and still needs
    // its reply.
    if (http_) http_->poll();
    _publish();
    if (spectator) {
        _spec_client_tick();
        _sync_view();
        return;
    }
    if (!tx_ || state == "error" || state == "lost" || state == "idle") return;
    const int64_t now = _now();
    if (now - last_tick_ms > 1000) tx_->last_rx = now;   // a paused game is not a silent peer
    last_tick_ms = now;
    // Without a session the link has to be polled here, or the handshake would receive nothing. In
    // "playing" this tick polls neither.
    if (!session_) {
        tx_->poll();
    } else if (state == "voting" || state == "ready") {
        // Between matches: the last round's session keeps answering until the peer holds our inputs.
        if (!session_->drained()) session_->poll();
        else tx_->poll();
    }
    // An ENet link makes the cast give null, which skips the check.
    if (auto* w = dynamic_cast<TransportWebrtc*>(raw_.get()); w && w->failed) {
        _fail("Connection failed.");
        return;
    }
    std::vector<std::string> controls;
    // The list is moved out first because a message may end in _fail(), which destroys tx_ and its
    // list while the loop is running.
    controls.swap(tx_->controls);
    for (const auto& c : controls) {
        _handle_control(c);
        if (!tx_ || state == "error" || state == "lost") {
            _sync_view();
            return;
        }
    }
    _host_spectators();
    if (state == "waiting" || state == "connecting" || state == "handshake" || state == "pick") {
        // Once the peer's hello is in, a person may be choosing a team, so the limit grows from 90
        // to 120 seconds. The host stays in "handshake" during that time, hence the second
        // condition.
        const bool picking = state == "pick" || (state == "handshake" && !theirs.empty());
        const int64_t limit = picking ? PICK_MS : CONNECT_MS;
        if (now - started_ms > limit) {
            _fail(is_host ? "Nobody joined in time." : "Couldn't connect to that room.");
            return;
        }
        if (tx_->is_open()) {
            if (state == "waiting" || state == "connecting") {
                state = "handshake";
                tx_->last_rx = now;
                // Time spent waiting for someone to join is not charged to the handshake and team
                // choice.
                started_ms = now;
            }
            if (now - hello_ms > HELLO_EVERY_MS) {
                hello_ms = now;
                _send_hello();
            }
        }
    } else if (state == "ready" || state == "playing" || state == "voting") {
        // A closed link ends the match at once. Silence has to last over 8 seconds and counts only
        // after the 25-second grace that follows readiness or a new round.
        if (!tx_->is_open()) {
            // The peer closed the link itself (a local-network peer's disconnect overtakes its goodbyes).
            state = "lost";
            err = "Your opponent left.";
        } else if (now > grace_until && now - tx_->last_rx > LOST_MS) {
            state = "lost";
            err = "Connection lost.";
        } else if (state == "voting" && now - hello_ms > HELLO_EVERY_MS) {
            hello_ms = now;
            tx_->send_control(Json{{"t", "rematch"}, {"e", vote}});
        }
    }
    _sync_view();
}

void Online::_handle_control(const std::string& text) {
    online_msg::Control c;
    const auto v = online_msg::parse_control(text, c);
    if (v == online_msg::Verdict::bad) {
        ++counters.bad_controls;
        return;
    }
    if (v == online_msg::Verdict::ignored) {
        ++counters.ignored_controls;
        return;
    }
    const int64_t now = _now();
    if (c.t == "hello") {
        // Compared before the hello is stored, so nothing from a different version reaches the
        // setup.
        if (c.hello.v != VERSION) {
            _fail("Version mismatch: both players need to reload the page.");
            return;
        }
        // The host's hello must name its arena and team; the guest's team stays open until it picks.
        if (!is_host && (c.hello.team.empty() || c.hello.stage.empty())) {
            ++counters.bad_controls;
            return;
        }
        theirs = c.hello;
        // The peer may still be in "handshake" because our last hello got lost; this answer, with
        // got set, lets it finish. setup is already fixed and is not rebuilt.
        if (state == "ready" || state == "playing" || state == "voting") {
            _send_hello();
            return;
        }
        // The guest starts picking once it knows the host's hello, which also makes host_tag()
        // meaningful.
        if (!is_host && state == "handshake" && mine.team.empty()) {
            state = "pick";
            return;
        }
        if (!mine.team.empty() && !theirs.team.empty() && theirs.got && state == "handshake") {
            // Sent before leaving "handshake", whose regular hellos stop there: the peer needs
            // this got to become ready too.
            _send_hello();
            _go_ready();
        }
    } else if (c.t == "rematch") {
        their_vote = c.e;
        // We have already moved to this epoch and the peer is still asking, so our answer is
        // repeated. In other states a vote is just remembered, and vote_rematch() compares against
        // it.
        if ((state == "playing" || state == "ready") && their_vote == epoch) {
            tx_->send_control(Json{{"t", "rematch"}, {"e", epoch}});
        } else if (state == "voting" && their_vote == vote) {
            tx_->send_control(Json{{"t", "rematch"}, {"e", vote}});
            epoch = vote;
            state = "ready";
            grace_until = now + GRACE_MS;
        }
    } else if (c.t == "specs") {
        // The host counts its own open links; the guest learns the number from this message.
        if (!is_host) spec_n = c.n;
    } else if (c.t == "bye") {
        // Unlike _fail(), this keeps tx_ and the session in place until reset().
        state = "lost";
        err = "Your opponent left.";
    }
}

// ---------------------------------------------------------------- spectators, host side

void Online::_spec_greet(SpecRecord& s, bool round_only) {
    // Callers make sure the link exists and is open. The short form relies on an earlier setup: a
    // viewer that has none refuses it.
    if (round_only) {
        send_json(*s.tr, Json{{"t", "round"}, {"e", epoch}, {"r", round_n}, {"wins", wins}});
    } else {
        send_json(*s.tr, Json{{"t", "setup"},
                              {"e", epoch},
                              {"setup", online_msg::setup_json(setup)},
                              {"r", round_n},
                              {"wins", wins},
                              {"room", room}});
    }
}

void Online::_spec_poll() {
    // One request at a time, and none while the spectator places are full.
    if (enet || room.empty() || spec_busy || specs.size() >= MAX_SPECS) return;
    const int64_t now = _now();
    if (now - spec_poll_ms <= SPEC_POLL_MS) return;
    spec_poll_ms = now;
    spec_busy = true;
    const uint64_t g = gen_;
    _http(signal_url(), Json{{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", spec_cursor}},
          [this, g](int status, const Json* reply) {
              if (g != gen_) {
                  ++counters.late_replies;
                  return;
              }
              spec_busy = false;
              std::vector<online_msg::PollEntry> msgs;
              if (!online_msg::parse_poll_reply(status, reply, msgs, &counters.bad_replies)) {
                  if (status == 200) ++counters.bad_replies;
                  return;
              }
              for (const auto& e : msgs) {
                  // Steps past entries that are skipped below as well, so they are not fetched
                  // again: after entry 7 the next poll asks from 8.
                  spec_cursor = std::max(spec_cursor, e.i + 1);
                  if (!online_msg::valid_spectator_role(e.from)) continue;
                  auto t = e.m.find("t");
                  if (t == e.m.end() || !t->is_string() || *t != "spectate") continue;
                  if (specs.size() >= MAX_SPECS) break;
                  // A repeated request from the same role must not open a second link.
                  if (std::any_of(specs.begin(), specs.end(), [&](const SpecRecord& s) { return s.role == e.from; }))
                      continue;
                  auto l = _new_rtc();
                  l->start(this, signal_url(), room, true, "a", e.from, true);
                  specs.push_back({e.from, std::move(l), 0, false});
              }
          });
}

void Online::_host_spectators() {
    if (!is_host) return;
    _spec_poll();
    int64_t open = 0;
    for (auto& s : specs) {
        if (!s.tr) continue;
        s.tr->poll();
        if (!s.tr->is_open()) {
            // A viewer that went away can come back (the local listener takes a new client).
            s.hello = false;
            continue;
        }
        ++open;
        // setup is empty until both players are ready, so a viewer that came early is greeted
        // then. With sent at 0, a latecomer receives the round from its first frame.
        if (!s.hello && !setup.empty()) {
            s.hello = true;
            s.sent = 0;
            _spec_greet(s, false);
        }
    }
    // Keeps a viewer's silence timer from running out between rounds, when no inputs flow.
    if (fixed_ticks % 60 == 0)
        for (auto& s : specs)
            if (s.hello && s.tr && s.tr->is_open()) send_json(*s.tr, Json{{"t", "ka"}});
    if (open != spec_n) {
        spec_n = open;
        if (tx_) tx_->send_control(Json{{"t", "specs"}, {"n", spec_n}});
    }
    if (session_ && state == "playing") {
        // Asks from the first frame not yet recorded. Confirmed inputs no longer change, so
        // viewers can play them without rolling back.
        for (const auto& p : session_->confirmed_pairs(int64_t(rec.size() / 2))) {
            rec.push_back(p[0]);
            rec.push_back(p[1]);
        }
        if (fixed_ticks % SPEC_SEND_EVERY == 0) {
            const int64_t pairs = int64_t(rec.size() / 2);
            for (auto& s : specs) {
                if (!s.hello || !s.tr || !s.tr->is_open() || s.sent >= pairs) continue;
                // A viewer that is behind catches up in steps: with 1000 frames recorded it gets 0
                // to 399, 400 to 799, then 800 to 999, six ticks apart.
                const int64_t end = std::min<int64_t>(pairs, s.sent + int64_t(MAX_CHUNK));
                Json d = Json::array();
                for (int64_t k = s.sent * 2; k < end * 2; ++k) d.push_back(rec[size_t(k)]);
                send_json(*s.tr, Json{{"t", "in"}, {"e", epoch}, {"r", round_n}, {"f", s.sent}, {"d", std::move(d)}});
                s.sent = end;
            }
        }
    }
}

// ---------------------------------------------------------------- spectators, viewer side

void Online::_spec_client_tick() {
    if (!spec_tr_ || state == "error" || state == "lost") return;
    const int64_t now = _now();
    // After a pause of over a second the host's silence can't be judged, so the timer starts
    // again.
    if (now - last_tick_ms > 1000) rx = now;
    last_tick_ms = now;
    if (auto* w = dynamic_cast<TransportWebrtc*>(spec_tr_.get()); w && w->failed) {
        _fail("Connection failed.");
        return;
    }
    for (const Bytes& d : spec_tr_->poll()) {
        // Set before parsing, so keepalives and even refused records count as signs of life.
        rx = now;
        online_msg::StreamMsg m;
        const auto v = online_msg::parse_stream(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()), m);
        if (v == online_msg::Verdict::bad) {
            ++counters.bad_stream;
            continue;
        }
        if (v == online_msg::Verdict::ignored) continue;
        if (m.t == "setup") {
            grace_until = now + GRACE_MS;
            // A setup repeated for the same epoch and round refreshes the data without announcing
            // a new match.
            if (spec_setup.empty() || spec_setup.e != m.setup.e || spec_setup.r != m.setup.r) spec_new_setup = true;
            spec_setup = m.setup;
            state = "watching";
        } else if (m.t == "round") {
            if (spec_setup.empty()) {
                ++counters.bad_stream;
                continue;
            }
            spec_setup.r = m.r;
            spec_setup.wins = m.wins;
        } else if (m.t == "in") {
            const std::string k = key_of(m.e, m.r);
            auto it = spec_inputs.find(k);
            if (it == spec_inputs.end()) {
                if (spec_inputs.size() >= MAX_SPEC_ROUNDS) spec_inputs.erase(spec_inputs.begin());
                it = spec_inputs.emplace(k, std::vector<int64_t>{}).first;
            }
            // The chunk must start where the buffer ends: f = 400 needs 800 stored values.
            // Repeated and early chunks are both dropped, so spec_pairs() has no holes.
            if (m.f * 2 != int64_t(it->second.size())) {
                ++counters.stream_gaps;
                continue;
            }
            it->second.insert(it->second.end(), m.d.begin(), m.d.end());
        }
    }
    if (state == "connecting" && now - started_ms > CONNECT_MS) {
        _fail("Couldn't connect to that room.");
        return;
    }
    // A viewer waits 24 seconds, three times the limit between players.
    if (state == "watching" && now > grace_until && now - rx > 3 * LOST_MS) {
        state = "lost";
        err = "The match ended or the host left.";
    }
}

// ---------------------------------------------------------------- page status

Json Online::status_json() const {
    Json j{{"state", state}, {"room", room},     {"err", err},     {"side", side},
           {"round", round_n}, {"epoch", epoch}, {"specs", spec_n}, {"tag", !setup.empty() && setup.tag},
           {"spectator", spectator}};
    if (session_) {
        const SessionStats st = session_->stats();
        j["frame"] = st.frames;
        j["rollbacks"] = st.rollbacks;
        j["max_depth"] = st.max_depth;
        j["desyncs"] = st.desyncs;
        // rtt() is in ticks of a sixtieth of a second: 6 ticks give 100 ms.
        j["rtt_ms"] = int64_t(session_->rtt() * 1000.0 / 60.0);
    }
    return j;
}

void Online::_publish() {
    if (!publish) return;
    ++pub_t_;
    // Published when the state changes and otherwise once in 60 ticks. As this runs early in
    // tick(), a change made later in the tick shows up on the next one.
    if (state != pub_state_ || pub_t_ % 60 == 0) publish("window.vlOnline = " + JsonText::dump(status_json()) + ";");
    pub_state_ = state;
}

}  // namespace velmora
