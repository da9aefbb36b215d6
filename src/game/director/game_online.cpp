// The online and spectator drive: the fixed tick of modes "online" and "spectate". The session is
// ticked first; its states move the screens (a guest asked to pick, a room ready, a lost link), the
// local word goes to the round's rollback session, and a viewer replays the host's confirmed inputs
// with a buffer of about 20 frames. Automated runs print their result lines.
#include <cstdio>
#include <memory>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "net/replay_session.h"
#include "net/session.h"
#include "net/state.h"
#include "platform/app/app.h"
#include "platform/app/web_bridge.h"
#include "sim/bot.h"
#include "sim/match.h"

namespace velmora {

namespace {

bool ended(const Match& m) { return m.phase == Phase::seal || m.phase == Phase::over; }

long long checksum_of(const Match& m) { return static_cast<long long>(State::checksum(m)); }

}  // namespace

bool Game::_web_flag(const std::string& f) const {
    const WebBridge& web = WebBridge::instance();
    return web.is_web() && web.query_has(f);
}

void Game::_online_config(OnlineService& o) const {
    if (settings) {
        o.signal_site = settings->signal_site;
        o.stun = settings->stun;
    }
    for (const auto& a : args) {
        if (a.rfind("--online-signal=", 0) == 0) {
            const std::string v = a.substr(16);
            if (v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0)
                o.signal_site = v;
            else
                std::fprintf(stderr, "online: --online-signal= wants an http:// or https:// address; ignored\n");
        } else if (a.rfind("--online-stun=", 0) == 0) {
            const std::string v = a.substr(14);
            if (v.empty() || v.rfind("stun://", 0) == 0)
                o.stun = v;
            else
                std::fprintf(stderr, "online: --online-stun= wants a stun:// address or nothing; ignored\n");
        }
    }
}

void Game::_online_roles() {
    std::string join, watch;
    for (const auto& a : args) {
        if (a.rfind("--online-rtc-join=", 0) == 0 && join.empty()) join = a.substr(18);
        if (a.rfind("--online-rtc-watch=", 0) == 0 && watch.empty()) watch = a.substr(19);
    }
    if (join.empty() && watch.empty()) return;
    if (settings) settings->path = Settings::TEST_PATH;
    OnlineService* o = _online_node();
    if (!o) return;
    screen = "online";
    tag = false;
    if (!watch.empty()) {
        run_marks["online_rtc_watch"] = watch;
        mode = "spectate";
        o->watch(watch);
        return;
    }
    run_marks["online_rtc_join"] = join;
    mode = "online";
    sel = {"bao"};
    o->join(join, easy[0]);
    run_marks["online_auto_team"] = has_arg("--online-tag") ? Json::array({"bao", "mei", "ba"}) : Json::array({"bao"});
}

bool Game::_unattended_online() const {
    return has_mark("online_enet") || has_mark("online_rtc") || has_mark("online_rtc_join") ||
           has_mark("online_rtc_watch");
}

void Game::_online_physics() {
    // 1-2.
    OnlineService* o = online;
    if (!o) return;
    o->tick();
    // 3. The WebRTC host role tells its code once, as soon as the endpoint gave one.
    if (has_mark("online_rtc") && !has_mark("room_said") && !o->spectator && !o->room.empty()) {
        run_marks["room_said"] = true;
        _print("ONLINE ROOM " + o->room);
    }
    // 4.
    if (o->spectator) {
        _spectate_physics();
        return;
    }
    if (!o->session) online_over_ = nullptr;
    const std::string st = o->state;
    // 5. A guest asked to pick: the host's tag flag decides how many.
    if (screen == "online" && st == "pick") {
        tag = o->host_tag();
        if (has_mark("online_auto_team")) {
            std::vector<std::string> team;
            for (const auto& id : run_marks["online_auto_team"])
                if (id.is_string()) team.push_back(id.get<std::string>());
            sel = team;
            o->set_team(team);
        } else {
            _to_select();
        }
        return;
    }
    // 6. A room ready to fight; between matches the last round's session first hands the peer every
    // input it still lacks (the session keeps answering it until then).
    if ((screen == "online" || screen == "results") && st == "ready") {
        if (!o->drained()) return;
        tag = o->setup.tag;
        const auto t0 = o->setup.t0, t1 = o->setup.t1;
        start_match(t0, t1, "online");
        return;
    }
    // A room that failed before any fight (a busy port, an unreachable endpoint).
    if ((st == "lost" || st == "error") && screen == "online") _unattended_stop(o->err);
    // 7. A lost link or a failure.
    if ((st == "lost" || st == "error") && screen != "online" && screen != "title") {
        const std::string msg = o->err;
        if (screen == "results") {
            _say(msg, -1, 3.0, "netlost");
            online_msg = msg;
            o->reset();
        } else if (screen == "select" || m) {
            _online_end(msg);
        }
        return;
    }
    // 8.
    Session* rs = o->session;
    if (!rs || !m) return;
    // 9. The intro, the round break and the results only exchange packets; a round break waits for the
    // peer to hold every input of the round that ended, so the next round's session may replace it.
    if (screen != "fight") {
        rs->poll();
        // (held by more than any one frame's time, since the frame counts the break down after the ticks)
        if (screen == "round" && !o->drained()) round_t = std::max(round_t, ROUND_HOLD);
        return;
    }
    if (online_over_ == rs) return;   // this round's end has been handled
    // 10.
    const int side = o->side;
    const int64_t word = online_bot ? online_bot->think(*m, side) : Controls::bits(*input, 0);
    // 11. Only what the session returns is presented; retracted events stay as they were shown.
    const SessionTick t = rs->tick(side == 0 ? word : 0, side == 1 ? word : 0);
    ++ticks_stepped;
    for (const auto& e : t.events) {
        _on_event(e);
        if (!m) return;
    }
    // 12. The round ends once both machines hold the same final state.
    if (!ended(*m) || !rs->round_over()) return;
    online_over_ = rs;
    if (_round_over()) return;
    const bool knockout = m->phase == Phase::seal;
    // The line and the figures are the match's as it ended, before any later screen can touch it.
    const SessionStats stats = rs->stats();
    const int64_t winner = m->winner, frames = m->frame;
    const long long cs = checksum_of(*m);
    if (knockout)
        _begin_seal();
    else
        _results();
    if (!online_auto) return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "ONLINE RESULT side=%d winner=%lld frames=%lld desyncs=%lld rollbacks=%lld max_depth=%lld checksum=%lld",
                  side, static_cast<long long>(winner), static_cast<long long>(frames),
                  static_cast<long long>(stats.desyncs), static_cast<long long>(stats.rollbacks),
                  static_cast<long long>(stats.max_depth), cs);
    _print(line);
    WebBridge& web = WebBridge::instance();
    if (web.is_web())
        web.set_global("vlOnlineResult", Json{{"checksum", cs},
                                              {"desyncs", stats.desyncs},
                                              {"epoch", o->epoch},
                                              {"frame", frames},
                                              {"winner", winner}});
    std::weak_ptr<bool> alive = alive_;
    if (o->epoch == 0 && (has_mark("online_rematch") || _web_flag("online_rematch=1"))) {
        app->after(1.5, [this, alive] {
            if (alive.expired() || !*alive.lock()) return;
            results_i = 0;
            _results_pick();
        });
    } else if (!web.is_web()) {
        online_stopping_ = true;   // the peer quitting first is no failure of this run
        app->after(1.0, [this, alive] {
            if (!alive.expired() && *alive.lock()) app->quit(0);
        });
    }
}

