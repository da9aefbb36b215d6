// Spectator stream records from the host: any text gives a verdict; what is accepted is within range.
#include "fuzz_target.h"
#include "game/online/online_messages.h"

using namespace velmora;

// Parses the bytes as one spectator record and, when the verdict is ok, checks the bounds on its
// input words and counters, with further checks for a setup record. The common checks run for each
// kind, so a bare ka must leave passing values in the fields it does not carry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    online_msg::StreamMsg m;
    const auto v = online_msg::parse_stream(std::string_view(reinterpret_cast<const char*>(data), size), m);
    if (v != online_msg::Verdict::ok) return 0;
    // Words come two to a frame, hence the even count and the doubled cap: the "in" seed's four
    // words are two pairs.
    FUZZ_CHECK(m.d.size() % 2 == 0 && m.d.size() <= 2 * online_msg::MAX_CHUNK_FRAMES, "whole pairs, capped");
    for (int64_t w : m.d) FUZZ_CHECK(w >= 0 && w <= 0xFFFF, "16-bit input words");
    FUZZ_CHECK(m.e >= 0 && m.e <= online_msg::MAX_EPOCH && m.r >= 0 && m.r <= online_msg::MAX_ROUND, "epoch and round");
    FUZZ_CHECK(m.f >= 0 && m.f <= online_msg::MAX_FRAME, "frame in range");
    if (m.t == "setup") {
        FUZZ_CHECK(!m.setup.setup.t0.empty() && m.setup.setup.t0.size() <= 3, "team sizes");
        // Passing false demands a real arena, where the control hello passes true and may leave it
        // blank.
        FUZZ_CHECK(online_msg::valid_stage(m.setup.setup.stage, false), "arena id");
        FUZZ_CHECK(online_msg::valid_room_code(m.setup.room), "room code");
    }
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    return {
        {"setup", R"({"t":"setup","e":0,"r":1,"wins":[0,0],"room":"ABCD","setup":{"t0":["kapi"],"t1":["bao"],"easy0":true,"easy1":false,"stage":"courtyard","tag":false}})"},
        {"round", R"({"t":"round","e":2,"r":3,"wins":[1,1]})"},
        {"in", R"({"t":"in","e":0,"r":1,"f":12,"d":[0,16,2,32]})"},
        {"ka", R"({"t":"ka"})"},
    };
}

}  // namespace velmora::fuzz
