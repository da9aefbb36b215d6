// Control messages from the other player: any text gives a verdict; what is accepted is within range.
#include "fuzz_target.h"
#include "game/online/online_messages.h"
#include "sim/moves.h"

using namespace velmora;

// Parses the bytes as one control message and stops unless the verdict is ok, since the fields
// carry no promise otherwise. Accepted messages must be of a known kind with their numbers in
// range, and a hello of the current version must also name valid fighters and a valid stage.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    online_msg::Control c;
    const auto v = online_msg::parse_control(std::string_view(reinterpret_cast<const char*>(data), size), c);
    if (v != online_msg::Verdict::ok) return 0;
    FUZZ_CHECK(c.t == "hello" || c.t == "rematch" || c.t == "specs" || c.t == "bye", "known kind");
    // A hello of another version can be accepted without its team and stage being held to these
    // rules.
    if (c.t == "hello" && c.hello.v == online_msg::VERSION) {
        FUZZ_CHECK(c.hello.team.size() <= online_msg::MAX_TEAM, "team of at most three");
        for (const auto& id : c.hello.team) FUZZ_CHECK(Moves::FIGHTERS.count(id) == 1, "roster ids only");
        FUZZ_CHECK(online_msg::valid_stage(c.hello.stage, true), "arena id or none");
    }
    // Runs for each accepted kind, so a message without e or n, such as bye, must leave in-range
    // values in those fields too.
    FUZZ_CHECK(c.e >= -1 && c.e <= online_msg::MAX_EPOCH, "epoch in range");
    FUZZ_CHECK(c.n >= 0 && c.n <= 4, "spectator count in range");
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    return {
        {"hello_guest", R"({"t":"hello","v":"0.11","team":[],"easy":true,"stage":"","tag":false,"got":false})"},
        {"hello_host", R"({"t":"hello","v":"0.11","team":["kapi","lin","wu"],"easy":false,"stage":"bamboo","tag":true,"got":true})"},
        {"hello_old", R"({"t":"hello","v":"0.10"})"},
        {"rematch", R"({"t":"rematch","e":1})"},
        {"specs", R"({"t":"specs","n":2})"},
        {"bye", R"({"t":"bye"})"},
        {"unknown", R"({"t":"dance","x":[1,2,{}]})"},
    };
}

}  // namespace velmora::fuzz
