// Signalling replies and the messages they relay: the first byte picks the reply kind and status, the
// rest is the body; whatever parses is within range.
#include "fuzz_target.h"
#include "game/online/online_messages.h"

using namespace velmora;

// Splits the input into a selector byte and a body, then hands the body to one of four parsers and
// checks what it accepts. A refused room creation must also give a reason of bounded length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without this, data[0] would be read out of bounds and size - 1 would wrap.
    if (size == 0) return 0;
    // The low two bits pick the parser and the top bit the status: 0x82 is kind 2 with 200, 0x02
    // is kind 2 with 404.
    const int kind = data[0] % 4;
    const int status = (data[0] & 0x80) ? 200 : 404;
    Json body = JsonText::parse_or_null(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    // Malformed text and a literal null both reach the parsers as a missing reply.
    const Json* reply = body.is_null() ? nullptr : &body;
    if (kind == 0) {
        std::string room, why;
        if (online_msg::parse_create_reply(status, reply, room, why))
            FUZZ_CHECK(room.size() == 4 && online_msg::valid_room_code(room), "typeable room code");
        else
            FUZZ_CHECK(!why.empty() && why.size() <= online_msg::MAX_TEXT + 16, "a short reason");
    } else if (kind == 1) {
        std::string role;
        if (online_msg::parse_watch_reply(status, reply, role))
            FUZZ_CHECK(online_msg::valid_spectator_role(role), "spectator role");
    } else if (kind == 2) {
        std::vector<online_msg::PollEntry> out;
        int64_t bad = 0;
        if (online_msg::parse_poll_reply(status, reply, out, &bad)) {
            FUZZ_CHECK(out.size() <= online_msg::MAX_POLL_ENTRIES, "entries capped");
            for (const auto& e : out) {
                FUZZ_CHECK(e.i >= 0 && e.i <= online_msg::MAX_INDEX && online_msg::valid_role(e.from), "entry fields");
                FUZZ_CHECK(e.m.is_object(), "message object");
            }
        }
    } else if (reply) {
        // Kind 3 takes a reference, so it runs only with a body, and it ignores the status.
        online_msg::RtcSignal s;
        if (online_msg::parse_rtc_signal(*reply, s)) {
            FUZZ_CHECK(s.sdp.size() <= online_msg::MAX_SDP && s.name.size() <= online_msg::MAX_CANDIDATE, "sizes");
            FUZZ_CHECK(s.index >= 0 && s.index <= 64, "line index");
        }
    }
    return 0;
}

namespace velmora::fuzz {

// In the prefixes \x80 to \x83 the escape ends at the brace, which is no hex digit.
std::vector<Seed> seeds() {
    return {
        {"create", "\x80{\"room\":\"ABCD\"}"},
        {"create_error", "\x00{\"error\":\"busy\"}"},
        {"watch", "\x81{\"role\":\"s2\"}"},
        {"poll", "\x82{\"msgs\":[{\"i\":0,\"from\":\"b\",\"m\":{\"t\":\"answer\",\"sdp\":\"v=0\"}}]}"},
        {"ice", "\x83{\"t\":\"ice\",\"media\":\"0\",\"index\":0,\"name\":\"candidate:1 1 UDP 1 127.0.0.1 5000 typ host\"}"},
    };
}

}  // namespace velmora::fuzz