void Game::_spectate_physics() {
    OnlineService* o = online;
    // 1.
    if (o->state == "lost" || o->state == "error") {
        if (screen != "online")
            _online_end(o->err);
        else
            _unattended_stop(o->err);
        return;
    }
    // 2. A greeting: the host's match (or its next round) starts here from frame 0.
    if (o->spec_new_setup) {
        o->spec_new_setup = false;
        const SpectatorSetup g = o->spec_setup;
        tag = g.setup.tag;
        start_match(g.setup.t0, g.setup.t1, "spectate");
        round_n = g.r;
        wins = g.wins;
        spec_f = 0;
        spec_started = false;
        return;
    }
    // 3.
    if (!m || screen != "fight") return;
    // A new round of the same match (the round break made a new one): its replay starts at frame 0.
    if (!session_ || &session_->match() != m) {
        session_ = std::make_unique<ReplaySession>(*m, ReplaySession::SPECTATOR);
        session = session_.get();
        spec_f = 0;
        spec_started = false;
        online_over_ = nullptr;
    }
    if (online_over_ == session_.get()) return;
    // 4-7. The replay's pace: 20 buffered frames before the first step, one a tick, two when more
    // than 40 behind, and a silent catch-up down to 30 when more than 90 behind.
    auto* rs = static_cast<ReplaySession*>(session_.get());
    rs->supply(o->spec_pairs(o->spec_setup.e, round_n));
    const int64_t behind = rs->waiting();
    const SessionTick t = rs->tick(0, 0);
    spec_f += t.stepped;
    ticks_stepped += t.stepped;
    if (t.stepped > 0) spec_started = true;
    if (behind > ReplaySession::SPECTATOR.skip_above) return;   // the catch-up presents nothing
    for (const auto& e : t.events) {
        _on_event(e);
        if (!m) return;
    }
    // 8.
    if (!ended(*m)) return;
    online_over_ = session_.get();
    if (_round_over()) return;
    _spectate_result();
    if (m && m->phase == Phase::seal)
        _begin_seal();
    else if (m)
        _results();
}

