// The sound player's tables.
#include "game/sound/sound_tables.h"

#include <utility>

namespace velmora::sound {

namespace {

// Holds the names, variant counts, pitches and recipes that the sound player looks up, and builds
// asset paths from them. Banks, voice kinds and recipes are each written once as an ordered list,
// from which a map for lookup and a vector of keys in list order are made. A count n stands for
// files numbered 1 to n, and the path builders turn a name and a number into a file path.
// all_asset_paths walks the same lists, so a changed count or a new row also changes the set of
// files it names.
const std::vector<std::pair<std::string, int>> BANK_LIST = {
    // Swings.
    {"swing_punch", 3}, {"swing_kick", 3}, {"swing_staff", 3}, {"swing_claw", 3}, {"swing_palm", 3},
    {"swing_throw", 2},
    // Hits.
    {"hit_light", 3}, {"hit_medium", 3}, {"hit_heavy", 3},
    // Limb and tier impacts.
    {"imp_staff", 2}, {"imp_claw", 2}, {"imp_kick", 2}, {"imp_palm", 2}, {"imp_special", 2}, {"imp_super", 2},
    // Fight and interface sounds.
    {"block", 3}, {"parry", 1}, {"ko", 1}, {"seal", 1}, {"tick", 1}, {"good", 1}, {"perfect", 1},
    {"crack", 2}, {"floor", 2}, {"wall", 2},
    // Elements.
    {"e_metal_shing", 3}, {"e_metal_clang", 3}, {"e_fire_roar", 2}, {"e_fire_crackle", 2},
    {"e_fire_whoomp", 2}, {"e_wood_creak", 2}, {"e_wood_leaf", 2}, {"e_wood_bamboo", 3},
    {"e_water_splash", 3}, {"e_water_rush", 2}, {"e_water_bubble", 2}, {"e_air_gust", 2},
    {"e_air_whistle", 2}, {"e_earth_rumble", 2}, {"e_earth_rock", 3},
    // Motions.
    {"m_dash", 2}, {"m_spin", 2}, {"m_flurry", 2}, {"m_rise", 2}, {"m_leap", 2}, {"m_charge", 2},
    {"m_beam", 2}, {"m_slam", 2}, {"m_grab", 2}, {"m_sweep", 2}, {"m_counter", 2}, {"m_proj", 2},
    {"m_pluck", 2}, {"m_gongsm", 2}, {"m_drum", 2}, {"m_coil", 2}, {"m_wing", 2}, {"m_sway", 2},
    {"m_implode", 2}, {"m_bell", 2}, {"m_hiss", 2}, {"m_clones", 2}, {"m_drunkgurgle", 2},
    {"m_wind_up", 2}, {"m_roar_tiger", 2}, {"m_roar_dragon", 2},
    // Move impacts.
    {"i_slash", 2}, {"i_crush", 2}, {"i_burst", 2}, {"i_multi", 2}, {"i_lock", 2}, {"i_ring", 2},
    {"i_whump", 2}, {"i_splash", 2}, {"i_zap", 2}, {"i_boom", 1},
};

// The count is the upper end of the random pick in Sfx::voice, and a kind that isn't listed is
// silent there. With a count of 1, as for "evolve", the same line may play twice running; with
// more, an immediate repeat is avoided.
const std::vector<std::pair<std::string, int>> VOICE_LIST = {
    {"light", 4}, {"heavy", 4}, {"special", 3}, {"super", 2}, {"hurt", 4},
    {"hurt_big", 2}, {"ko", 2}, {"win", 2}, {"intro", 2}, {"evolve", 1},
};

// Element layer, motion A, motion B, impact A, impact B, pitch. Five rows per selectable fighter,
// the thrown projectiles, then the boss (lower and heavier).
const std::vector<std::pair<std::string, MoveRecipe>> RECIPE_LIST = {
    {"staff_arc", {"e_metal_shing", "m_sweep", "", "imp_staff", "", 1.0}},
    {"cloud_flip", {"e_air_gust", "m_rise", "m_leap", "i_whump", "", 1.1}},
    {"clone_rush", {"e_metal_shing", "m_clones", "m_dash", "i_multi", "imp_staff", 1.05}},
    {"thousand_staves", {"e_metal_clang", "m_flurry", "m_pluck", "i_multi", "imp_staff", 0.9}},
    {"great_sage", {"e_metal_shing", "m_gongsm", "m_charge", "i_ring", "imp_super", 0.8}},
    {"claw_slash", {"e_fire_crackle", "m_dash", "m_leap", "i_slash", "imp_claw", 1.0}},
    {"rising_claw", {"e_fire_crackle", "m_rise", "m_leap", "i_slash", "", 1.05}},
    {"mountain_throw", {"e_earth_rock", "m_grab", "m_slam", "i_crush", "", 0.9}},
    {"furnace_roar", {"e_fire_whoomp", "m_wind_up", "m_charge", "i_burst", "i_crush", 0.85}},
    {"white_tiger", {"e_fire_roar", "m_roar_tiger", "m_charge", "i_boom", "i_slash", 0.75}},
    {"wine_spray", {"e_water_splash", "m_drunkgurgle", "m_proj", "i_splash", "", 1.0}},
    {"wine_arc", {"e_water_splash", "m_sway", "", "i_whump", "imp_palm", 1.05}},
    {"sway_ghosts", {"e_water_bubble", "m_sway", "m_drunkgurgle", "i_whump", "", 0.95}},
    {"immortals", {"e_water_rush", "m_flurry", "m_sway", "i_multi", "i_splash", 0.9}},
    {"moon_wine", {"e_water_rush", "m_drunkgurgle", "m_charge", "i_splash", "i_whump", 0.85}},
    {"chain_fists", {"e_metal_clang", "m_flurry", "", "i_multi", "", 1.2}},
    {"wing_deflect", {"e_wood_bamboo", "m_counter", "", "i_whump", "imp_palm", 1.1}},
    {"trap_lock", {"e_wood_creak", "m_grab", "m_counter", "i_lock", "imp_palm", 1.05}},
    {"centreline", {"e_wood_bamboo", "m_flurry", "m_counter", "i_multi", "imp_palm", 1.0}},
    {"wood_dummy", {"e_wood_creak", "m_drum", "m_charge", "i_multi", "i_crush", 0.9}},
    {"yin_yang_push", {"e_air_gust", "m_coil", "", "i_whump", "imp_palm", 1.0}},
    {"cloud_hands", {"e_air_whistle", "m_coil", "m_sway", "i_whump", "", 1.05}},
    {"whip_wind", {"e_air_whistle", "m_sweep", "", "i_slash", "", 1.0}},
    {"taiji_sphere", {"e_air_whistle", "m_proj", "m_charge", "i_zap", "i_ring", 0.9}},
    {"wuji", {"e_air_gust", "m_implode", "m_charge", "i_ring", "i_zap", 0.8}},
    {"sanchin_palm", {"e_water_rush", "m_charge", "", "i_whump", "imp_palm", 0.95}},
    {"hakutsuru_rise", {"e_water_splash", "m_rise", "m_wing", "i_burst", "i_splash", 1.1}},
    {"crane_peck", {"e_water_splash", "m_leap", "", "i_crush", "imp_kick", 1.05}},
    {"crane_wings", {"e_water_rush", "m_wing", "m_charge", "i_burst", "imp_palm", 0.9}},
    {"kururunfa", {"e_water_bubble", "m_spin", "m_flurry", "i_multi", "imp_palm", 0.85}},
    {"armada_arc", {"e_wood_leaf", "m_spin", "", "i_whump", "imp_kick", 1.05}},
    {"au_batido", {"e_wood_leaf", "m_spin", "m_leap", "i_whump", "imp_kick", 1.1}},
    {"rasteira", {"e_wood_creak", "m_sweep", "", "i_whump", "", 1.0}},
    {"compasso", {"e_wood_leaf", "m_spin", "m_sway", "i_burst", "imp_kick", 0.95}},
    {"volta_mundo", {"e_wood_bamboo", "m_spin", "m_charge", "i_burst", "i_crush", 0.85}},
    {"teep_push", {"e_fire_crackle", "m_dash", "", "i_whump", "imp_kick", 1.0}},
    {"khao_loi", {"e_fire_crackle", "m_leap", "m_dash", "i_crush", "imp_kick", 1.0}},
    {"sok_klap", {"e_fire_whoomp", "m_spin", "m_sway", "i_slash", "", 1.05}},
    {"wai_khru", {"e_fire_roar", "m_drum", "m_charge", "i_burst", "imp_kick", 0.9}},
    {"hanuman", {"e_fire_roar", "m_leap", "m_wind_up", "i_crush", "imp_kick", 0.85}},
    {"dwi_chagi", {"e_air_gust", "m_spin", "m_leap", "i_whump", "imp_kick", 1.05}},
    {"twio_ap", {"e_air_gust", "m_rise", "m_leap", "i_burst", "imp_kick", 1.1}},
    {"naeryeo", {"e_air_whistle", "m_leap", "", "i_crush", "", 1.0}},
    {"twimyo", {"e_air_whistle", "m_leap", "m_spin", "i_burst", "imp_kick", 0.95}},
    {"hwarang", {"e_air_gust", "m_spin", "m_flurry", "i_multi", "i_burst", 0.85}},
    {"tsuppari", {"e_earth_rock", "m_flurry", "m_dash", "i_multi", "imp_palm", 0.95}},
    {"kachiage", {"e_earth_rock", "m_rise", "", "i_crush", "imp_palm", 0.8}},
    {"uwatenage", {"e_earth_rumble", "m_grab", "m_slam", "i_crush", "", 0.85}},
    {"eagle_prey", {"e_earth_rumble", "m_wing", "m_grab", "i_crush", "imp_palm", 0.8}},
    {"naadam_lion", {"e_earth_rumble", "m_drum", "m_charge", "i_boom", "i_crush", 0.75}},
    {"dambe_spear", {"e_earth_rock", "m_dash", "", "i_crush", "", 0.95}},
    {"bukom_upper", {"e_earth_rock", "m_rise", "", "i_whump", "imp_palm", 0.95}},
    {"ntia_kick", {"e_earth_rock", "m_sweep", "", "i_crush", "imp_kick", 1.0}},
    {"spear_unwound", {"e_earth_rumble", "m_wind_up", "m_dash", "i_burst", "i_crush", 0.85}},
    {"bukom_thunder", {"e_earth_rumble", "m_drum", "m_charge", "i_boom", "imp_palm", 0.8}},
    {"shuto_rush", {"e_metal_shing", "m_dash", "", "i_slash", "", 1.05}},
    {"kuzushi", {"e_metal_clang", "m_counter", "", "i_lock", "", 1.0}},
    {"seoi_nage", {"e_metal_clang", "m_grab", "m_slam", "i_crush", "", 0.95}},
    {"iai_flash", {"e_metal_shing", "m_dash", "m_bell", "i_slash", "i_ring", 0.9}},
    {"ippon", {"e_metal_clang", "m_grab", "m_slam", "i_crush", "imp_palm", 0.85}},
    {"gaja_charge", {"e_fire_whoomp", "m_charge", "m_dash", "i_crush", "", 0.9}},
    {"leap_kick", {"e_fire_crackle", "m_leap", "", "i_whump", "imp_kick", 1.05}},
    {"sarpa_lunge", {"e_fire_crackle", "m_coil", "m_dash", "i_slash", "", 1.1}},
    {"vadivu_chain", {"e_fire_roar", "m_flurry", "m_coil", "i_multi", "imp_kick", 0.95}},
    {"ballads", {"e_fire_roar", "m_bell", "m_charge", "i_burst", "i_ring", 0.85}},
    {"peach_toss", {"e_wood_leaf", "m_proj", "", "i_whump", "", 1.15}},
    {"iron_ring", {"e_metal_clang", "m_proj", "", "i_ring", "", 1.0}},
    {"cloud_wave", {"e_air_gust", "m_proj", "", "i_zap", "", 1.05}},
    {"shagai_flick", {"e_earth_rock", "m_proj", "", "i_crush", "", 1.15}},
    {"bo_shuriken", {"e_metal_shing", "m_proj", "", "i_slash", "", 1.2}},
    {"zhan_echo_orb", {"e_air_whistle", "m_proj", "", "i_zap", "", 0.8}},
    {"zhan_shackle", {"e_metal_clang", "m_proj", "", "i_lock", "", 0.75}},
    {"zhan_pounce", {"e_earth_rumble", "m_dash", "m_leap", "i_slash", "i_crush", 0.8}},
    {"zhan_knee", {"e_earth_rock", "m_leap", "", "i_crush", "imp_kick", 0.8}},
    {"zhan_throw", {"e_earth_rock", "m_grab", "m_slam", "i_crush", "", 0.75}},
    {"zhan_echo", {"e_metal_shing", "m_clones", "m_flurry", "i_multi", "i_ring", 0.7}},
    {"zhan_strain", {"e_earth_rumble", "m_charge", "m_implode", "i_boom", "i_crush", 0.65}},
    {"zhan_stomp", {"e_earth_rumble", "m_wind_up", "m_slam", "i_boom", "i_crush", 0.6}},
    {"zhan_brow", {"e_metal_clang", "m_counter", "", "i_ring", "", 0.85}},
    {"zhan_slam", {"e_earth_rock", "m_wind_up", "m_slam", "i_boom", "imp_palm", 0.7}},
    {"zhan_charge", {"e_earth_rumble", "m_charge", "m_dash", "i_crush", "imp_kick", 0.7}},
    {"zhan_unchained", {"e_metal_shing", "m_gongsm", "m_implode", "i_boom", "i_burst", 0.6}},
};

// A duplicate name keeps its first row here, because map construction ignores later equal keys,
// while keys_of would still list the name twice. Keep names unique so that the map and the order
// vector agree.
template <class V>
std::map<std::string, V, std::less<>> to_map(const std::vector<std::pair<std::string, V>>& list) {
    return {list.begin(), list.end()};
}

// Map iteration would give alphabetical order; this keeps the order in which the rows are written.
template <class V>
std::vector<std::string> keys_of(const std::vector<std::pair<std::string, V>>& list) {
    std::vector<std::string> out;
    for (const auto& [k, v] : list) out.push_back(k);
    return out;
}

}  // namespace

// The maps and key vectors have to stay below their lists: objects at namespace scope in one
// source file are initialized from top to bottom, so a map placed higher would read a list that
// isn't built yet.
const std::map<std::string, int, std::less<>> BANKS = to_map(BANK_LIST);
const std::vector<std::string> BANK_ORDER = keys_of(BANK_LIST);
const std::map<std::string, int, std::less<>> VOICE_N = to_map(VOICE_LIST);
const std::vector<std::string> VOICE_ORDER = keys_of(VOICE_LIST);

// Sfx::voice ignores an id that isn't here. A new fighter also gets a name_ announcer key, and
// all_asset_paths expects a full set of voice files for it unless VOICE_FROM names another
// fighter's folder.
const std::vector<std::string> FIDS = {"kapi", "bao", "mei", "lin", "she", "zui", "long",
                                       "yong", "tai", "ying", "ba", "wu", "kalari", "zhan",
                                       "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};

// Fighters that borrow another's voice files. Sfx::voice uses an entry only when the fighter has
// no voice directory of its own, and it looks up just one step, so the fighter on the right must
// have its own files and not be a key here.
const std::map<std::string, std::string, std::less<>> VOICE_FROM = {
    {"kalari", "lin"},     {"zhan2", "zhan"},    {"sh_silat", "zhan"},
    {"sh_zulu", "zhan"},   {"sh_sambo", "zhan"}, {"sh_lucha", "zhan"},
};

// Looked up by the speaking fighter, not by the folder the file comes from, so kalari speaks lin's
// lines at 0.96. Fighters left out get 1.0, and Sfx::voice multiplies a random 0.97 to 1.04 on
// top.
const std::map<std::string, double, std::less<>> VOICE_PITCH = {
    {"kapi", 1.0}, {"bao", 1.0}, {"mei", 1.0},  {"lin", 1.0}, {"she", 1.0}, {"zui", 0.97},  {"long", 1.0},
    {"yong", 1.0}, {"tai", 1.0}, {"ying", 1.0}, {"ba", 1.0},  {"wu", 1.0},  {"kalari", 0.96},
};

// Base pitch of the grapple recipes, with 1.0 for a fighter left out. The second grapple is
// lowered further: kapi gets 1.08 for g1 and 1.08 * 0.94 = 1.0152 for g2.
const std::map<std::string, double, std::less<>> BODY_PITCH = {
    {"kapi", 1.08}, {"bao", 0.9}, {"mei", 1.05}, {"lin", 1.04}, {"she", 1.02}, {"zui", 0.98},   {"long", 1.0},
    {"yong", 1.06}, {"tai", 1.0}, {"ying", 0.9}, {"ba", 0.94},  {"wu", 0.95},  {"kalari", 1.03},
};

// Sfx::move looks here before it tries to derive a grapple recipe, so a row named like bao_g1
// would replace the derived one. The row's pitch scales every layer: zhan_stomp at 0.6 plays
// motion B at 0.6 * 1.12 = 0.672 and impact B at 0.6 * 0.95 = 0.57.
const std::map<std::string, MoveRecipe, std::less<>> RECIPES = to_map(RECIPE_LIST);
const std::vector<std::string> RECIPE_ORDER = keys_of(RECIPE_LIST);

// The order within a pair matters to Sfx::element: hits and floor bounces use the first bank, wall
// bounces the second, and supers both.
const std::map<std::string, ElemBanks, std::less<>> ELEM_BANKS = {
    {"metal", {"e_metal_clang", "e_metal_shing"}}, {"fire", {"e_fire_crackle", "e_fire_roar"}},
    {"wood", {"e_wood_creak", "e_wood_leaf"}},     {"water", {"e_water_splash", "e_water_rush"}},
    {"air", {"e_air_gust", "e_air_whistle"}},      {"earth", {"e_earth_rock", "e_earth_rumble"}},
};

// Needs a row for each element named in GRAPPLE_ELEMENT_OF, or the recipe is left without an
// element bank. The banks match the first of each pair in ELEM_BANKS, so a grapple shares its
// element sound with a plain hit.
const std::map<std::string, std::string, std::less<>> GRAPPLE_ELEM = {
    {"metal", "e_metal_clang"}, {"fire", "e_fire_crackle"}, {"wood", "e_wood_creak"},
    {"water", "e_water_splash"}, {"air", "e_air_gust"},     {"earth", "e_earth_rock"},
};

// A fighter missing here has no derived grapple recipe, so a name such as zhan_g1 makes no sound
// in Sfx::move. Ids must be free of underscores, because the name is split at its only one.
const std::map<std::string, std::string, std::less<>> GRAPPLE_ELEMENT_OF = {
    {"kapi", "metal"}, {"bao", "fire"},  {"mei", "wood"},  {"lin", "water"}, {"she", "wood"},
    {"zui", "water"},  {"long", "fire"}, {"yong", "air"},  {"tai", "air"},   {"ying", "earth"},
    {"ba", "earth"},   {"wu", "metal"},  {"kalari", "fire"},
};

// From light through medium and heavy to super the pitch drops and the level rises, from 1.12 at
// -7 dB to 0.8 at 0 dB. Special has heavy's level but a higher pitch, 0.92 against 0.86.
const std::map<std::string, Tier, std::less<>> SWING = {
    {"light", {1.12, -7.0}}, {"medium", {1.0, -4.5}}, {"heavy", {0.86, -2.0}},
    {"special", {0.92, -2.0}}, {"super", {0.8, 0.0}},
};

const std::map<std::string, double, std::less<>> ZONE_PITCH = {
    {"head", 1.16}, {"torso", 0.92}, {"arms", 1.08}, {"legs", 1.0}};

// Each key is also the file's stem. The name_ keys of the fighters are not listed, since
// all_announcer_keys adds them from FIDS.
const std::vector<std::string> ANNOUNCER_KEYS = {
    "fight", "counter", "parry", "just_guard", "exhausted", "evolution", "time", "victory",
    "choose", "story", "legend_seal", "mountain_seal", "gourd_seal", "cloud_seal"};

// Sfx::music doesn't check this list; it tries to load whatever name it is given. Renaming
// "victory" needs a change there too, as that name alone turns looping off.
const std::vector<std::string> MUSIC_TRACKS = {
    "title",          "select",         "victory",        "courtyard",  "bamboo",     "waterfall", "cloud_palace",
    "lantern_market", "dragon_palace", "flame_mountain", "snow_monastery", "river_pier", "great_wall"};

namespace {
// The special-move sounds are stored as "technique" files.
std::string file_stem(std::string_view name) {
    // Only whole names are replaced, which is why the imp_ form has its own line. Voice kinds pass
    // through here as well as banks: bao's second "special" line is
    // assets/audio/voice/bao/technique_2.ogg.
    if (name == "special") return "technique";
    if (name == "imp_special") return "imp_technique";
    return std::string(name);
}
}  // namespace

// Numbers start at 1, have no leading zeros and aren't checked against the bank's count.
std::string bank_path(std::string_view bank, int n) {
    return "assets/audio/sfx/" + file_stem(bank) + "_" + std::to_string(n) + ".ogg";
}

// The id is used as the folder name unchanged, so a caller that wants a borrowed voice must pass
// the lender's id, as Sfx::voice does.
std::string voice_path(std::string_view fid, std::string_view kind, int n) {
    return "assets/audio/voice/" + std::string(fid) + "/" + file_stem(kind) + "_" + std::to_string(n) + ".ogg";
}

// Announcer and music files have no variants, so no number is added, and their names skip
// file_stem.
std::string announcer_path(std::string_view key) { return "assets/audio/announcer/" + std::string(key) + ".ogg"; }

std::string music_path(std::string_view track) { return "assets/audio/music/" + std::string(track) + ".ogg"; }

// Works on a copy, as the table is const. Every fighter gets a name key, including those with a
// borrowed voice, so 14 fixed keys and 19 fighters give 33.
std::vector<std::string> all_announcer_keys() {
    std::vector<std::string> keys = ANNOUNCER_KEYS;
    for (const auto& fid : FIDS) keys.push_back("name_" + fid);
    return keys;
}

// Goes by the table alone and never looks at the disk, so a fighter in VOICE_FROM is left out even
// when it has a voice directory that Sfx::voice would use.
std::vector<std::string> voiced_fighters() {
    std::vector<std::string> out;
    for (const auto& fid : FIDS)
        if (!VOICE_FROM.count(fid)) out.push_back(fid);
    return out;
}

// Variants run from 1 to n inclusive, matching the numbers that Sfx::voice picks. Borrowed voices
// add no paths, so a lender's files are listed once: 13 voiced fighters with 26 lines each give
// 338 voice paths.
std::vector<std::string> all_asset_paths() {
    std::vector<std::string> out;
    for (const auto& [bank, n] : BANK_LIST)
        for (int i = 1; i <= n; ++i) out.push_back(bank_path(bank, i));
    for (const auto& fid : voiced_fighters())
        for (const auto& [kind, n] : VOICE_LIST)
            for (int i = 1; i <= n; ++i) out.push_back(voice_path(fid, kind, i));
    for (const auto& key : all_announcer_keys()) out.push_back(announcer_path(key));
    for (const auto& track : MUSIC_TRACKS) out.push_back(music_path(track));
    return out;
}

}  // namespace velmora::sound
