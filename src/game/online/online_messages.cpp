// Checks of what arrives from the other player, the host's stream and the signalling endpoint.
#include "game/online/online_messages.h"

#include <algorithm>

#include "game/arena/arena_service.h"
#include "sim/moves.h"

namespace velmora::online_msg {

namespace {

// Turns untrusted JSON into typed messages, and turns hellos and setups back into JSON. Raw text
// goes through parse_object, which bounds size and depth. The small getters then check presence,
// type and range field by field, and the valid_* functions hold the shared rules for teams,
// stages, room codes and roles. The message parsers fill a local value and move it to the caller's
// output only once the checks have passed, so a refused message leaves no half-read result. No
// state is kept between calls.
bool get_int(const Json& j, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // Unsigned values beyond int64 read as negative through get<int64_t>; refuse them first.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)) return false;
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool get_bool(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// The cap counts bytes, not characters, so non-ASCII text reaches it sooner. An empty string
// passes; callers that need text test for that themselves.
bool get_text(const Json& j, const char* key, size_t cap, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > cap) return false;
    out = s;
    return true;
}

// Needs exactly two entries, each from 0 to MAX_WINS.
bool get_wins(const Json& j, std::array<int64_t, 2>& out) {
    auto it = j.find("wins");
    if (it == j.end() || !it->is_array() || it->size() != 2) return false;
    for (size_t k = 0; k < 2; ++k) {
        const Json& w = (*it)[k];
        if (!w.is_number_integer() || w.is_number_float()) return false;
        if (w.is_number_unsigned() && w.get<uint64_t>() > uint64_t(MAX_WINS)) return false;
        const int64_t v = w.get<int64_t>();
        if (v < 0 || v > MAX_WINS) return false;
        // Entries are written as they pass, so [3, 200] fails with out[0] already 3. Callers must
        // pass a local value that they discard on failure.
        out[k] = v;
    }
    return true;
}

bool parse_object(std::string_view text, size_t cap, Json& out) {
    // The length is tested before parsing, so oversized text costs no parse work. A valid document
    // whose top level is not an object, such as [1], is refused as well.
    if (text.size() > cap) return false;
    JsonLimits lim;
    lim.max_bytes = cap;
    lim.max_depth = 8;
    return JsonText::parse(text, out, nullptr, lim) && out.is_object();
}

}  // namespace

// The keys must match those parse_control_json reads, since the other player's side parses this
// object with the same names.
Json hello_json(const Hello& h) {
    return Json{{"t", "hello"}, {"v", h.v}, {"team", h.team}, {"easy", h.easy},
                {"stage", h.stage}, {"tag", h.tag}, {"got", h.got}};
}

// Ids must be known to Moves::FIGHTERS, but duplicates are accepted, so the same fighter twice is
// a valid team. The caller's vector is replaced only after every id has passed.
bool valid_team(const Json& j, bool allow_empty, std::vector<std::string>* out) {
    if (!j.is_array() || j.size() > MAX_TEAM) return false;
    if (j.empty() && !allow_empty) return false;
    std::vector<std::string> ids;
    for (const Json& id : j) {
        if (!id.is_string()) return false;
        const auto& s = id.get_ref<const std::string&>();
        if (s.size() > MAX_TEXT || !Moves::FIGHTERS.count(s)) return false;
        ids.push_back(s);
    }
    if (out) *out = std::move(ids);
    return true;
}

// An empty string bypasses the id list: allow_empty alone decides it. A value that is not a string
// fails in both modes.
bool valid_stage(const Json& j, bool allow_empty) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s.empty()) return allow_empty;
    return std::find(StageService::IDS.begin(), StageService::IDS.end(), s) != StageService::IDS.end();
}

// CODE_ABC has no I, O, 0 or 1 and no lower case, so "AB2C" passes while "AB1C" and "ab2c" fail.
// "LOCAL" is the one accepted code of another length.
bool valid_room_code(std::string_view code) {
    if (code == "LOCAL") return true;
    return code.size() == 4 &&
           std::all_of(code.begin(), code.end(), [](char c) { return CODE_ABC.find(c) != std::string_view::npos; });
}

bool valid_spectator_role(std::string_view role) {
    // The length test comes first because it guards both index reads. It also refuses "s10", whose
    // first two characters alone would pass.
    return role.size() == 2 && role[0] == 's' && role[1] >= '1' && role[1] <= '4';
}

bool valid_role(std::string_view role) { return role == "a" || role == "b" || valid_spectator_role(role); }

Verdict parse_control(std::string_view text, Control& out) {
    Json j;
    if (!parse_object(text, MAX_DATAGRAM_JSON, j)) return Verdict::bad;
    return parse_control_json(j, out);
}

