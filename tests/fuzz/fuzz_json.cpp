// JSON from outside (network, pages, files): any text parses or is refused within the limits, and
// what parses dumps to text that parses back to the same value.
#include <string_view>

#include "fuzz_target.h"
#include "platform/io/json.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Json v;
    std::string err;
    if (!JsonText::parse(text, v, &err)) {
        FUZZ_CHECK(!err.empty() && v.is_null(), "a refusal says why and leaves null");
        return 0;
    }
    FUZZ_CHECK(JsonText::depth_of(text) <= JsonLimits{}.max_depth, "accepted text is within the depth limit");
    for (bool indent : {false, true}) {
        const std::string out = JsonText::dump(v, indent);
        Json back;
        FUZZ_CHECK(JsonText::parse(out, back, &err), "dumped text parses");
        // Invalid UTF-8 in strings is replaced on the way out, so compare the dumps.
        FUZZ_CHECK(JsonText::dump(back, indent) == out, "dumped text parses to the same value");
    }
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    return {
        {"object", R"({"t":"hello","v":"0.11","team":["kapi","bao"],"easy":true,"n":3,"x":-0.25,"e":1e-7})"},
        {"spectator", R"({"e":0,"setup":{"t0":["kapi"],"t1":["tai"],"easy0":true,"easy1":false,"stage":"bamboo","tag":false},"r":1,"wins":[0,1],"room":"AB23"})"},
        {"strings", "[\"\\u00e9\\ud83d\\ude00\",\"\\n\\t\\\\\",\"\xE8\xA9\xA0\",\"\xFF\"]"},
        {"numbers", "[0,-0,1.5e308,-1.5e-308,18446744073709551615,-9223372036854775808,123456789012345678901234567890]"},
        {"deep", std::string(70, '[') + std::string(70, ']')},
    };
}

}  // namespace velmora::fuzz
