// Grapples, reversals and weapons: the shared bases and every fighter's rows.
#include "sim/moves.h"

namespace velmora {

// Holds the constant rows behind grapples, reversals and weapon moves; there is no logic here
// beyond building the tables at start-up. Each kind of move is split in two: timing and damage sit
// in bases shared by the whole roster, while names, limbs and finishers sit in maps keyed by
// fighter id. GRAPPLES pairs with GRAPPLE_BASE by key, REVERSALS with REV_CATCH and REV_HOLD, and
// WEAPONS with WEAPON_BASE by position through WEAPON_KEYS. The three fighter maps each hold the
// same nineteen ids, so a new fighter needs a row in all of them.
const std::vector<std::pair<std::string, GrappleBase>> Moves::GRAPPLE_BASE = {
    {"g1", GrappleBase{.startup = 5, .active = 3, .recovery = 24, .reach = 0.85, .gap = 10, .beat_dmg = 18.0, .fin_dmg = 62.0, .fin_at = 50, .hold = 62, .tech = true}},
    {"g2", GrappleBase{.startup = 8, .active = 3, .recovery = 32, .reach = 0.85, .gap = 9, .beat_dmg = 14.0, .fin_dmg = 72.0, .fin_at = 66, .hold = 78, .tech = false}},
};

// Each fighter lists g1 and then g2, the keys of GRAPPLE_BASE. HoldRow is filled by position as
// name, sub, beats, finisher; name and sub are both strings, so swapping them still compiles. The
// length of beats is the number of strikes in the hold: two in each g1 row and four in each g2
// row. With the shared numbers, kapi's g1 comes to 2 x 18 + 62 = 98 before any adjustment and the
// g2 to 4 x 14 + 72 = 128, so adding a limb to a row also adds damage and needs room before
// fin_at.
const std::map<std::string, std::vector<std::pair<std::string, HoldRow>>, std::less<>> Moves::GRAPPLES = {
    {"kapi", {
        {"g1", HoldRow{"Monkey Plucks the Fruit", "Chin Na · seize and strike", {Limb::palm, Limb::knee}, HoldFinish::toss}},
        {"g2", HoldRow{"Monkey Climbs the Tree", "climb · knee · knee · kick away", {Limb::knee, Limb::knee, Limb::claw, Limb::knee}, HoldFinish::launch}},
    }},
    {"bao", {
        {"g1", HoldRow{"Tiger Seizes the Prey", "Hung Gar · tiger claw grip", {Limb::claw, Limb::claw}, HoldFinish::toss}},
        {"g2", HoldRow{"Bear Hug Crush", "Shuai Jiao · body lock and slam", {Limb::arm, Limb::arm, Limb::head, Limb::knee}, HoldFinish::slam}},
    }},
    {"mei", {
        {"g1", HoldRow{"Pull and Drop", "Wing Chun · lap sau pull · sweep", {Limb::arm, Limb::palm}, HoldFinish::toss}},
        {"g2", HoldRow{"Pak Sau Trap", "Wing Chun · slap · trap · elbow · palm", {Limb::palm, Limb::arm, Limb::elbow, Limb::palm}, HoldFinish::toss}},
    }},
    {"zui", {
        {"g1", HoldRow{"Drunkard Leans on a Friend", "Zui Quan · stagger clinch", {Limb::arm, Limb::head}, HoldFinish::behind}},
        {"g2", HoldRow{"Immortal Lifts the Cauldron", "Zui Quan · lift and drop", {Limb::arm, Limb::elbow, Limb::knee, Limb::head}, HoldFinish::slam}},
    }},
    {"kalari", {
        {"g1", HoldRow{"Wrist Catch Roll Throw", "Kalari · catch · shoulder roll throw", {Limb::arm, Limb::palm}, HoldFinish::behind}},
        {"g2", HoldRow{"Marma Strike Chain", "Kalari · catch · palm · palm · knee · throw", {Limb::palm, Limb::palm, Limb::knee, Limb::elbow}, HoldFinish::slam}},
    }},
    {"lin", {
        {"g1", HoldRow{"Koshi-nage (Hip Toss)", "Naha-te · wrist catch and hip toss", {Limb::palm, Limb::knee}, HoldFinish::behind}},
        {"g2", HoldRow{"Sanchin Lock", "Goju · trap · elbow · knee · toss", {Limb::arm, Limb::elbow, Limb::knee, Limb::palm}, HoldFinish::toss}},
    }},
    {"yong", {
        {"g1", HoldRow{"Taekkyeon Leg Hook", "Taekkyeon · hook the leg · roll", {Limb::arm, Limb::knee}, HoldFinish::toss}},
        {"g2", HoldRow{"Hwalgaejit Catch", "Taekkyeon · wing catch · knee · kick away", {Limb::arm, Limb::knee, Limb::knee, Limb::knee}, HoldFinish::launch}},
    }},
    {"long", {
        {"g1", HoldRow{"Chap Kho Knee", "Muay Thai · clinch · khao", {Limb::knee, Limb::knee}, HoldFinish::toss}},
        {"g2", HoldRow{"Swan Neck Dump", "Muay Thai · clinch · knee · knee · elbow · dump", {Limb::knee, Limb::knee, Limb::elbow, Limb::knee}, HoldFinish::slam}},
    }},
    {"she", {
        {"g1", HoldRow{"Tesoura (Scissors)", "Capoeira · scissor takedown", {Limb::knee, Limb::arm}, HoldFinish::slam}},
        {"g2", HoldRow{"Arrastao", "Capoeira · dragging takedown · cabecada", {Limb::arm, Limb::head, Limb::knee, Limb::arm}, HoldFinish::slam}},
    }},
    {"ba", {
        {"g1", HoldRow{"Shield-Hand Trip", "Dambe · shield hand grabs · trip", {Limb::arm, Limb::palm}, HoldFinish::toss}},
        {"g2", HoldRow{"Bukom Clinch Storm", "boxing clinch · hook · hook · uppercut · shove", {Limb::arm, Limb::arm, Limb::elbow, Limb::arm}, HoldFinish::toss}},
    }},
    {"wu", {
        {"g1", HoldRow{"O-soto-gari", "Judo · break balance · reap the leg", {Limb::palm, Limb::arm}, HoldFinish::slam}},
        {"g2", HoldRow{"Uchi Mata", "Judo · grip · kuzushi · atemi · inner-thigh throw", {Limb::arm, Limb::palm, Limb::elbow, Limb::knee}, HoldFinish::behind}},
    }},
    {"ying", {
        {"g1", HoldRow{"Bokh Hip Lift", "Bokh · collar grip · hip lift and drop", {Limb::arm, Limb::arm}, HoldFinish::slam}},
        {"g2", HoldRow{"Yorikiri into Uwatenage", "Sumo · belt grip · drive · overarm throw", {Limb::arm, Limb::head, Limb::arm, Limb::arm}, HoldFinish::behind}},
    }},
    {"tai", {
        {"g1", HoldRow{"Pluck and Split", "Tai Chi · Cai and Lie energies", {Limb::palm, Limb::arm}, HoldFinish::behind}},
        {"g2", HoldRow{"Embrace Tiger, Return to Mountain", "Tai Chi · lift and throw", {Limb::palm, Limb::arm, Limb::palm, Limb::elbow}, HoldFinish::slam}},
    }},
    {"zhan", {
        {"g1", HoldRow{"Taken Art: Chin Na", "absorbed · seize and strike", {Limb::claw, Limb::palm}, HoldFinish::toss}},
        {"g2", HoldRow{"Taken Art: Shuai Jiao", "absorbed · lift and slam", {Limb::arm, Limb::knee, Limb::elbow, Limb::arm}, HoldFinish::slam}},
    }},
    {"zhan2", {
        {"g1", HoldRow{"Shackle Wrap", "war god · chain wrap · throw", {Limb::arm, Limb::head}, HoldFinish::toss}},
        {"g2", HoldRow{"Into the Earth", "war god · lift · drive through the floor", {Limb::arm, Limb::knee, Limb::head, Limb::arm}, HoldFinish::slam}},
    }},
    {"sh_silat", {
        {"g1", HoldRow{"Tangkapan and Sapuan", "Silat · catch · sweep", {Limb::arm, Limb::palm}, HoldFinish::slam}},
        {"g2", HoldRow{"Kuncian Harimau", "Silat · lock · knee · elbow · takedown", {Limb::arm, Limb::knee, Limb::elbow, Limb::arm}, HoldFinish::slam}},
    }},
    {"sh_zulu", {
        {"g1", HoldRow{"Shield Hook", "stick fighting · hook the guard · shove", {Limb::arm, Limb::palm}, HoldFinish::toss}},
        {"g2", HoldRow{"Clinch and Drive", "stick fighting · clinch · knee · shoulder · throw", {Limb::arm, Limb::knee, Limb::arm, Limb::knee}, HoldFinish::toss}},
    }},
    {"sh_sambo", {
        {"g1", HoldRow{"Zadnyaya Podnozhka", "Sambo · back trip", {Limb::arm, Limb::knee}, HoldFinish::slam}},
        {"g2", HoldRow{"Suplex Chain", "Sambo · clinch · knee · lift · suplex", {Limb::arm, Limb::knee, Limb::arm, Limb::arm}, HoldFinish::behind}},
    }},
    {"sh_lucha", {
        {"g1", HoldRow{"Arm Drag", "lucha · arm drag · roll", {Limb::arm, Limb::arm}, HoldFinish::behind}},
        {"g2", HoldRow{"La Mistica", "lucha · climb · spin · takedown", {Limb::arm, Limb::knee, Limb::arm, Limb::elbow}, HoldFinish::slam}},
    }},
};

// Shared by both reversals of every fighter. The catch stays active for 9 frames against 3 for a
// grapple, and the whole move takes 2 + 9 + 20 = 31 frames. The values repeat the default
// initialisers of RevCatch, so a change made only here leaves a plain RevCatch{} with different
// timing.
const RevCatch Moves::REV_CATCH{.startup = 2, .active = 9, .recovery = 20};
// Timing and damage of the hold that follows a successful catch. As in GRAPPLE_BASE, the finisher
// comes 12 frames before the end, at 40 of 52. Each row of REVERSALS has a single beat, so a
// reversal comes to 12 + 55 = 67 before any adjustment, below the 98 of a g1. These values also
// repeat the defaults of their struct, RevHold, and the two places have to be changed together to
// stay equal.
const RevHold Moves::REV_HOLD{.gap = 8, .beat_dmg = 12.0, .fin_dmg = 55.0, .fin_at = 40, .hold = 52};

// Two reversals per fighter, told apart only by their position in the array, since unlike GRAPPLES
// these rows have no key. Swapping the two rows of a fighter therefore changes which reversal is
// which, and nothing reports it. The array size is fixed at two: a third row does not compile, but
// a missing one does, leaving a default HoldRow with empty names, no beats and a toss finisher. A
// repeated fighter id is not an error either; the map silently keeps just one of the entries.
const std::map<std::string, std::array<HoldRow, 2>, std::less<>> Moves::REVERSALS = {
    {"kapi", {HoldRow{"Monkey Steals the Staff", "Hou Quan · catch and spin", {Limb::arm}, HoldFinish::toss},
        HoldRow{"Monkey Rolls Away", "Hou Quan · duck · roll · kick", {Limb::knee}, HoldFinish::launch}}},
    {"bao", {HoldRow{"Tiger Tames the Arm", "Hung Gar · bridge and press", {Limb::claw}, HoldFinish::slam},
        HoldRow{"Crane Wing Deflects", "Hung Gar · crane wing · tiger claw", {Limb::claw}, HoldFinish::toss}}},
    {"mei", {HoldRow{"Bong Sau Deflect", "Wing Chun · wing arm · counter punch", {Limb::arm}, HoldFinish::toss},
        HoldRow{"Lap Sau Pull-In", "Wing Chun · pulling hand · elbow", {Limb::elbow}, HoldFinish::slam}}},
    {"zui", {HoldRow{"Drunkard Spills the Cup", "Zui Quan · stumble and throw", {Limb::elbow}, HoldFinish::toss},
        HoldRow{"Falling Drunk Catch", "Zui Quan · fall in · shoulder", {Limb::arm}, HoldFinish::behind}}},
    {"kalari", {HoldRow{"Marjara Evade, Rib Palm", "Kalari · cat evasion · palm", {Limb::palm}, HoldFinish::toss},
        HoldRow{"Deflect and Sweep", "Kalari · deflect the arm · sweep the lead leg", {Limb::arm}, HoldFinish::slam}}},
    {"lin", {HoldRow{"Mawashi-uke Counter", "Goju · circular parry · nukite", {Limb::palm}, HoldFinish::toss},
        HoldRow{"Crane Catch", "White Crane · wrist hook · empi", {Limb::elbow}, HoldFinish::behind}}},
    {"yong", {HoldRow{"Hwalgaejit Catch and Sweep", "Taekkyeon · wing catch · leg sweep", {Limb::arm}, HoldFinish::slam},
        HoldRow{"Step Out, Dwi Chagi", "Taekwondo · step out · back kick", {Limb::knee}, HoldFinish::toss}}},
    {"long", {HoldRow{"Catch and Sweep", "Muay Thai · catch the kick · sweep the standing leg", {Limb::arm}, HoldFinish::slam},
        HoldRow{"Teep Stop", "Muay Thai · stopping teep · elbow", {Limb::elbow}, HoldFinish::toss}}},
    {"she", {HoldRow{"Negativa to Rasteira", "Capoeira · low escape · sweep", {Limb::knee}, HoldFinish::slam},
        HoldRow{"Cocorinha to Bencao", "Capoeira · duck · push kick", {Limb::knee}, HoldFinish::toss}}},
    {"ba", {HoldRow{"Slip and Hook", "Bukom boxing · slip the jab · counter hook", {Limb::arm}, HoldFinish::toss},
        HoldRow{"Shield Parry Spear", "Dambe · shield-hand parry · spear", {Limb::arm}, HoldFinish::slam}}},
    {"wu", {HoldRow{"Kuzushi into Seoi Nage", "Jujutsu · break balance · shoulder throw", {Limb::arm}, HoldFinish::behind},
        HoldRow{"Sumi-gaeshi", "Judo · corner sacrifice throw", {Limb::knee}, HoldFinish::behind}}},
    {"ying", {HoldRow{"Hataki-komi (Slap Down)", "Sumo · sidestep · slap down", {Limb::palm}, HoldFinish::slam},
        HoldRow{"Sukui-nage (Scoop Throw)", "Bokh · scoop · throw", {Limb::arm}, HoldFinish::behind}}},
    {"tai", {HoldRow{"Step Back and Repulse the Monkey", "Tai Chi · yield and return", {Limb::palm}, HoldFinish::toss},
        HoldRow{"Roll Back (Lu)", "Tai Chi · roll back · press", {Limb::palm}, HoldFinish::behind}}},
    {"zhan", {HoldRow{"Bored Catch", "absorbed · catch · shove", {Limb::palm}, HoldFinish::toss},
        HoldRow{"Your Own Art, Returned", "absorbed · catch · throw", {Limb::arm}, HoldFinish::slam}}},
    {"zhan2", {HoldRow{"Bronze Brow Catch", "war god · head catch", {Limb::head}, HoldFinish::slam},
        HoldRow{"Chain Snare", "war god · chain catch · throw", {Limb::arm}, HoldFinish::behind}}},
    {"sh_silat", {HoldRow{"Elakan and Tangkapan", "Silat · evade · catch the arm", {Limb::arm}, HoldFinish::slam},
        HoldRow{"Kuncian Reversal", "Silat · lock the strike", {Limb::elbow}, HoldFinish::behind}}},
    {"sh_zulu", {HoldRow{"Shield Parry", "stick fighting · parry · strike", {Limb::arm}, HoldFinish::toss},
        HoldRow{"Hook the Arm", "stick fighting · hook · shove", {Limb::palm}, HoldFinish::toss}}},
    {"sh_sambo", {HoldRow{"Counter Hip Throw", "Sambo · catch · hip throw", {Limb::arm}, HoldFinish::slam},
        HoldRow{"Kick Catch Trip", "Sambo · catch the kick · trip", {Limb::knee}, HoldFinish::slam}}},
    {"sh_lucha", {HoldRow{"Springboard Counter", "lucha · rebound · arm drag", {Limb::arm}, HoldFinish::behind},
        HoldRow{"Rana Catch", "lucha · catch · roll-up", {Limb::knee}, HoldFinish::slam}}},
};

// This order is a contract between three tables: index i here, row i of WEAPON_BASE and names[i]
// of each Weapon describe the same move. For example, index 3 is wLow, the fourth base row is the
// low sweep, and mei's fourth name is "Low Blade Hook". Reordering one table alone still compiles
// and puts names on the wrong moves. The special, wS, is the last entry and the one move a weapon
// can patch through its ws field.
const std::array<std::string, 6> Moves::WEAPON_KEYS = {"wL", "wM", "wH", "wLow", "wDF", "wS"};

// Designated initialisers must follow the member order of MoveRecord, and a field left out keeps
// its default, so each row shows only what sets the move apart. From startup to the end of
// recovery the rows last 18, 26, 37, 36, 44 and 42 frames. wLow and wDF are of the heavy tier
// although they deal less damage than wH: wLow is the only low attack and the only row with track,
// and wDF is the only launcher, with the longest hitstun (30). Knockdown is set on wLow and wS
// alone.
const MoveRows Moves::WEAPON_BASE = {
    {"wL", MoveRecord{.tier = Tier::light, .startup = 6, .active = 3, .recovery = 9, .dmg = 30.0, .hitstun = 15, .blockstun = 12, .reach = 1.25, .zone = Zone::torso}},
    {"wM", MoveRecord{.tier = Tier::medium, .startup = 9, .active = 3, .recovery = 14, .dmg = 52.0, .hitstun = 19, .blockstun = 14, .reach = 1.45, .zone = Zone::torso}},
    {"wH", MoveRecord{.tier = Tier::heavy, .startup = 13, .active = 4, .recovery = 20, .dmg = 80.0, .hitstun = 22, .blockstun = 15, .reach = 1.65, .zone = Zone::head, .kb = 0.5}},
    {"wLow", MoveRecord{.tier = Tier::heavy, .startup = 11, .active = 3, .recovery = 22, .dmg = 55.0, .hitstun = 20, .blockstun = 12, .reach = 1.5, .height = Height::low, .zone = Zone::legs, .kd = true, .track = true}},
    {"wDF", MoveRecord{.tier = Tier::heavy, .startup = 15, .active = 3, .recovery = 26, .dmg = 58.0, .hitstun = 30, .blockstun = 12, .reach = 1.35, .zone = Zone::head, .kb = 0.1, .launch = true}},
    {"wS", MoveRecord{.tier = Tier::special, .startup = 12, .active = 6, .recovery = 24, .dmg = 95.0, .hitstun = 26, .blockstun = 14, .reach = 1.9, .zone = Zone::torso, .kb = 0.7, .kd = true}},
};

// Drawing the weapon is a move record like the others, lasting 20 + 1 + 8 = 29 frames. Damage,
// hitstun, blockstun and reach are written out as zero because an omitted field would take the
// MoveRecord default instead. It stands outside WEAPON_BASE and has no entry in WEAPON_KEYS, so
// the six weapon names do not cover it.
const MoveRecord Moves::WEAPON_DRAW_MOVE{.tier = Tier::medium, .startup = 20, .active = 1, .recovery = 8, .dmg = 0.0,
                                         .hitstun = 0, .blockstun = 0, .reach = 0.0};

// Weapon reach and speed are small signed offsets, not totals (ba has -0.05 and -1), and dmg stays
// near 1. Unarmed shades still have a neutral "Bare Hands" row. In ws, literal types matter:
// patch() skips a value of the wrong type, so counts and frames are int64_t and dmg, reach and dx
// are doubles. Unlisted keys keep the wS base; wu changes startup and reach, so active stays 6.
// Multi-hit patches must fit their hits into active: mei's fourth hit comes (4 - 1) x 4 = 12
// frames after the first, within 16.
const std::map<std::string, Weapon, std::less<>> Moves::WEAPONS = {
    {"kapi", Weapon{.name = "Monkey Staff", .reach = 0.2, .speed = 1, .dmg = 0.9, .limb = Limb::staff,
        .names = {"Staff Jab", "Staff Swing", "Overhead Staff", "Staff Sweep", "Rising Staff", "Cloud-Splitting Staff"},
        .ws = {}}},
    {"bao", Weapon{.name = "Porter's Pole and Iron Rings", .reach = 0.25, .speed = 1, .dmg = 1.05, .limb = Limb::staff,
        .names = {"Ring Jab", "Pole Swing", "Shoulder-Pole Crash", "Pole Sweep", "Pole Lift", "Iron Ring Tiger"},
        .ws = {}}},
    {"mei", Weapon{.name = "Baat Jaam Dao (Butterfly Swords)", .reach = 0.0, .speed = -1, .dmg = 0.95, .limb = Limb::arm,
        .names = {"Tan Blade Thrust", "Cross Slash", "Bong Blade Chop", "Low Blade Hook", "Rising Twin Blades", "Eight Slashing Knives"},
        .ws = {{"hits", MoveValue{int64_t{4}}}, {"hit_gap", MoveValue{int64_t{4}}}, {"dmg", MoveValue{30.0}}, {"active", MoveValue{int64_t{16}}}, {"reach", MoveValue{1.5}}, {"dx", MoveValue{2.2}}}}},
    {"zui", Weapon{.name = "Gourd on a Cord", .reach = 0.3, .speed = 1, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Gourd Flick", "Gourd Swing", "Gourd Hammer", "Low Gourd Sweep", "Rising Gourd", "Meteor Gourd"},
        .ws = {}}},
    {"kalari", Weapon{.name = "Val and Paricha (Urumi at the Waist)", .reach = 0.1, .speed = 0, .dmg = 0.98, .limb = Limb::arm,
        .names = {"Shield Bash", "Horizontal Val Cut", "Overhead Val Chop", "Low Val Sweep", "Spin Step Rising Val", "Urumi Release"},
        .ws = {{"startup", MoveValue{int64_t{15}}}, {"recovery", MoveValue{int64_t{30}}}, {"reach", MoveValue{2.7}}, {"hits", MoveValue{int64_t{2}}}, {"hit_gap", MoveValue{int64_t{6}}}, {"dmg", MoveValue{55.0}}, {"active", MoveValue{int64_t{12}}}}}},
    {"lin", Weapon{.name = "Tonfa", .reach = 0.05, .speed = -1, .dmg = 0.97, .limb = Limb::arm,
        .names = {"Honte-mochi Jab", "Tonfa Backfist", "Gyakute Whip", "Low Tonfa Strike", "Spinning Tonfa", "Twin Wing Rush"},
        .ws = {}}},
    {"yong", Weapon{.name = "Gonbong (Cudgel)", .reach = 0.2, .speed = 0, .dmg = 0.97, .limb = Limb::arm,
        .names = {"Cudgel Thrust", "Spinning Side Swing", "Overhead Club", "Low Cudgel Sweep", "Club and Kick", "Dano Festival Flurry"},
        .ws = {{"hits", MoveValue{int64_t{3}}}, {"hit_gap", MoveValue{int64_t{5}}}, {"dmg", MoveValue{38.0}}, {"active", MoveValue{int64_t{14}}}}}},
    {"long", Weapon{.name = "Mai Sok", .reach = 0.05, .speed = 0, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Mai Sok Sweep", "Overhand Club", "Peg-End Hook", "Low Board Strike", "Rising Board Elbow", "Thrown Board Catch"},
        .ws = {}}},
    {"she", Weapon{.name = "Maculele Sticks", .reach = 0.1, .speed = -1, .dmg = 0.95, .limb = Limb::arm,
        .names = {"Stick on the Fourth Beat", "Left Stick Strike", "Spinning Double Sticks", "Low Stick Sweep", "Ginga Feint Thrust", "Full Maculele Roll"},
        .ws = {{"hits", MoveValue{int64_t{4}}}, {"hit_gap", MoveValue{int64_t{5}}}, {"dmg", MoveValue{30.0}}, {"active", MoveValue{int64_t{18}}}, {"reach", MoveValue{1.6}}, {"dx", MoveValue{2.2}}}}},
    {"ba", Weapon{.name = "Dambe Wrap", .reach = -0.05, .speed = -1, .dmg = 1.05, .limb = Limb::arm,
        .names = {"Wrap Jab", "Wrap Cross", "Overhand Spear", "Low Body Spear", "Cord-Tail Hook", "Unwound Spear"},
        .ws = {}}},
    {"wu", Weapon{.name = "Katana (Training Blade)", .reach = 0.3, .speed = 0, .dmg = 0.98, .limb = Limb::staff,
        .names = {"Tsuka-gashira (Pommel)", "Yoko-giri", "Kiri-otoshi", "Low Kesa Cut", "Rising Kesa-giri", "Iai Flash"},
        .ws = {{"startup", MoveValue{int64_t{8}}}, {"reach", MoveValue{2.0}}}}},
    {"ying", Weapon{.name = "Uurga (Herder's Lasso Pole)", .reach = 0.4, .speed = 1, .dmg = 1.0, .limb = Limb::staff,
        .names = {"Pole Thrust", "Side Bar Sweep", "Overhead Loop", "Hook and Drag", "Pole Lift", "Horse-Catch Pull"},
        .ws = {{"reach", MoveValue{2.3}}, {"dx", MoveValue{-1.5}}}}},
    {"tai", Weapon{.name = "Iron Fan", .reach = 0.05, .speed = 0, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Fan Tap", "Fan Sweep", "Closing Fan", "Low Fan", "Rising Fan", "Opening Fan Gust"},
        .ws = {}}},
    {"zhan", Weapon{.name = "Broken Seal Chains", .reach = 0.4, .speed = 1, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Chain Snap", "Chain Swing", "Shackle Hammer", "Low Chain Sweep", "Rising Chain", "Seal-Breaker"},
        .ws = {}}},
    {"zhan2", Weapon{.name = "Broken Seal Chains", .reach = 0.45, .speed = 1, .dmg = 1.05, .limb = Limb::arm,
        .names = {"Chain Snap", "Chain Swing", "Shackle Hammer", "Low Chain Sweep", "Rising Chain", "Seal-Breaker"},
        .ws = {}}},
    {"sh_silat", Weapon{.name = "Tongkat", .reach = 0.25, .speed = 1, .dmg = 1.0, .limb = Limb::staff,
        .names = {"Tongkat Thrust", "Tongkat Swing", "Overhead Tongkat", "Low Tongkat Sweep", "Rising Tongkat", "Tongkat Harimau"},
        .ws = {}}},
    {"sh_zulu", Weapon{.name = "Induku and Ihawu (Stick and Shield)", .reach = 0.2, .speed = 0, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Stick Jab", "Stick Swing", "Overhead Stick", "Low Stick Strike", "Shield Lift", "Stick Storm"},
        .ws = {}}},
    {"sh_sambo", Weapon{.name = "Bare Hands", .reach = 0.0, .speed = 0, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Jab", "Cross", "Overhand", "Low Jab", "Uppercut", "Hip Throw"},
        .ws = {}}},
    {"sh_lucha", Weapon{.name = "Bare Hands", .reach = 0.0, .speed = 0, .dmg = 1.0, .limb = Limb::arm,
        .names = {"Chop", "Forearm", "Lariat", "Low Chop", "Rising Knee", "Dive"},
        .ws = {}}},
};

}  // namespace velmora