Verdict parse_control_json(const Json& j, Control& out) {
    if (!j.is_object()) return Verdict::bad;
    std::string t;
    if (!get_text(j, "t", MAX_TEXT, t)) return Verdict::bad;
    Control c;
    c.t = t;
    if (t == "hello") {
        if (!get_text(j, "v", MAX_TEXT, c.hello.v) || c.hello.v.empty()) return Verdict::bad;
        // Returning ok here lets the caller tell a different version from a broken message. A peer
        // sending "0.10" with other field layouts still yields ok, with team and stage at their
        // defaults, so the caller must compare v before using the rest.
        if (c.hello.v != VERSION) {   // another build: only the version is read
            out = c;
            return Verdict::ok;
        }
        auto team = j.find("team");
        auto stage = j.find("stage");
        // A hello may carry an empty team and stage, unlike a setup, where parse_setup demands
        // both.
        if (team == j.end() || !valid_team(*team, true, &c.hello.team)) return Verdict::bad;
        if (stage == j.end() || !valid_stage(*stage, true)) return Verdict::bad;
        c.hello.stage = stage->get<std::string>();
        if (!get_bool(j, "easy", c.hello.easy) || !get_bool(j, "tag", c.hello.tag) ||
            !get_bool(j, "got", c.hello.got))
            return Verdict::bad;
    } else if (t == "rematch") {
        // The epoch is optional: when absent, e stays -1, which no accepted value can equal. A
        // present but wrong value still spoils the message.
        if (j.contains("e") && !get_int(j, "e", 0, MAX_EPOCH, c.e)) return Verdict::bad;
    } else if (t == "specs") {
        if (j.contains("n") && !get_int(j, "n", 0, 4, c.n)) return Verdict::bad;
    } else if (t != "bye") {
        // An unknown kind is ignored rather than bad, so callers can tell an unfamiliar message
        // from a malformed one. The output stays untouched in both cases.
        return Verdict::ignored;
    }
    out = std::move(c);
    return Verdict::ok;
}

Json setup_json(const OnlineSetup& s) {
    return Json{{"t0", s.t0}, {"t1", s.t1}, {"easy0", s.easy0}, {"easy1", s.easy1}, {"stage", s.stage}, {"tag", s.tag}};
}

// Used for the setup nested in a stream record. Every field is required, and the result reaches
// the caller only when the whole object is valid.
bool parse_setup(const Json& j, OnlineSetup& out) {
    if (!j.is_object()) return false;
    OnlineSetup s;
    auto t0 = j.find("t0"), t1 = j.find("t1"), st = j.find("stage");
    if (t0 == j.end() || !valid_team(*t0, false, &s.t0)) return false;
    if (t1 == j.end() || !valid_team(*t1, false, &s.t1)) return false;
    if (st == j.end() || !valid_stage(*st, false)) return false;
    s.stage = st->get<std::string>();
    if (!get_bool(j, "easy0", s.easy0) || !get_bool(j, "easy1", s.easy1) || !get_bool(j, "tag", s.tag)) return false;
    out = std::move(s);
    return true;
}

Verdict parse_stream(std::string_view text, StreamMsg& out) {
    Json j;
    if (!parse_object(text, MAX_STREAM_JSON, j)) return Verdict::bad;
    StreamMsg m;
    if (!get_text(j, "t", MAX_TEXT, m.t)) return Verdict::bad;
    if (m.t == "setup") {
        // A reference into m, so everything parsed below lands in the message that is moved out at
        // the end.
        SpectatorSetup& s = m.setup;
        auto setup = j.find("setup");
        if (setup == j.end() || !parse_setup(*setup, s.setup)) return Verdict::bad;
        if (!get_int(j, "e", 0, MAX_EPOCH, s.e) || !get_int(j, "r", 0, MAX_ROUND, s.r) || !get_wins(j, s.wins))
            return Verdict::bad;
        if (!get_text(j, "room", MAX_TEXT, s.room) || !valid_room_code(s.room)) return Verdict::bad;
        // Epoch, round and wins are copied to the top level so that a reader finds them in the
        // same place for "setup" and "round".
        m.e = s.e;
        m.r = s.r;
        m.wins = s.wins;
    } else if (m.t == "round") {
        if (!get_int(j, "e", 0, MAX_EPOCH, m.e) || !get_int(j, "r", 0, MAX_ROUND, m.r) || !get_wins(j, m.wins))
            return Verdict::bad;
    } else if (m.t == "in") {
        if (!get_int(j, "e", 0, MAX_EPOCH, m.e) || !get_int(j, "r", 0, MAX_ROUND, m.r) ||
            !get_int(j, "f", 0, MAX_FRAME, m.f))
            return Verdict::bad;
        auto d = j.find("d");
        // Words come in pairs, one per side per frame, so the count must be even. With 400 frames
        // allowed, 800 words pass, while 801 and 802 fail. An empty array is accepted as zero
        // frames.
        if (d == j.end() || !d->is_array() || d->size() % 2 != 0 || d->size() > 2 * MAX_CHUNK_FRAMES)
            return Verdict::bad;
        // Reserving by the sender's count is bounded because the size was capped just above.
        m.d.reserve(d->size());
        for (const Json& w : *d) {
            if (!w.is_number_integer() || (w.is_number_unsigned() && w.get<uint64_t>() > 0xFFFF)) return Verdict::bad;
            const int64_t v = w.get<int64_t>();
            // Each input word must fit 16 bits, so 65535 is kept and 65536 or -1 refuses the whole
            // record.
            if (v < 0 || v > 0xFFFF) return Verdict::bad;
            m.d.push_back(v);
        }
    } else if (m.t != "ka") {
        return Verdict::ignored;
    }
    out = std::move(m);
    return Verdict::ok;
}