void Game::_spectate_result() {
    if (!m || !online) return;
    const long long cs = checksum_of(*m);
    const int64_t e = online->spec_setup.e;
    char line[160];
    std::snprintf(line, sizeof line, "SPECTATE RESULT epoch=%lld winner=%lld frames=%lld checksum=%lld",
                  static_cast<long long>(e), static_cast<long long>(m->winner), static_cast<long long>(m->frame), cs);
    _print(line);
    WebBridge& web = WebBridge::instance();
    if (web.is_web())
        web.set_global("vlSpectateResult",
                       Json{{"checksum", cs}, {"epoch", e}, {"frame", m->frame}, {"winner", m->winner}});
    // An unattended viewer stops after the match it came for (the second one when a rematch was asked).
    if (online_auto && _unattended_online() && !web.is_web() && (e >= 1 || !has_mark("online_rematch"))) {
        online_stopping_ = true;
        std::weak_ptr<bool> alive = alive_;
        app->after(1.0, [this, alive] {
            if (!alive.expired() && *alive.lock()) app->quit(0);
        });
    }
}

void Game::_online_end(const std::string& msg_in) {
    // A copy: the message is often the session's own, which the reset below clears.
    const std::string msg = msg_in;
    _clear_fight();
    _replace_match(nullptr);
    online_over_ = nullptr;
    app->time_scale = 1.0;
    if (online) online->reset();
    online_msg = msg.empty() ? std::string("Connection lost.") : msg;
    online_i = 0;
    online_entry = false;
    mode = "online";
    screen = "online";
    if (sfx) sfx->music("select");
    _unattended_stop(online_msg);
}

void Game::_unattended_stop(const std::string& msg) {
    // An unattended role has nobody to read the lobby: it says why and stops with a failure.
    if (!online_auto || !_unattended_online() || WebBridge::instance().is_web() || online_stopping_) return;
    online_stopping_ = true;
    std::fprintf(stderr, "online: %s\n", msg.c_str());
    std::weak_ptr<bool> alive = alive_;
    app->after(1.0, [this, alive] {
        if (!alive.expired() && *alive.lock()) app->quit(1);
    });
}

void Game::_online_pause_key() {
    if (leave_t > 0.0) {
        leave_t = 0.0;
        if (online) online->leave();
        _online_end("You left the match.");
        return;
    }
    leave_t = 2.0;
    const int side = mode == "spectate" || !online ? -1 : online->side;
    _say("PRESS AGAIN TO LEAVE", side, 2.0, "leave");
}

}  // namespace velmora
