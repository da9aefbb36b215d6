// Combo strings: every fighter's named chains and the functions that read them.
#include "sim/moves.h"

namespace velmora {

// Maps a fighter id to its rows, each holding a title, a tag and the keys in pressing order. A key
// is either a button with a stance digit ("L0", "H1"), a crouching or diagonal press ("cL", "dfH")
// or a special ("s1"). Every key must be a spelling that string_bits knows, since it has no error
// result. The rows here open with "L0", "L1" or "cL", which is what keeps is_weapon_string false
// for them. The transparent comparator std::less<> lets find take a string_view without building a
// std::string.
const std::map<std::string, std::vector<ComboString>, std::less<>> Moves::STRINGS = {
    {"kapi", {
        {"Monkey Picks the Peach", "basic", {"L0", "M0", "H0"}},
        {"Staff Dance", "stance", {"L1", "M1", "H1"}},
        {"Seventy-Two Tricks", "special", {"L0", "M0", "s3"}},
        {"Cloud Somersault Launch", "launch", {"L0", "M0", "dfH"}},
        {"Monkey Steals the Peaches", "low", {"cL", "M0", "cH"}},
        {"Staff Vault Finale", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"bao", {
        {"Tiger and Crane", "basic", {"L0", "M0", "H0"}},
        {"Bear Ploughs the Field", "stance", {"L1", "M1", "H1"}},
        {"Tiger Pounces", "special", {"L0", "M0", "s1"}},
        {"Rising Tiger Launch", "launch", {"L0", "M0", "dfH"}},
        {"Tiger Sweeps the Grass", "low", {"cL", "M0", "cH"}},
        {"Tiger and Crane Fury", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"mei", {
        {"Lin Wan Kuen into Low Kick", "basic", {"L0", "M0", "H0"}},
        {"Pak Sau, Lap Sau, Punch", "stance", {"L1", "M1", "H1"}},
        {"Bong Sau, Tan Sau, Chain", "special", {"L0", "M0", "s1"}},
        {"Kwan Jarn Rising Elbow", "launch", {"L0", "M0", "dfH"}},
        {"Biu Jee Low Chain", "low", {"cL", "M0", "cH"}},
        {"Chain Punch Storm", "stance2", {"L1", "M1", "s1"}},
    }},
    {"zui", {
        {"One Cup, Two Cups", "basic", {"L0", "M0", "H0"}},
        {"Stumble and Topple", "stance", {"L1", "M1", "H1"}},
        {"Last Round", "special", {"L0", "M0", "s3"}},
        {"Tipsy Uppercut Launch", "launch", {"L0", "M0", "dfH"}},
        {"Drunken Trip and Fall", "low", {"cL", "M0", "cH"}},
        {"Bottomless Cup", "long", {"L0", "M0", "H0", "s3"}},
    }},
    {"kalari", {
        {"Palm, Palm, Low Kick", "basic", {"L0", "M0", "H0"}},
        {"Marjara Spin into Sweep", "stance", {"L1", "M1", "H1"}},
        {"Simha into Gaja Charge", "special", {"L0", "M0", "s1"}},
        {"Kalari Rising Palm", "launch", {"L0", "M0", "dfH"}},
        {"Hooking Sweep Combo", "low", {"cL", "M0", "cH"}},
        {"Kalari Fury", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"lin", {
        {"Zuki, Zuki, Mawashi-geri", "basic", {"L0", "M0", "H0"}},
        {"Nukite, Shuto, Mae-geri", "basic", {"cL", "M1", "H1"}},
        {"Crane Circle into Sanchin", "special", {"L0", "M0", "s1"}},
        {"Age-zuki Rising Strike", "launch", {"L0", "M0", "dfH"}},
        {"Gedan Barai Combo", "low", {"cL", "M0", "cH"}},
        {"Crane Wing Finale", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"yong", {
        {"Ap, Dollyeo, Dwi Dollyeo", "basic", {"L0", "M0", "H0"}},
        {"Pumbalgi, Yeop, Hulyeo", "stance", {"L1", "M1", "H1"}},
        {"Bit, Dollyeo, Jump Back Kick", "special", {"L1", "M1", "s1"}},
        {"Mureup Chagi Launch", "launch", {"L0", "M0", "dfH"}},
        {"Hulyeo Low Combo", "low", {"cL", "M0", "cH"}},
        {"Triple Kick Finisher", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"long", {
        {"Jab, Teep, Te Chiang", "basic", {"L0", "M0", "H0"}},
        {"Teep, Khao, Sok", "stance", {"L1", "M1", "H1"}},
        {"Sok Tat into Sok Klap", "special", {"L1", "M1", "s3"}},
        {"Sok Ngat Rising Elbow", "launch", {"L0", "M0", "dfH"}},
        {"Low Kick Cascade", "low", {"cL", "M0", "cH"}},
        {"Art of Eight Limbs", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"she", {
        {"Ginga, Meia Lua, Armada", "special", {"L0", "M0", "s1"}},
        {"Queixada, Cocorinha, Rasteira", "basic", {"L0", "M0", "H0"}},
        {"Au, Martelo, Negativa", "stance", {"L1", "M1", "H1"}},
        {"Cabecada Rise", "launch", {"L0", "M0", "dfH"}},
        {"Rasteira Roda", "low", {"cL", "M0", "cH"}},
        {"Roda de Capoeira", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"ba", {
        {"Jab, Jab, Spear", "special", {"L0", "M0", "s1"}},
        {"Jab, Hook, Ntia", "basic", {"L0", "M0", "H0"}},
        {"Duck, Spear, Crescent", "stance", {"L1", "M1", "H1"}},
        {"Bukom Uppercut Launch", "launch", {"L0", "M0", "dfH"}},
        {"Engolo Low Combo", "low", {"cL", "M0", "cH"}},
        {"Bukom Barrage", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"wu", {
        {"Atemi, Atemi, Ashi-barai", "basic", {"L0", "M0", "H0"}},
        {"Kuzushi into O-soto", "stance", {"L1", "M1", "H1"}},
        {"Atemi into Seoi Nage", "special", {"L0", "M0", "s1"}},
        {"Rising Palm Launch", "launch", {"L0", "M0", "dfH"}},
        {"De-ashi Sweep Combo", "low", {"cL", "M0", "cH"}},
        {"Kenjutsu Judo Finish", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"ying", {
        {"Tsuppari, Tsuppari, Yorikiri", "basic", {"L0", "M0", "H0"}},
        {"Slap, Grab, Ketaguri", "stance", {"L1", "M1", "H1"}},
        {"Charge into Uwatenage", "special", {"L0", "M0", "s1"}},
        {"Kachiage Lift", "launch", {"L0", "M0", "dfH"}},
        {"Ashi-tori Trip Combo", "low", {"cL", "M0", "cH"}},
        {"Yokozuna Rush", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"tai", {
        {"Grasp the Sparrow's Tail", "basic", {"L0", "M0", "H0"}},
        {"Parting the Wild Horse's Mane", "stance", {"L1", "M1", "H1"}},
        {"Brush Knee into Push", "special", {"L0", "M0", "s1"}},
        {"Golden Rooster Rises", "launch", {"L0", "M0", "dfH"}},
        {"Sweep the Lotus Combo", "low", {"cL", "M0", "cH"}},
        {"Cloud Hands Finale", "long", {"L0", "M0", "H0", "s3"}},
    }},
    {"zhan", {
        {"Echo of the Masters", "basic", {"L0", "M0", "H0"}},
        {"Bored Lesson", "stance", {"L1", "M1", "H1"}},
        {"Stolen Art", "special", {"L0", "M0", "s1"}},
        {"Echo Rising", "launch", {"L0", "M0", "dfH"}},
        {"Earth Sweep Combo", "low", {"cL", "M0", "cH"}},
        {"Absorbed Finale", "long", {"L0", "M0", "H0", "s1"}},
    }},
    {"zhan2", {
        {"War God's Answer", "basic", {"L0", "M0", "H0"}},
        {"Bronze Rain", "stance", {"L1", "M1", "H1"}},
        {"Chains Break", "special", {"L0", "M0", "s2"}},
        {"War Fist Rising", "launch", {"L0", "M0", "dfH"}},
        {"Bronze Sweep Combo", "low", {"cL", "M0", "cH"}},
        {"Unchained Finale", "long", {"L0", "M0", "H0", "s2"}},
    }},
    {"sh_silat", {
        {"Langkah Tiga", "basic", {"L0", "M0", "H0"}},
        {"Harimau Rising", "launch", {"L0", "M0", "dfH"}},
        {"Sapuan Finish", "low", {"cL", "M0", "cH"}},
    }},
    {"sh_zulu", {
        {"Shield and Stamp", "basic", {"L0", "M0", "H0"}},
        {"Forearm Rising", "launch", {"L0", "M0", "dfH"}},
        {"Low Hook Finish", "low", {"cL", "M0", "cH"}},
    }},
    {"sh_sambo", {
        {"Jab, Collar, Kick", "basic", {"L0", "M0", "H0"}},
        {"Uppercut Lift", "launch", {"L0", "M0", "dfH"}},
        {"Podsechka Finish", "low", {"cL", "M0", "cH"}},
    }},
    {"sh_lucha", {
        {"Chop, Smash, Voladora", "basic", {"L0", "M0", "H0"}},
        {"Huracan Lift", "launch", {"L0", "M0", "dfH"}},
        {"Rolling Sweep Finish", "low", {"cL", "M0", "cH"}},
    }},
};

// Same layout as STRINGS, but every row opens with "wL", and that leading 'w' is the only mark
// is_weapon_string looks for. A new row must therefore start with a 'w' key, or it will be taken
// for a bare-handed string. Ids without an entry, such as "sh_silat", have no weapon strings, and
// strings() then returns the bare rows alone.
const std::map<std::string, std::vector<ComboString>, std::less<>> Moves::WEAPON_STRINGS = {
    {"kapi", {{"Staff Whirlwind", "weapon", {"wL", "wM", "wH"}},
        {"Ruyi Jingu Strike", "weapon_sp", {"wL", "wM", "wS"}},
        {"Staff Pole-Vault Lift", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"bao", {{"Pole and Ring Rhythm", "weapon", {"wL", "wM", "wH"}},
        {"Iron Ring Roar", "weapon_sp", {"wL", "wM", "wS"}},
        {"Porter Lifts the Load", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"mei", {{"Twin Blade Flow", "weapon", {"wL", "wM", "wH"}},
        {"Eight Knives Unfold", "weapon_sp", {"wL", "wM", "wS"}},
        {"Butterfly Takes Wing", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"zui", {{"Gourd Pendulum", "weapon", {"wL", "wM", "wH"}},
        {"Meteor Gourd Spill", "weapon_sp", {"wL", "wM", "wS"}},
        {"Gourd Bounces High", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"kalari", {{"Val and Shield Cycle", "weapon", {"wL", "wM", "wH"}},
        {"Urumi Uncoils", "weapon_sp", {"wL", "wM", "wS"}},
        {"Val Spins Skyward", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"lin", {{"Tonfa Triple Rhythm", "weapon", {"wL", "wM", "wH"}},
        {"Twin Wings Close", "weapon_sp", {"wL", "wM", "wS"}},
        {"Tonfa Rising Spiral", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"yong", {{"Gonbong Three Cuts", "weapon", {"wL", "wM", "wH"}},
        {"Dano Cudgel Storm", "weapon_sp", {"wL", "wM", "wS"}},
        {"Cudgel Lifts the Tiger", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"long", {{"Mai Sok Crossfire", "weapon", {"wL", "wM", "wH"}},
        {"Board Thrown, Board Caught", "weapon_sp", {"wL", "wM", "wS"}},
        {"Mai Sok Rising Elbow", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"she", {{"Maculele Three-Beat", "weapon", {"wL", "wM", "wH"}},
        {"Roda of Sticks", "weapon_sp", {"wL", "wM", "wS"}},
        {"Sticks Toss the Ginga", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"ba", {{"Wrapped Fist Trio", "weapon", {"wL", "wM", "wH"}},
        {"Unwound Spear Rush", "weapon_sp", {"wL", "wM", "wS"}},
        {"Cord-Tail Uppercut", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"wu", {{"Kesa, Yoko, Kiri", "weapon", {"wL", "wM", "wH"}},
        {"Iai at the Third Beat", "weapon_sp", {"wL", "wM", "wS"}},
        {"Kesa-giri Lift", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"ying", {{"Uurga Herding Sweep", "weapon", {"wL", "wM", "wH"}},
        {"Lasso the Wild Horse", "weapon_sp", {"wL", "wM", "wS"}},
        {"Pole Lifts the Calf", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"tai", {{"Fan Opens, Fan Closes", "weapon", {"wL", "wM", "wH"}},
        {"Gust of the Iron Fan", "weapon_sp", {"wL", "wM", "wS"}},
        {"Fan Lifts the Cloud", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"zhan", {{"Chains of the Old Seal", "weapon", {"wL", "wM", "wH"}},
        {"Seal-Breaker Lash", "weapon_sp", {"wL", "wM", "wS"}},
        {"Shackles Rise", "weapon_launch", {"wL", "wM", "wDF"}}}},
    {"zhan2", {{"Bronze Chain Thunder", "weapon", {"wL", "wM", "wH"}},
        {"War God's Seal-Breaker", "weapon_sp", {"wL", "wM", "wS"}},
        {"Chains Lift the Mountain", "weapon_launch", {"wL", "wM", "wDF"}}}},
};

namespace {

// Gives bare_strings something to refer to when an id is unknown. It must have static lifetime,
// because a reference to a local empty vector would dangle once the function returned.
const std::vector<ComboString> kNoStrings;

// Input-word bits (the control word's layout).
constexpr int64_t LEFT = 1;
// LEFT and RIGHT are fixed directions, not relative to the fighter. string_bits turns forward and
// back into one of them from the facing.
constexpr int64_t RIGHT = 2;
// The value 4 between RIGHT and DOWN is skipped on purpose of position: these numbers are bits of
// a shared word, so they cannot be renumbered here alone.
constexpr int64_t DOWN = 8;
// Each button and direction has its own bit, so string_bits can combine them with plain addition.
// That equals a bitwise OR only while no bit is added twice.
constexpr int64_t LP = 16;
constexpr int64_t MP = 32;
constexpr int64_t HP = 64;
constexpr int64_t SP = 128;

}  // namespace

// Builds a fresh list by value, so the caller may change or keep it without touching the tables.
// For "kapi" it holds the 6 bare rows followed by the 3 weapon rows, 9 in all. An id found in
// neither table gives an empty list.
std::vector<ComboString> Moves::strings(std::string_view fid) {
    std::vector<ComboString> out;
    if (auto it = STRINGS.find(fid); it != STRINGS.end()) out = it->second;
    // Weapon rows go after the bare ones, so an index into bare_strings(fid) names the same string
    // in this list.
    if (auto it = WEAPON_STRINGS.find(fid); it != WEAPON_STRINGS.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    return out;
}

// Returns a reference into the table and copies nothing, unlike strings(). Weapon rows are left
// out, and an unknown id gives the shared empty list, so the caller needs no separate check.
const std::vector<ComboString>& Moves::bare_strings(std::string_view fid) {
    auto it = STRINGS.find(fid);
    return it == STRINGS.end() ? kNoStrings : it->second;
}

// Judges the whole string by the first letter of its first key: {"wL", "wM", "wS"} is a weapon
// string, {"L0", "M0", "s1"} is not. Later keys are not looked at, so a string that mixed both
// kinds would count as whatever it opens with.
bool Moves::is_weapon_string(const ComboString& st) {
    // The two empty checks must come first, because front() on an empty vector or string is
    // undefined. A string with no keys, or with an empty first key, counts as bare-handed.
    return !st.keys.empty() && !st.keys.front().empty() && st.keys.front().front() == 'w';
}

// Finds the one stance a string needs: 1 as soon as any normal carries the digit 1, otherwise 0.
// {"L1", "M1", "H1"} gives 1 and {"L0", "M0", "dfH"} gives 0. {"cL", "M1", "H1"} also gives 1,
// although its first key names no stance, so the whole list has to be searched.
int64_t Moves::string_stance(const std::vector<std::string>& keys) {
    // The size test keeps k[1] in range and the letter test is needed because "s1" also ends in
    // '1'. Without it {"L0", "M0", "s1"} would be reported as stance 1.
    for (const auto& k : keys)
        if (k.size() == 2 && k[1] == '1' && (k[0] == 'L' || k[0] == 'M' || k[0] == 'H')) return 1;
    // Reached by stance 0 strings, by weapon strings, whose keys have no digit, and by an empty
    // list.
    return 0;
}

// Translates one key into the input word that performs it, with right telling whether forward is
// RIGHT. Whole-word matches are tried first and the first-letter rules for normals last. The
// stance is not part of the result: "L0" and "L1" both give 16, so the caller has to get it from
// string_stance.
int64_t Moves::string_bits(std::string_view key, bool right) {
    // Only keys with a forward or back part depend on the facing. "dfH" is 8 + 2 + 64 = 74 facing
    // right and 8 + 1 + 64 = 73 facing left.
    const int64_t fwd = right ? RIGHT : LEFT;
    const int64_t back = right ? LEFT : RIGHT;
    // Weapon keys give the same bits as their bare counterparts: "wL" and "L0" are both 16, "wDF"
    // and "dfH" match too. The word therefore cannot tell whether a weapon is meant;
    // is_weapon_string answers that from the keys.
    if (key == "wL") return LP;
    if (key == "wM") return MP;
    if (key == "wH") return HP;
    if (key == "wLow") return DOWN + LP;
    if (key == "wDF") return DOWN + fwd + HP;
    if (key == "wS") return SP;
    // The crouching keys need exact matches here, because the fallbacks below look only at the
    // first letter and know nothing of 'c'. Without this line "cL" would end up as HP.
    if (key == "cL") return DOWN + LP;
    if (key == "cH") return DOWN + HP;
    if (key == "dfH") return DOWN + fwd + HP;
    // The digit of a special selects the direction held with SP: none for "s1", down for "s2",
    // back for "s3" and forward for "s4". It has nothing to do with the stance digit of the
    // normals.
    if (key == "s1") return SP;
    if (key == "s2") return DOWN + SP;
    // Back + SP is 1 + 128 = 129 facing right and 2 + 128 = 130 facing left. That second word is
    // also what "s4" gives facing right, so a wrong facing turns one special into another.
    if (key == "s3") return back + SP;
    if (key == "s4") return fwd + SP;
    // The normals give only the button: the stance is whatever the fighter is in.
    if (!key.empty() && key.front() == 'L') return LP;
    // A first-letter test is enough for normals, since every other spelling that starts with a
    // different letter has been handled above.
    if (!key.empty() && key.front() == 'M') return MP;
    // "H0" and "H1" end here, but so does anything unrecognised, including an empty key. A
    // misspelt key thus becomes a plain HP press without any error, and a new kind of key needs
    // its own branch above.
    return HP;
}

}  // namespace velmora

