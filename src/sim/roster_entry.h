// A fighter's constant roster entry: names, looks and the numbers that scale its moves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

struct Rgb {
    double r = 1.0, g = 1.0, b = 1.0;
    bool operator==(const Rgb&) const = default;
};

struct RosterEntry {
    std::string name{};
    std::string style{};
    std::array<std::string, 2> stances{};
    double hp = 800.0;
    double walk = 2.0;
    double dmg = 1.0;        // damage multiplier
    double reach = 0.0;      // reach bonus in metres
    int64_t speed = 0;       // startup offset in frames
    double weight = 1.0;
    std::string element{};
    Rgb color{};
    double height = 1.7;
    bool staff = false;
    bool boss = false;
    bool shade = false;
    bool no_weapon = false;
};

}  // namespace velmora
