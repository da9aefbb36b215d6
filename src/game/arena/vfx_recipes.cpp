// Move effect recipes: which effect parts a move effect name spawns when the move starts and when it
// lands, the defaults for grapples, reversals and weapon moves, and the hit impact's sizes by tier.
#include "game/arena/vfx_recipes.h"

#include <algorithm>
#include <map>

namespace velmora {

// Turns a move effect's name into the part tokens to spawn, and a hit's tier into sizes. The
// recipes are kept as plain text; on the first lookup parsed() runs each row through parse() and
// holds the result in a map for the rest of the run, so later lookups split nothing. A name
// without a row gets a default chosen by its ending. The lists handed out are shared statics,
// which is why they are const. tier() and is_part() stand apart from that path and keep no state.
const std::vector<std::pair<std::string_view, std::string_view>>& VfxRecipes::RECIPES() {
    // Five per selectable fighter, then the projectile throws, then the rest of the boss's moves.
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
    {"staff_arc", "arc | ring sparks"},
    {"cloud_flip", "cloud | arc burst_up"},
    {"clone_rush", "clones | sparks"},
    {"thousand_staves", "clones flash | arc ring sparks"},
    {"great_sage", "pillar clones cloud | mountain ring sparks"},
    {"claw_slash", "dust | claws embers"},
    {"rising_claw", " | claws burst_up embers"},
    {"mountain_throw", " | quake dust"},
    {"furnace_roar", "embers pillar | ring embers quake"},
    {"white_tiger", "flash pillar | claws ring quake"},
    {"wine_spray", "droplets | droplets"},
    {"wine_arc", " | arc droplets"},
    {"sway_ghosts", "clones | ring_small droplets"},
    {"immortals", "clones hands | ring sparks"},
    {"moon_wine", "moon pillar | moon droplets ring"},
    {"chain_fists", " | fists sparks"},
    {"wing_deflect", "ring_v | sparks"},
    {"trap_lock", " | claws ring_small"},
    {"centreline", "fists | fists ring sparks"},
    {"wood_dummy", "hands pillar | fists leaves ring"},
    {"yin_yang_push", "taiji | ring_v burst_up"},
    {"cloud_hands", "cloud taiji | ring"},
    {"whip_wind", "arc | ring_v burst_up"},
    {"taiji_sphere", "taiji charge | sphere ring"},
    {"wuji", "sphere pillar | ring ring_v quake"},
    {"sanchin_palm", "ring_small | droplets ring_v"},
    {"hakutsuru_rise", "feathers | feathers burst_up"},
    {"crane_peck", "feathers | droplets quake"},
    {"crane_wings", "feathers ring | feathers droplets ring sparks"},
    {"kururunfa", "pillar feathers droplets | droplets ring quake"},
    {"armada_arc", "dust | arc leaves"},
    {"au_batido", "leaves | spiral burst_up"},
    {"rasteira", "dust | dust leaves"},
    {"compasso", "spiral dust | arc leaves sparks"},
    {"volta_mundo", "clones leaves | spiral ring leaves sparks"},
    {"teep_push", "dust | ring_v dust"},
    {"khao_loi", "embers | embers burst_up"},
    {"sok_klap", "dust | arc embers"},
    {"wai_khru", "embers pillar | ring embers quake"},
    {"hanuman", "pillar embers | spiral embers ring"},
    {"dwi_chagi", "dust | arc burst_up"},
    {"twio_ap", "feathers | burst_up ring_small"},
    {"naeryeo", "ring_v | quake dust"},
    {"twimyo", "clones | arc ring sparks"},
    {"hwarang", "pillar clones | spiral ring sparks"},
    {"tsuppari", "dust | ring_small dust"},
    {"kachiage", "dust | burst_up quake"},
    {"uwatenage", "dust | quake dust"},
    {"eagle_prey", "feathers pillar | quake ring feathers"},
    {"naadam_lion", "pillar dust feathers | quake ring sparks"},
    {"dambe_spear", "dust | ring quake"},
    {"bukom_upper", " | burst_up sparks"},
    {"ntia_kick", " | dust ring_small"},
    {"spear_unwound", "charge dust | ring quake sparks"},
    {"bukom_thunder", "bolt pillar | bolt ring quake"},
    {"shuto_rush", "ring_small | arc sparks"},
    {"kuzushi", "ring_v | sparks ring_small"},
    {"seoi_nage", " | quake dust"},
    {"iai_flash", "flash | arc ring sparks"},
    {"ippon", "flash pillar | quake ring sparks"},
    {"gaja_charge", "dust | quake embers"},
    {"leap_kick", "embers | burst_up embers"},
    {"sarpa_lunge", "dust | ring_small embers"},
    {"vadivu_chain", "clones embers | claws ring sparks"},
    {"ballads", "pillar embers | spiral embers ring sparks"},
    {"peach_toss", "leaves | burst_up leaves"},
    {"iron_ring", "sparks | ring sparks"},
    {"cloud_wave", "cloud | ring_small arc"},
    {"zhan_echo_orb", "taiji | sphere sparks"},
    {"zhan_shackle", "embers | quake sparks"},
    {"bo_shuriken", " | sparks"},
    {"shagai_flick", " | dust sparks"},
    {"zhan_pounce", "dust | claws sparks"},
    {"zhan_knee", "embers | burst_up sparks"},
    {"zhan_throw", " | quake dust"},
    {"zhan_echo", "clones charge | ring sparks bolt"},
    {"zhan_strain", "bolt pillar | quake ring bolt"},
    {"zhan_stomp", "charge | quake dust ring"},
    {"zhan_brow", " | burst_up embers"},
    {"zhan_slam", " | quake dust embers"},
    {"zhan_charge", "charge embers | quake ring embers"},
    {"zhan_unchained", "pillar bolt embers | quake ring bolt sparks"},
    };
    return table;
}

