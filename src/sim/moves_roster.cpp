// The roster: the nineteen fighters, the select order and the element colours.
#include "sim/moves.h"

namespace velmora {

// Defines who is in the game and answers lookups about them by id or element. FIGHTERS holds the
// data of each fighter, while ORDER and a file-local list of ids supply the sequences a sorted map
// cannot. The lists are written by hand and nothing checks them against the map, so adding a
// fighter means editing FIGHTERS, the full list and, if selectable, ORDER. An entry's element is a
// plain string that leads to ELEMENT_COLOR.
const std::map<std::string, RosterEntry, std::less<>> Moves::FIGHTERS = {
    {"kapi", RosterEntry{.name = "KAPI", .style = "Monkey Kung Fu", .stances = {"MONKEY", "STAFF"}, .hp = 795.0, .walk = 2.4,
        .dmg = 0.92, .reach = 0.1, .speed = 0, .weight = 1.0, .element = "metal", .color = {0.93, 0.74, 0.25},
        .height = 1.66, .staff = true}},
    {"bao", RosterEntry{.name = "BAO", .style = "Hung Gar", .stances = {"TIGER", "BEAR"}, .hp = 790.0, .walk = 1.9,
        .dmg = 0.99, .reach = 0.0, .speed = 1, .weight = 1.25, .element = "fire", .color = {0.9, 0.42, 0.18},
        .height = 1.86, .staff = false}},
    {"mei", RosterEntry{.name = "MEI", .style = "Wing Chun", .stances = {"CENTRELINE", "STICKY HANDS"}, .hp = 920.0, .walk = 2.5,
        .dmg = 1.16, .reach = -0.1, .speed = -1, .weight = 0.9, .element = "wood", .color = {0.35, 0.75, 0.35},
        .height = 1.62, .staff = false}},
    {"zui", RosterEntry{.name = "ZUI", .style = "Drunken Fist", .stances = {"TIPSY", "STAGGER"}, .hp = 810.0, .walk = 2.0,
        .dmg = 0.94, .reach = 0.05, .speed = 0, .weight = 1.1, .element = "water", .color = {0.55, 0.12, 0.2},
        .height = 1.7, .staff = false}},
    {"kalari", RosterEntry{.name = "NILA", .style = "Kalaripayattu", .stances = {"SIMHA", "SARPA"}, .hp = 790.0, .walk = 2.6,
        .dmg = 0.96, .reach = 0.1, .speed = 0, .weight = 0.9, .element = "fire", .color = {0.8, 0.15, 0.12},
        .height = 1.64, .staff = false}},
    {"lin", RosterEntry{.name = "LIN", .style = "Okinawan Karate", .stances = {"SANCHIN", "CRANE"}, .hp = 750.0, .walk = 2.3,
        .dmg = 0.88, .reach = 0.2, .speed = 0, .weight = 0.9, .element = "water", .color = {0.3, 0.55, 0.95},
        .height = 1.68, .staff = false}},
    {"yong", RosterEntry{.name = "YONG", .style = "Taekwondo", .stances = {"KYORUGI", "PUMBALGI"}, .hp = 790.0, .walk = 2.5,
        .dmg = 0.91, .reach = 0.15, .speed = 0, .weight = 0.9, .element = "air", .color = {0.85, 0.2, 0.25},
        .height = 1.65, .staff = false}},
    {"long", RosterEntry{.name = "NAK", .style = "Muay Thai", .stances = {"MUAY", "CLINCH"}, .hp = 790.0, .walk = 2.3,
        .dmg = 1.0, .reach = 0.05, .speed = 0, .weight = 1.0, .element = "fire", .color = {0.75, 0.1, 0.1},
        .height = 1.74, .staff = false}},
    {"she", RosterEntry{.name = "SU", .style = "Capoeira", .stances = {"GINGA", "NEGATIVA"}, .hp = 800.0, .walk = 2.6,
        .dmg = 0.91, .reach = 0.15, .speed = -1, .weight = 0.9, .element = "wood", .color = {0.2, 0.62, 0.35},
        .height = 1.7, .staff = false}},
    {"ba", RosterEntry{.name = "KWAME", .style = "Bukom Boxing", .stances = {"SHIELD", "SPEAR"}, .hp = 800.0, .walk = 2.3,
        .dmg = 1.03, .reach = 0.0, .speed = 0, .weight = 1.1, .element = "earth", .color = {0.95, 0.62, 0.15},
        .height = 1.8, .staff = false}},
    {"wu", RosterEntry{.name = "HAYATO", .style = "Kenjutsu + Judo", .stances = {"SHIZENTAI", "JIGOTAI"}, .hp = 840.0, .walk = 2.1,
        .dmg = 0.95, .reach = 0.05, .speed = 0, .weight = 1.1, .element = "metal", .color = {0.22, 0.24, 0.42},
        .height = 1.76, .staff = false}},
    {"ying", RosterEntry{.name = "BURGED", .style = "Bokh + Sumo", .stances = {"BOKH", "SUMO"}, .hp = 860.0, .walk = 1.9,
        .dmg = 1.0, .reach = 0.05, .speed = 1, .weight = 1.35, .element = "earth", .color = {0.2, 0.32, 0.7},
        .height = 1.86, .staff = false}},
    {"tai", RosterEntry{.name = "HENG", .style = "Tai Chi", .stances = {"CLOUD", "WHIP"}, .hp = 880.0, .walk = 1.9,
        .dmg = 1.02, .reach = 0.1, .speed = 1, .weight = 1.05, .element = "air", .color = {0.92, 0.92, 0.88},
        .height = 1.74, .staff = false}},
    {"zhan", RosterEntry{.name = "ZHAN", .style = "The Absorbed Arts", .stances = {"SEALED", "BORED"}, .hp = 1000.0, .walk = 2.0,
        .dmg = 1.04, .reach = 0.15, .speed = 1, .weight = 1.5, .element = "earth", .color = {0.72, 0.5, 0.28},
        .height = 2.05, .staff = false, .boss = true}},
    {"zhan2", RosterEntry{.name = "ZHAN UNSEALED", .style = "The War God", .stances = {"UNSEALED", "WAR GOD"}, .hp = 1000.0, .walk = 2.2,
        .dmg = 1.1, .reach = 0.2, .speed = 0, .weight = 1.6, .element = "fire", .color = {0.85, 0.45, 0.18},
        .height = 2.1, .staff = false, .boss = true}},
    {"sh_silat", RosterEntry{.name = "SILAT SHADE", .style = "Pencak Silat", .stances = {"KUDA-KUDA", "HARIMAU"}, .hp = 860.0, .walk = 2.3,
        .dmg = 0.98, .reach = 0.15, .speed = 0, .weight = 1.0, .element = "water", .color = {0.32, 0.22, 0.55},
        .height = 1.74, .staff = false, .shade = true}},
    {"sh_zulu", RosterEntry{.name = "STICK SHADE", .style = "Nguni Stick Fighting", .stances = {"INDUKU", "IHAWU"}, .hp = 860.0, .walk = 2.4,
        .dmg = 1.0, .reach = 0.2, .speed = 0, .weight = 1.05, .element = "earth", .color = {0.36, 0.24, 0.5},
        .height = 1.8, .staff = false, .shade = true}},
    {"sh_sambo", RosterEntry{.name = "SAMBO SHADE", .style = "Sambo", .stances = {"STOIKA", "BOROTSOVSKAYA"}, .hp = 900.0, .walk = 2.0,
        .dmg = 1.02, .reach = 0.0, .speed = 1, .weight = 1.3, .element = "metal", .color = {0.3, 0.26, 0.48},
        .height = 1.84, .staff = false, .shade = true, .no_weapon = true}},
    {"sh_lucha", RosterEntry{.name = "LUCHA SHADE", .style = "Lucha Libre", .stances = {"TECNICO", "AEREO"}, .hp = 840.0, .walk = 2.6,
        .dmg = 0.97, .reach = 0.05, .speed = -1, .weight = 0.95, .element = "fire", .color = {0.4, 0.2, 0.5},
        .height = 1.76, .staff = false, .shade = true, .no_weapon = true}},
};

// Holds exactly the entries of FIGHTERS marked neither boss nor shade. The sequence has to be
// stored because iterating over the map gives alphabetical order, which starts with "ba" and not
// "kapi".
const std::vector<std::string> Moves::ORDER = {
    "kapi", "bao", "mei", "zui", "kalari", "lin", "yong", "long", "she", "ba", "wu", "ying", "tai"};

// Components run from 0 to 1. All six element names used in FIGHTERS have a row here; a misspelt
// element in a roster entry would not fail but fall back to the default colour. This is separate
// from a fighter's own .color, so kapi has one gold of its own and another for metal.
const std::map<std::string, Rgb, std::less<>> Moves::ELEMENT_COLOR = {
    {"metal", Rgb{1.0, 0.9, 0.5}},
    {"fire", Rgb{1.0, 0.45, 0.15}},
    {"wood", Rgb{0.55, 1.0, 0.4}},
    {"water", Rgb{0.4, 0.78, 1.0}},
    {"air", Rgb{0.85, 0.95, 1.0}},
    {"earth", Rgb{0.85, 0.6, 0.3}},
};

namespace {
// Roster order: the selectable fighters, the bosses, the shades.
const std::vector<std::string> ALL_IDS = {
    "kapi", "bao", "mei", "zui", "kalari", "lin", "yong",
    "long", "she", "ba", "wu", "ying", "tai", "zhan",
    "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};
}  // namespace

// The pointer leads into the constant map, so it stays valid until the program's static data is
// destroyed and must not be freed. Callers have to test for null before using it.
const RosterEntry* Moves::fighter(std::string_view id) {
    // std::less<> lets find compare the string_view directly, without building a temporary
    // std::string.
    auto it = FIGHTERS.find(id);
    return it == FIGHTERS.end() ? nullptr : &it->second;
}

// Hands out a reference to the constant itself, so a call copies nothing.
const std::vector<std::string>& Moves::order() { return ORDER; }

// The list behind this is local to the file, which makes this method the only way to reach it from
// elsewhere.
const std::vector<std::string>& Moves::all_ids() { return ALL_IDS; }

// Returns a copy, so unlike fighter() there is no null to test for, and an unknown element cannot
// be told from a known one of the same colour.
Rgb Moves::element_color(std::string_view element) {
    auto it = ELEMENT_COLOR.find(element);
    // find is used because operator[] would insert a missing key and cannot be called on a const
    // map.
    return it == ELEMENT_COLOR.end() ? Rgb{} : it->second;
}

}  // namespace velmora
