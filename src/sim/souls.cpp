// The soul keeper's rules: capture limits, one summon per fight, and souls lost to the boss.
#include "sim/souls.h"

#include <algorithm>

#include "sim/fighter.h"
#include "sim/match.h"

namespace velmora {

constinit const std::array<std::string_view, 2> Souls::TEACH = {
    "Heng: You have climbed this ladder before, so hear one more secret. When a lone foe falls for good, a "
    "last small ring closes over them. Strike it at the very moment it closes and their art is sealed "
    "into you.",
    "Heng: Press TAG in a later fight and a sealed soul steps in as your echo, once per fight, nearly at "
    "full strength. You can carry two. Zhan did this to everyone he beat; see that you do it more kindly.",
};

constinit const std::string_view Souls::SCATTER =
    "At the foot of the seal stones the souls you carried grow restless, then slip away like birds from an "
    "open hand. Whatever waits below, they will not stand near it.";

// Starts a run from nothing: held souls and any summoned one are dropped, not returned.
void Souls::setup(bool is_unlocked) {
    unlocked = is_unlocked;
    held.clear();
    fight_soul.clear();
    boss = false;
}

bool Souls::_held(std::string_view id) const {
    return std::find(held.begin(), held.end(), id) != held.end();
}

bool Souls::can_capture(std::string_view foe) const {
    if (!unlocked || boss || foe.empty()) return false;
    if (std::find(BOSSES.begin(), BOSSES.end(), foe) != BOSSES.end()) return false;
    // The summoned soul has already left held, so it needs its own test, or the same foe could be
    // captured again while its echo is out.
    return held.size() < MAX && !_held(foe) && foe != fight_soul;
}

bool Souls::capture(std::string_view foe) {
    if (!can_capture(foe)) return false;
    held.emplace_back(foe);
    return true;
}

void Souls::begin_fight(bool is_boss) {
    boss = is_boss;
    // A soul left summoned by an unfinished fight was never spent.
    if (!fight_soul.empty() && !_held(fight_soul)) held.insert(held.begin(), fight_soul);
    fight_soul.clear();
    // Comes after the return above, so a boss fight also takes the soul that was just put back.
    if (is_boss) held.clear();
}

// Names the soul that summon() would take, without taking it. A filled fight_soul blocks a second
// summon until the fight ends.
std::string Souls::ready() const {
    if (!unlocked || boss || !fight_soul.empty() || held.empty()) return "";
    return held.front();
}

std::string Souls::summon() {
    std::string s = ready();
    if (s.empty()) return s;
    // Souls leave from the front and captures join at the back, so the oldest goes first. A
    // returned soul is put at the front and keeps its turn.
    held.erase(held.begin());
    fight_soul = s;
    return s;
}

void Souls::end_fight(bool won) {
    // Only a win spends a summoned soul.
    if (!fight_soul.empty() && !won && !_held(fight_soul)) held.insert(held.begin(), fight_soul);
    fight_soul.clear();
}

// Lists the summoned soul first, then the held ones in summoning order, then pads with empty slots
// up to MAX.
std::vector<SoulSlot> Souls::slots() const {
    std::vector<SoulSlot> out;
    if (!fight_soul.empty()) out.push_back({fight_soul, "spent"});
    for (const auto& h : held) out.push_back({h, "ready"});
    while (out.size() < MAX) out.push_back({"", "empty"});
    return out;
}

std::optional<Fighter> Souls::make_echo(std::string_view fid, bool easy) {
    Fighter f;
    if (!f.setup(fid, 0)) return std::nullopt;
    f.easy = easy;
    f.benched = true;
    f.max_hp = f.max_hp * Match::SOLO_HP;
    // Uses the max_hp scaled on the line before, so ECHO_HP is a share of the raised maximum.
    f.hp = f.max_hp * ECHO_HP;
    return f;
}

// Appends a benched echo to team 0 and returns its index, or -1 when nothing was added. No soul is
// spent yet; settle_echo decides that. The append may move the team's storage, so references to
// its fighters must not be kept across this call.
int64_t Souls::add_echo(Match& m, std::string_view fid) {
    auto& team = m.teams[0];
    const int64_t a = m.active[0];
    if (fid.empty() || a < 0 || a >= static_cast<int64_t>(team.size())) return -1;
    auto echo = make_echo(fid, team[static_cast<size_t>(a)].easy);
    if (!echo) return -1;
    team.push_back(std::move(*echo));
    return static_cast<int64_t>(team.size()) - 1;
}

std::string Souls::settle_echo(Match& m, int64_t index) {
    auto& team = m.teams[0];
    if (index < 0 || index >= static_cast<int64_t>(team.size())) return "";
    // The echo counts as summoned only if it has become the active fighter. Only then is the soul
    // spent and the chi filled; otherwise the record is removed and the soul stays ready.
    if (m.active[0] == index) {
        const std::string id = team[static_cast<size_t>(index)].id;
        summon();
        m.chi[0] = Match::CHI_MAX;
        return id;
    }
    // Only the record just appended may go: anything before it belongs to the match.
    if (index == static_cast<int64_t>(team.size()) - 1) team.pop_back();
    return "";
}

}  // namespace velmora
