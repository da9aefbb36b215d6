// The settings file as a player or a damaged disk may leave it: any text parses, good lines are kept,
// and what is kept writes out as a file that reads back to the same content with no complaint.
#include <string_view>

#include "fuzz_target.h"
#include "platform/io/config_file.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > ConfigFile::MAX_BYTES) return 0;
    ConfigFile c;
    c.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& s : c.sections())
        for (const auto& k : c.keys(s)) {
            c.get_bool(s, k, false);
            c.get_int(s, k, 0);
            c.get_real(s, k, 0.0);
            c.get_text(s, k, "");
            c.get_list(s, k);
            c.get_map(s, k);
        }
    const std::string text = c.to_text();
    ConfigFile back;
    auto r = back.parse(text);
    FUZZ_CHECK(r.ok(), "a written file reads back without issues");
    FUZZ_CHECK(back.to_text() == text, "a written file reads back to the same content");
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    return {
        {"settings", "[audio]\nmusic = 0.7\nsfx = 1.0\n\n[controls]\nkeys0 = {\"lp\":13,\"mp\":14}\n\n[game]\neasy = true\n"
                     "stage = \"random\"\n\n[touch]\nlayout = [[0.1,0.8],[0.9,0.8]]\n"},
        {"damaged", "\xEF\xBB\xBF[video]\nfps_cap = 60\n[bad header\nx = 1\n[ok]\nnoeq\nk = {\"a\":\n; note\n# note\n"
                    "big = 1e999\nneg = -0.0\nlong = 123456789012345678901234567890\n"},
        {"nested", "[progress]\nunlocks = {\"scrolls\":[\"kapi\",\"bao\"],\"wins\":{\"story\":[1,2,3]}}\ntext = \"a\\u0000b\\n\"\n"},
    };
}

}  // namespace velmora::fuzz
