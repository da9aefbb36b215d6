// The quality governor's start-up pin; the governing itself comes with the frame-rate work.
#include "game/director/quality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora {

int Quality::parse_level(const std::string& text) {
    if (text.empty()) return 0;
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // Only a whole number text counts ("2", "2.0"); anything else reads as 0.
    if (end == s || *end != '\0' || !std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), 0.0, 3.0));
}

void Quality::joined(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a.rfind("--quality=", 0) == 0) {
            level = parse_level(a.substr(10));
            pinned = true;
        }
    if (pinned) shadow_cut = level >= 3;
}

void Quality::fight_start() {}

}  // namespace velmora
