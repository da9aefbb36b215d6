// A reference to one fighter record of a match, by side and team index: copies of a match never alias.
#pragma once

#include <cstdint>

namespace velmora {

struct FighterRef {
    int64_t side = 0;
    int64_t index = 0;
    bool operator==(const FighterRef&) const = default;
};

}  // namespace velmora
