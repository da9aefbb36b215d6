// Every fighter's intro and victory quotes; constants only.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "sim/rng.h"

namespace velmora {

class Lines {
public:
    Lines() = delete;

    struct Row {
        std::string_view fid;
        std::array<std::string_view, 2> quotes;
    };
    using Table = std::array<Row, 17>;

    // The thirteen selectable fighters, then the four shades; the boss forms have none.
    static const Table INTRO;
    static const Table WIN;

    // A fighter's quotes in a table; empty for a fighter without any.
    static std::span<const std::string_view> of(const Table& table, std::string_view fid);
    // One quote picked by a draw of the caller's generator modulo their number; "..." when none, and then
    // no draw is made (there is nothing to take a modulo of).
    static std::string_view pick(const Table& table, std::string_view fid, Rng& rng);
};

}  // namespace velmora
