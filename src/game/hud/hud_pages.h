// The constant pages of the HUD: the nine HOW TO PLAY pages and the CREDITS rows.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

struct HudPages {
    struct Page {
        std::string_view title;
        std::vector<std::string_view> lines;   // a line opening with three blanks continues the one above
    };
    static const std::vector<Page>& HOWTO();
    static const std::vector<std::pair<std::string_view, std::string_view>>& CREDITS();
};

}  // namespace velmora
