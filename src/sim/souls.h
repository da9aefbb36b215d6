// Soul capture in a story run: which beaten foes are sealed, and whether one may be summoned now.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Fighter;
class Match;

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

    // The sealed echo's record: side 0, benched, the caller's control scheme, lone-fighter health
    // and ECHO_HP of it. nullopt for an id outside the roster.
    static std::optional<Fighter> make_echo(std::string_view fid, bool easy);
    // Appends an echo of fid to team 0 just before the frame in which side 0 presses TAG, with the
    // active fighter's control scheme. Returns its index in team 0, or -1 when none was added.
    static int64_t add_echo(Match& m, std::string_view fid);
    // After that frame: if the tag brought the echo in, summon() it and fill side 0's chi and return
    // its id; otherwise take the record off team 0 again and return "".
    std::string settle_echo(Match& m, int64_t index);

private:
    bool _held(std::string_view id) const;
};

}  // namespace velmora