// Cuts at the first bar only, so a second one would end up among the impact tokens. Text without a
// bar is all start-up and leaves the impact half empty. "arc | ring sparks" gives {arc} and {ring,
// sparks}. The tokens are copied into strings, so the result does not depend on the recipe text
// staying alive, and they are not checked against PARTS.
std::array<std::vector<std::string>, 2> VfxRecipes::parse(std::string_view recipe) {
    std::array<std::vector<std::string>, 2> out;
    const size_t bar = recipe.find('|');
    const std::string_view halves[2] = {recipe.substr(0, bar),
                                        bar == std::string_view::npos ? std::string_view{} : recipe.substr(bar + 1)};
    for (int h = 0; h < 2; ++h) {
        std::string_view s = halves[h];
        size_t from = 0;
        while (from <= s.size()) {
            size_t sp = s.find(' ', from);
            // The last token has no space after it, so the end of the half stands in for one; from
            // then becomes size + 1 and the loop ends.
            if (sp == std::string_view::npos) sp = s.size();
            // Leading, trailing and doubled spaces give sp == from and add nothing. In " ring
            // sparks" the space at 0 is skipped, then "ring" is taken from 1 to 5.
            if (sp > from) out[h].emplace_back(s.substr(from, sp - from));
            from = sp + 1;
        }
    }
    return out;
}

namespace {

// The length test must come first: for a name shorter than the tail the unsigned subtraction would
// wrap and substr would throw.
bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The transparent std::less<> lets find() take a string_view without building a string. The map is
// built inside the function on first use, as is the table in RECIPES(), so neither depends on the
// order in which statics of different files are set up.
const std::map<std::string, std::array<std::vector<std::string>, 2>, std::less<>>& parsed() {
    static const auto table = [] {
        std::map<std::string, std::array<std::vector<std::string>, 2>, std::less<>> t;
        // emplace keeps an entry that is already there, so of two rows with the same name the
        // first would count.
        for (const auto& [name, recipe] : VfxRecipes::RECIPES()) t.emplace(std::string(name), VfxRecipes::parse(recipe));
        return t;
    }();
    return table;
}

}  // namespace

const std::vector<std::string>& VfxRecipes::parts(std::string_view name, int phase) {
    static const std::vector<std::string> none;
    static const std::array<std::vector<std::string>, 2> grapple1 = parse("ring_small | claws sparks");
    static const std::array<std::vector<std::string>, 2> grapple2 = parse("ring_small | quake dust sparks");
    static const std::array<std::vector<std::string>, 2> other = parse(" | sparks");
    // Both the map's entries and the defaults are two-element arrays indexed by phase, so this
    // test has to stand before every lookup below.
    if (phase < 0 || phase > 1) return none;
    const auto& table = parsed();
    // The table is asked before the endings, so a name ending in _g1 or _g2 can still be given a
    // row of its own.
    if (auto it = table.find(name); it != table.end()) return it->second[phase];
    if (ends_with(name, "_g1")) return grapple1[phase];
    if (ends_with(name, "_g2")) return grapple2[phase];
    // Any other name shows nothing at start-up and plain sparks on impact.
    return other[phase];
}

// Spark count and speed follow from the impact size, so a tier is tuned by three numbers. Light
// has impact 0.6: 8 + 9.6 = 17.6 is cut to 17 sparks, at speed 4.2. Super has 1.6: 33.6 is cut to
// 33 sparks, at speed 11.2.
TierLook VfxRecipes::tier(std::string_view tier) {
    auto look = [](double impact, double star, double ring) {
        return TierLook{impact, star, ring, int(8.0 + 16.0 * impact), 7.0 * impact};
    };
    if (tier == "light") return look(0.6, 0.55, 0.0);
    if (tier == "heavy") return look(1.1, 1.2, 1.7);
    if (tier == "special") return look(1.2, 1.4, 2.0);
    if (tier == "super") return look(1.6, 2.1, 3.3);
    // A tier text not matched above, the empty one included, lands here. The result equals
    // TierLook's own default values (20 sparks, speed 5.6), so the two should be changed together.
    return look(0.8, 0.85, 1.0);
}

bool VfxRecipes::is_part(std::string_view token) {
    return std::find(PARTS.begin(), PARTS.end(), token) != PARTS.end();
}

}  // namespace velmora
