// The sound player's constant tables: banks and their variant counts, voices, pitches, move recipes,
// element banks, and the announcer keys and music tracks the game asks for. The asset generator in
// tools/ reads the same tables, so every file the game can ask for is a file it writes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sound {

// A move's layered sound: an element layer under both halves, two start-up banks, two impact banks
// ("" for none) and a base pitch.
struct MoveRecipe {
    std::string elem, motion_a, motion_b, impact_a, impact_b;
    double pitch = 1.0;
};

struct ElemBanks {
    std::string first;   // hits and floors
    std::string second;  // walls
};

struct Tier {
    double pitch = 1.0;
    double db = -4.0;
};

// Bank name to its number of variants (files bank_1.ogg .. bank_n.ogg under assets/audio/sfx/).
extern const std::map<std::string, int, std::less<>> BANKS;
// The banks in the order they are listed by family (swings, hits, impacts, ...).
extern const std::vector<std::string> BANK_ORDER;
// Voice kind to its line count.
extern const std::map<std::string, int, std::less<>> VOICE_N;
extern const std::vector<std::string> VOICE_ORDER;
// Every fighter id that speaks; any other id is silent.
extern const std::vector<std::string> FIDS;
// A fighter without a voice folder of its own speaks from this one's.
extern const std::map<std::string, std::string, std::less<>> VOICE_FROM;
extern const std::map<std::string, double, std::less<>> VOICE_PITCH;
extern const std::map<std::string, double, std::less<>> BODY_PITCH;
// Move effect name to its recipe; RECIPE_ORDER keeps the table's order.
extern const std::map<std::string, MoveRecipe, std::less<>> RECIPES;
extern const std::vector<std::string> RECIPE_ORDER;
extern const std::map<std::string, ElemBanks, std::less<>> ELEM_BANKS;
extern const std::map<std::string, std::string, std::less<>> GRAPPLE_ELEM;
extern const std::map<std::string, std::string, std::less<>> GRAPPLE_ELEMENT_OF;
extern const std::map<std::string, Tier, std::less<>> SWING;
extern const std::map<std::string, double, std::less<>> ZONE_PITCH;
// Announcer keys without the fighters' names ("name_" + fighter id, one per speaking fighter).
extern const std::vector<std::string> ANNOUNCER_KEYS;
extern const std::vector<std::string> MUSIC_TRACKS;

// The packaged paths ("assets/audio/...").
std::string bank_path(std::string_view bank, int n);
std::string voice_path(std::string_view fid, std::string_view kind, int n);
std::string announcer_path(std::string_view key);
std::string music_path(std::string_view track);

// Every announcer key the game can ask for, names included.
std::vector<std::string> all_announcer_keys();
// The fighters whose voice folders ship (the others speak through VOICE_FROM).
std::vector<std::string> voiced_fighters();
// Every file the tables name, in the order sfx, voice, announcer, music.
std::vector<std::string> all_asset_paths();

// A value of a table, or the fallback when the key is absent.
template <class M, class V>
V lookup(const M& m, std::string_view key, V fallback) {
    auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

}  // namespace velmora::sound
