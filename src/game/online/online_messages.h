// What crosses the network for a room, checked before use: the players' control messages, the
// spectator stream and the signalling endpoint's replies. Everything from outside is untrusted: a
// message that fails a check is refused whole, and the caller only counts it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/director/online_service.h"
#include "platform/io/json.h"

namespace velmora::online_msg {

constexpr std::string_view VERSION = "0.11";
constexpr std::string_view CODE_ABC = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr size_t MAX_TEAM = 3;
constexpr size_t MAX_TEXT = 64;           // ids, roles, short texts
constexpr size_t MAX_SDP = 16 * 1024;
constexpr size_t MAX_CANDIDATE = 1024;
constexpr size_t MAX_DATAGRAM_JSON = 8 * 1024;   // a control message (a hello is ~120 bytes)
constexpr size_t MAX_STREAM_JSON = 16 * 1024;    // a stream record (400 frames of words ~ 5 KB)
constexpr int64_t MAX_EPOCH = 1000000;
constexpr int64_t MAX_ROUND = 99;
constexpr int64_t MAX_WINS = 99;
constexpr int64_t MAX_FRAME = 10000000;
constexpr size_t MAX_CHUNK_FRAMES = 400;
constexpr size_t MAX_POLL_ENTRIES = 256;
constexpr int64_t MAX_INDEX = 1000000;

// A player's hello.
struct Hello {
    std::string v;
    std::vector<std::string> team;
    bool easy = true;
    std::string stage;
    bool tag = false;
    bool got = false;
    bool empty() const { return v.empty(); }
};

Json hello_json(const Hello& h);

// One control message from the other player.
struct Control {
    std::string t;          // "hello", "rematch", "specs", "bye"
    Hello hello;            // "hello"; with another "v" only v is read
    int64_t e = -1;         // "rematch"
    int64_t n = 0;          // "specs"
};

enum class Verdict { ok, ignored, bad };

// Roster ids, one to three of them (none only where allow_empty).
bool valid_team(const Json& j, bool allow_empty, std::vector<std::string>* out = nullptr);
// One of the ten arena ids (or "" where allow_empty).
bool valid_stage(const Json& j, bool allow_empty);
bool valid_room_code(std::string_view code);
// "a", "b" or a spectator's "s1".."s4".
bool valid_role(std::string_view role);
bool valid_spectator_role(std::string_view role);

// The text after the control byte: a JSON object of a known kind with every field in range.
Verdict parse_control(std::string_view text, Control& out);
Verdict parse_control_json(const Json& j, Control& out);

// Spectator stream records (host to viewer).
struct StreamMsg {
    std::string t;                  // "setup", "round", "in", "ka"
    SpectatorSetup setup;           // "setup" (its e, r, wins and room too)
    int64_t e = 0, r = 0, f = 0;    // "round", "in"
    std::array<int64_t, 2> wins = {0, 0};
    std::vector<int64_t> d;         // "in": side 0 then side 1 per frame
};
Verdict parse_stream(std::string_view text, StreamMsg& out);
Json setup_json(const OnlineSetup& s);
bool parse_setup(const Json& j, OnlineSetup& out);

// Signalling replies. Each says whether the reply can be used; the poll keeps the good entries.
bool parse_create_reply(int status, const Json* reply, std::string& room, std::string& why);
bool parse_watch_reply(int status, const Json* reply, std::string& role);
struct PollEntry {
    int64_t i = 0;
    std::string from;
    Json m;
};
// false when the reply as a whole is unusable; entries that fail their checks are left out and counted.
bool parse_poll_reply(int status, const Json* reply, std::vector<PollEntry>& out, int64_t* bad_entries = nullptr);

// WebRTC signalling messages relayed in "m".
struct RtcSignal {
    std::string t;          // "offer", "answer", "ice", "spectate"
    std::string sdp;
    std::string media;
    int64_t index = 0;
    std::string name;
};
bool parse_rtc_signal(const Json& m, RtcSignal& out);

}  // namespace velmora::online_msg
