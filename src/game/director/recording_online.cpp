// Recording stand-in of the online session.
#include "game/director/recording_online.h"

#include "game/director/call_log.h"

namespace velmora {

void RecordingOnline::note(const char* op, Json args) {
    // The log is optional: with a null log_ nothing is recorded, but the callers' state changes
    // still happen.
    if (log_) log_->add("online", op, std::move(args));
}

void RecordingOnline::host(const std::vector<std::string>& team, bool easy, const std::string& stage, bool tag) {
    note("host", Json::array({team, easy, stage, tag}));
    side = 0;
    spectator = false;
    // With enet the room is named at once and the state skips to "waiting"; otherwise room keeps
    // its earlier value while "creating".
    if (enet) {
        state = "waiting";
        room = "LOCAL";
    } else {
        state = "creating";
    }
}

void RecordingOnline::join(const std::string& code, bool easy) {
    note("join", Json::array({code, easy}));
    side = 1;
    spectator = false;
    state = "connecting";
}

void RecordingOnline::watch(const std::string& code) {
    note("watch", Json::array({code}));
    // side is not set here, so it keeps the value of the last host or join.
    spectator = true;
    state = "connecting";
}

void RecordingOnline::set_team(const std::vector<std::string>& team) {
    note("set_team", Json::array({team}));
    // The team goes into the log only; no field keeps it.
    state = "handshake";
}

void RecordingOnline::new_round(Match&, int64_t n) {
    note("new_round", Json::array({n}));
    state = "playing";
}

void RecordingOnline::vote_rematch() {
    note("vote_rematch");
    state = "voting";
}

void RecordingOnline::leave() {
    note("leave");
    // One leave makes two log entries, "leave" and then "reset", because reset records itself too.
    reset();
}

void RecordingOnline::reset() {
    note("reset");
    // side and spectator are not cleared here.
    state = "idle";
    err.clear();
    room.clear();
    setup = {};
    spec_setup = {};
    spec_new_setup = false;
    session = nullptr;
    tx = false;
    wins = {0, 0};
}

}  // namespace velmora