bool parse_create_reply(int status, const Json* reply, std::string& room, std::string& why) {
    if (status == 200 && reply && reply->is_object()) {
        std::string code;
        // The explicit length test excludes "LOCAL", which valid_room_code would accept but which
        // is not a code the endpoint may hand out.
        if (get_text(*reply, "room", MAX_TEXT, code) && code.size() == 4 && valid_room_code(code)) {
            room = code;
            return true;
        }
    }
    // No usable object counts as a network failure whatever the status was, even 200.
    if (!reply || !reply->is_object()) {
        why = "network";
        return false;
    }
    std::string e;
    // The endpoint's own error text is passed on only if it is printable ASCII within the cap,
    // which keeps control characters out of the reason.
    if (get_text(*reply, "error", MAX_TEXT, e) && !e.empty() &&
        std::all_of(e.begin(), e.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) {
        why = e;
    } else {
        // A 500 without usable error text gives "status 500"; a 200 with neither a valid room nor
        // an error gives "bad reply".
        why = status == 200 ? "bad reply" : "status " + std::to_string(status);
    }
    return false;
}

bool parse_watch_reply(int status, const Json* reply, std::string& role) {
    // Only "s1" to "s4" are accepted here; a reply that assigns "a" or "b" fails.
    if (status != 200 || !reply || !reply->is_object()) return false;
    std::string r;
    if (!get_text(*reply, "role", MAX_TEXT, r) || !valid_spectator_role(r)) return false;
    role = r;
    return true;
}

bool parse_poll_reply(int status, const Json* reply, std::vector<PollEntry>& out, int64_t* bad_entries) {
    // Cleared before any check, so a failed call leaves an empty list rather than the entries of
    // an earlier poll.
    out.clear();
    if (status != 200 || !reply || !reply->is_object()) return false;
    auto msgs = reply->find("msgs");
    if (msgs == reply->end() || !msgs->is_array()) return false;
    int64_t bad = 0;
    for (const Json& e : *msgs) {
        // Entries past the cap are counted, not kept: 300 valid entries give 256 in out and 44
        // added to the bad count.
        if (out.size() >= MAX_POLL_ENTRIES) {
            ++bad;
            continue;
        }
        PollEntry p;
        auto m = e.is_object() ? e.find("m") : e.end();
        if (!e.is_object() || !get_int(e, "i", 0, MAX_INDEX, p.i) || !get_text(e, "from", MAX_TEXT, p.from) ||
            !valid_role(p.from) || m == e.end() || !m->is_object()) {
            ++bad;
            continue;
        }
        p.m = *m;
        out.push_back(std::move(p));
    }
    // Added to the caller's counter, not assigned, so a running total can be passed in. The early
    // failures above leave it unchanged.
    if (bad_entries) *bad_entries += bad;
    return true;
}

bool parse_rtc_signal(const Json& m, RtcSignal& out) {
    if (!m.is_object()) return false;
    RtcSignal s;
    if (!get_text(m, "t", MAX_TEXT, s.t)) return false;
    if (s.t == "offer" || s.t == "answer") {
        if (!get_text(m, "sdp", MAX_SDP, s.sdp) || s.sdp.empty()) return false;
    } else if (s.t == "ice") {
        // The index is held to 0 to 64, so a caller can narrow it to int without loss. Unlike sdp,
        // media and name may be empty.
        if (!get_text(m, "media", MAX_TEXT, s.media) || !get_int(m, "index", 0, 64, s.index) ||
            !get_text(m, "name", MAX_CANDIDATE, s.name))
            return false;
    } else if (s.t != "spectate") {
        return false;
    }
    out = std::move(s);
    return true;
}

}  // namespace velmora::online_msg
