// Soul capture in a story run: which beaten foes are sealed, and whether one may be summoned now.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One HUD slot: a fighter id ("" when empty) and "spent", "ready" or "empty".
struct SoulSlot {
    std::string fid;
    std::string state;
    bool operator==(const SoulSlot&) const = default;
};

class Souls {
public:
    static constexpr size_t MAX = 2;
    static constexpr double ECHO_HP = 0.85;
    static constexpr std::array<std::string_view, 6> BOSSES = {"zhan",    "zhan2",    "sh_silat",
                                                               "sh_zulu", "sh_sambo", "sh_lucha"};
    // Each begins "Heng: "; the director strips that and shows them as pages spoken by "heng".
    static const std::array<std::string_view, 2> TEACH;
    static const std::string_view SCATTER;

    bool unlocked = false;
    std::vector<std::string> held;
    std::string fight_soul;
    bool boss = false;

    void setup(bool is_unlocked);
    bool can_capture(std::string_view foe) const;
    bool capture(std::string_view foe);
    void begin_fight(bool is_boss);
    std::string ready() const;
    std::string summon();
    void end_fight(bool won);
    std::vector<SoulSlot> slots() const;

private:
    bool _held(std::string_view id) const;
};

}  // namespace velmora
