// Clip choice tables and rules.
#include "game/views/anim_map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/views/clip_bank.h"
#include "game/views/pose_solver.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {

namespace {

// Up to four candidates, in order of preference.
using Cands = std::array<const char*, 4>;

// The first candidate the bank holds, else "".
std::string first(const Cands& c) {
    // Slots a row leaves unfilled are null pointers, so the null test has to come before the bank
    // lookup. A row such as {"jab"} has one real candidate and three nulls.
    for (const char* id : c)
        if (id && ClipBank::has_clip(id)) return id;
    return "";
}

// Fallback rows that belong to no fighter: move_clip reaches them when neither the fighter's own
// row nor, for a weapon move, the weapon row gave a clip.
struct KeyRow {
    const char* key;
    Cands c;
};
constexpr KeyRow COMMON_MOVES[] = {
    {"L0", {"jab"}},
    {"M0", {"cross"}},
    {"H0", {"hook_rear", "hook"}},
    {"L1", {"kick_low"}},
    {"M1", {"hook", "cross"}},
    {"H1", {"uppercut", "elbow", "hook_rear"}},
    {"cL", {"kick_low", "jab"}},
    {"cH", {"sweep_front", "sweep_back"}},
    {"dfH", {"uppercut", "palm_combo"}},
    {"jL", {"jump_knee", "knee_illegal"}},
    {"jH", {"kick_fly", "kick_side"}},
};

// One fighter's own choice for one move key. A row is a preference and not a promise: if the bank
// holds none of its candidates, move_clip goes on to the shared tables.
struct FighterRow {
    const char* fid;
    const char* key;
    Cands c;
};
// The rows need not cover every key. There is none for wu with s2, for instance, and COMMON_MOVES
// has no s2 either, so that pair is settled by the kind of move at the end of move_clip.
constexpr FighterRow BY_FIGHTER[] = {
    {"kapi", "L0", {"jab"}},
    {"kapi", "M0", {"palm_combo", "cross"}},
    {"kapi", "H0", {"kick_snap", "kick_mid"}},
    {"kapi", "L1", {"k_staff_thrust", "swing_thrust"}},
    {"kapi", "M1", {"k_staff_down", "swing_down"}},
    {"kapi", "H1", {"k_staff_horiz", "swing_power"}},
    {"kapi", "cL", {"k_staff_360l", "kick_low"}},
    {"kapi", "cH", {"k_rasteira", "sweep_360", "sweep_front"}},
    {"kapi", "dfH", {"k_flip_upper", "uppercut", "palm_combo"}},
    {"kapi", "s1", {"k_staff_thrust", "swing_thrust"}},
    {"kapi", "s2", {"k_flip_kick", "k_flip_upper", "kick_spin"}},
    {"kapi", "s3", {"melee_1", "combo_1", "palm_combo"}},
    {"kapi", "super", {"k_staff_combo", "swing_combo"}},
    {"kapi", "evo", {"k_staff_360h", "swing_spin", "swing_combo"}},
    {"bao", "L0", {"b_swipe", "jab"}},
    {"bao", "M0", {"hook", "cross"}},
    {"bao", "H0", {"b_smash", "hook_rear"}},
    {"bao", "L1", {"kick_low"}},
    {"bao", "M1", {"b_smash", "hook"}},
    {"bao", "H1", {"b_headbutt", "elbow"}},
    {"bao", "dfH", {"uppercut", "elbow"}},
    {"bao", "s1", {"b_swipe", "hook_rear"}},
    {"bao", "s2", {"uppercut", "palm_combo"}},
    {"bao", "s3", {"b_shoulder", "grab_twist"}},
    {"bao", "super", {"b_slam_a", "b_choke", "hook_rear"}},
    {"bao", "evo", {"b_slam_a", "b_choke", "hook_rear"}},
    {"mei", "L0", {"m_upper_jab", "jab"}},
    {"mei", "M0", {"m_jab_elbow", "cross"}},
    {"mei", "H0", {"kick_crescent", "kick_side"}},
    {"mei", "L1", {"kick_low"}},
    {"mei", "M1", {"m_body_jab", "hook"}},
    {"mei", "H1", {"kick_side", "kick_mid"}},
    {"mei", "dfH", {"m_knee_upper", "uppercut", "palm_combo"}},
    {"mei", "s1", {"m_punch_elbow", "m_elbow_combo", "combo_1"}},
    {"mei", "s2", {"dodge_back", "block_body"}},
    {"mei", "s3", {"sweep_back", "sweep_front"}},
    {"mei", "super", {"combo_3", "m_elbow_combo", "palm_combo"}},
    {"mei", "evo", {"combo_2", "m_elbow_combo", "palm_combo"}},
    {"zui", "L0", {"z_esq1", "jab"}},
    {"zui", "M0", {"z_bencao", "kick_snap", "cross"}},
    {"zui", "H0", {"z_meia", "kick_round"}},
    {"zui", "L1", {"z_rasteira", "kick_low"}},
    {"zui", "M1", {"z_armada", "kick_spin"}},
    {"zui", "H1", {"z_queshada", "kick_round"}},
    {"zui", "cL", {"z_rasteira", "kick_low"}},
    {"zui", "cH", {"sweep_360", "sweep_back"}},
    {"zui", "s1", {"z_drink", "fireball"}},
    {"zui", "s2", {"uppercut", "palm_combo"}},
    {"zui", "s3", {"z_esq3", "kick_spin"}},
    {"zui", "super", {"z_martelo", "kick_round", "kick_spin"}},
    {"zui", "evo", {"z_au", "kick_spin"}},
    {"she", "L0", {"z_bencao", "kick_snap"}},
    {"she", "M0", {"z_meia", "kick_crescent"}},
    {"she", "H0", {"z_queshada", "kick_round"}},
    {"she", "L1", {"jab"}},
    {"she", "M1", {"kick_side"}},
    {"she", "H1", {"z_martelo", "kick_round"}},
    {"she", "cL", {"kick_low"}},
    {"she", "cH", {"z_rasteira", "k_rasteira", "sweep_360"}},
    {"she", "dfH", {"b_headbutt", "uppercut"}},
    {"she", "jL", {"jump_knee"}},
    {"she", "jH", {"kick_fly"}},
    {"she", "s1", {"z_armada", "kick_spin"}},
    {"she", "s2", {"z_au", "k_cartwheel", "k_flip_kick"}},
    {"she", "s3", {"k_rasteira", "z_rasteira", "sweep_360"}},
    {"she", "super", {"kick_hurricane", "z_armada"}},
    {"she", "evo", {"k_flip_kick", "z_au"}},
    {"ba", "L0", {"jab"}},
    {"ba", "M0", {"cross"}},
    {"ba", "H0", {"kick_round", "kick_mid"}},
    {"ba", "L1", {"kick_low"}},
    {"ba", "M1", {"hook_rear", "cross"}},
    {"ba", "H1", {"hook", "m_body_jab"}},
    {"ba", "cL", {"jab"}},
    {"ba", "cH", {"sweep_front"}},
    {"ba", "dfH", {"uppercut"}},
    {"ba", "jL", {"jump_knee"}},
    {"ba", "jH", {"jump_attack", "cross"}},
    {"ba", "s1", {"hook_rear", "cross"}},
    {"ba", "s2", {"uppercut"}},
    {"ba", "s3", {"kick_low"}},
    {"ba", "super", {"combo_2", "m_punch_elbow"}},
    {"ba", "evo", {"combo_3", "combo_2"}},
    {"long", "L0", {"jab"}},
    {"long", "M0", {"kick_snap", "kick_mid"}},
    {"long", "H0", {"kick_round"}},
    {"long", "L1", {"kick_low"}},
    {"long", "M1", {"elbow"}},
    {"long", "H1", {"knee", "knee_illegal"}},
    {"long", "cL", {"jab"}},
    {"long", "cH", {"sweep_front"}},
    {"long", "dfH", {"m_knee_upper", "elbow"}},
    {"long", "jL", {"jump_knee"}},
    {"long", "jH", {"kick_fly"}},
    {"long", "s1", {"kick_snap", "kick_mid"}},
    {"long", "s2", {"jump_knee", "knee"}},
    {"long", "s3", {"elbow", "m_jab_elbow"}},
    {"long", "super", {"kick_round", "kick_mid"}},
    {"long", "evo", {"kick_fly", "jump_knee"}},
    {"yong", "L0", {"jab"}},
    {"yong", "M0", {"kick_snap"}},
    {"yong", "H0", {"kick_round"}},
    {"yong", "L1", {"kick_low"}},
    {"yong", "M1", {"kick_side"}},
    {"yong", "H1", {"kick_spin", "kick_side"}},
    {"yong", "cL", {"jab"}},
    {"yong", "cH", {"sweep_back", "sweep_front"}},
    {"yong", "dfH", {"knee"}},
    {"yong", "jL", {"kick_fly"}},
    {"yong", "jH", {"kick_side", "kick_fly"}},
    {"yong", "s1", {"kick_spin"}},
    {"yong", "s2", {"kick_fly"}},
    {"yong", "s3", {"kick_crescent"}},
    {"yong", "super", {"kick_hurricane", "kick_spin"}},
    {"yong", "evo", {"kick_hurricane"}},
    {"lin", "L0", {"jab"}},
    {"lin", "M0", {"cross"}},
    {"lin", "H0", {"kick_round"}},
    {"lin", "L1", {"kick_low"}},
    {"lin", "M1", {"palm_combo", "hook"}},
    {"lin", "H1", {"elbow"}},
    {"lin", "cL", {"jab"}},
    {"lin", "cH", {"sweep_front"}},
    {"lin", "dfH", {"uppercut"}},
    {"lin", "jL", {"jump_knee"}},
    {"lin", "jH", {"kick_side", "kick_fly"}},
    {"lin", "s1", {"palm_combo"}},
    {"lin", "s2", {"kick_fly", "kick_crescent"}},
    {"lin", "s3", {"kick_crescent"}},
    {"lin", "super", {"combo_1", "palm_combo"}},
    {"lin", "evo", {"combo_3", "combo_1"}},
    {"ying", "L0", {"palm_combo", "jab"}},
    {"ying", "M0", {"b_swipe", "hook"}},
    {"ying", "H0", {"b_shoulder", "hook_rear"}},
    {"ying", "L1", {"kick_low"}},
    {"ying", "M1", {"b_smash", "hook"}},
    {"ying", "H1", {"b_shoulder"}},
    {"ying", "cL", {"jab"}},
    {"ying", "cH", {"sweep_front"}},
    {"ying", "dfH", {"uppercut"}},
    {"ying", "jL", {"jump_knee"}},
    {"ying", "jH", {"b_slam_a", "jump_attack"}},
    {"ying", "s1", {"palm_combo"}},
    {"ying", "s2", {"uppercut"}},
    {"ying", "s3", {"b_takedown", "grab_twist"}},
    {"ying", "super", {"b_slam_a", "b_choke"}},
    {"ying", "evo", {"b_slam_a", "b_takedown"}},
    {"wu", "L0", {"jab"}},
    {"wu", "M0", {"palm_combo", "cross"}},
    {"wu", "H0", {"kick_snap"}},
    {"wu", "L1", {"kick_low", "sweep_front"}},
    {"wu", "M1", {"elbow"}},
    {"wu", "H1", {"b_shoulder", "hook_rear"}},
    {"wu", "cL", {"jab"}},
    {"wu", "cH", {"sweep_front"}},
    {"wu", "dfH", {"palm_combo", "uppercut"}},
    {"wu", "jL", {"jump_knee"}},
    {"wu", "jH", {"kick_fly"}},
    {"wu", "s1", {"palm_combo", "cross"}},
    {"wu", "s3", {"grab_twist", "b_takedown"}},
    {"wu", "super", {"swing_thrust", "swing_power"}},
    {"wu", "evo", {"b_takedown", "grab_twist"}},
    {"kalari", "L0", {"palm_combo", "jab"}},
    {"kalari", "M0", {"hook"}},
    {"kalari", "H0", {"kick_round", "kick_mid"}},
    {"kalari", "L1", {"kick_snap"}},
    {"kalari", "M1", {"jab"}},
    {"kalari", "H1", {"kick_crescent"}},
    {"kalari", "cL", {"jab"}},
    {"kalari", "cH", {"sweep_360", "sweep_front"}},
    {"kalari", "dfH", {"uppercut"}},
    {"kalari", "jL", {"jump_knee"}},
    {"kalari", "jH", {"kick_fly"}},
    {"kalari", "s1", {"b_shoulder", "palm_combo"}},
    {"kalari", "s2", {"kick_fly", "kick_crescent"}},
    {"kalari", "s3", {"melee_1", "cross"}},
    {"kalari", "super", {"kick_hurricane", "combo_2"}},
    {"kalari", "evo", {"k_flip_kick", "kick_hurricane"}},
    {"tai", "L0", {"palm_combo", "jab"}},
    {"tai", "M0", {"palm_combo"}},
    {"tai", "H0", {"kick_side"}},
    {"tai", "L1", {"sweep_front"}},
    {"tai", "M1", {"cross"}},
    {"tai", "H1", {"palm_combo"}},
    {"tai", "s1", {"palm_combo"}},
    {"tai", "s3", {"palm_combo", "hook"}},
    {"tai", "super", {"fireball"}},
    {"tai", "evo", {"palm_combo"}},
    {"zhan", "s1", {"b_swipe", "hook_rear"}},
    {"zhan", "s2", {"jump_knee"}},
    {"zhan", "s3", {"b_takedown", "grab_twist"}},
    {"zhan", "super", {"combo_3"}},
    {"zhan", "evo", {"b_slam_a"}},
    {"zhan2", "s1", {"b_smash", "b_thump"}},
    {"zhan2", "s2", {"b_headbutt", "uppercut"}},
    {"zhan2", "s3", {"b_slam_a", "b_takedown"}},
    {"zhan2", "super", {"b_shoulder"}},
    {"zhan2", "evo", {"combo_3", "b_slam_a"}},
    {"sh_silat", "s1", {"sweep_360", "sweep_front"}},
    {"sh_silat", "s2", {"k_flip_kick", "kick_fly"}},
    {"sh_silat", "s3", {"grab_twist", "b_takedown"}},
    {"sh_silat", "super", {"combo_2", "combo_1"}},
    {"sh_silat", "evo", {"combo_3", "kick_hurricane"}},
    {"sh_zulu", "s1", {"b_shoulder", "hook_rear"}},
    {"sh_zulu", "s2", {"uppercut"}},
    {"sh_zulu", "s3", {"sweep_front"}},
    {"sh_zulu", "super", {"combo_2", "combo_1"}},
    {"sh_zulu", "evo", {"combo_3", "b_slam_a"}},
    {"sh_sambo", "s1", {"b_takedown", "grab_twist"}},
    {"sh_sambo", "s2", {"sweep_front", "uppercut"}},
    {"sh_sambo", "s3", {"b_shoulder"}},
    {"sh_sambo", "super", {"b_slam_a", "b_takedown"}},
    {"sh_sambo", "evo", {"b_slam_a", "combo_3"}},
    {"sh_lucha", "s1", {"b_shoulder", "jump_attack"}},
    {"sh_lucha", "s2", {"kick_fly", "k_flip_kick"}},
    {"sh_lucha", "s3", {"grab_twist", "b_slam_a"}},
    {"sh_lucha", "super", {"jump_attack", "b_slam_a"}},
    {"sh_lucha", "evo", {"kick_hurricane", "combo_3"}},
};

// Weapon moves by key: the staff column and the arm column.
struct WeaponRow {
    // Read only for moves whose is_weapon() holds, and only after the fighter's own rows gave
    // nothing. The move's limb picks the column: Limb::staff takes staff, every other limb takes
    // arm.
    const char* key;
    Cands staff, arm;
};
constexpr WeaponRow WEAPON_CLIPS[] = {
    {"wL", {"k_staff_thrust", "swing_thrust"}, {"melee_1", "jab"}},
    {"wM", {"k_staff_horiz", "swing_down"}, {"melee_2", "hook"}},
    {"wH", {"k_staff_down", "swing_power"}, {"melee_3", "hook_rear"}},
    {"wLow", {"k_staff_360l", "sweep_front"}, {"sweep_front", "kick_low"}},
    {"wDF", {"swing_spin", "uppercut"}, {"uppercut"}},
    {"wS", {"k_staff_combo", "swing_combo"}, {"combo_1", "melee_3"}},
};

// Fighters that stand in their own way. A fighter without a row gets plain idle_fight, which is
// also the last candidate of each row here.
struct IdleRow {
    const char* fid;
    Cands c;
};
constexpr IdleRow IDLE[] = {
    {"kapi", {"idle_fight"}},          {"bao", {"b_idle", "idle_fight"}},  {"mei", {"idle_fight"}},
    {"zui", {"z_idle", "idle_fight"}}, {"she", {"k_ginga", "z_ginga2", "idle_fight"}},
    {"ying", {"b_idle", "idle_fight"}}, {"zhan", {"b_idle", "idle_fight"}}, {"zhan2", {"b_idle", "idle_fight"}},
};

// Reaction clips on the ground by reaction kind.
struct ReactRow {
    // Used by reaction() for hits taken on the ground. Heavy and light head hits are chosen before
    // this table is read, so the head row serves only head hits of another tier.
    ReactKind kind;
    Cands c;
};
constexpr ReactRow REACT[] = {
    {ReactKind::head, {"hit_head", "hit_face"}},   {ReactKind::gut, {"hit_gut", "hit_body"}},
    {ReactKind::legs, {"hit_legs", "hit_side"}},   {ReactKind::arm, {"hit_side", "hit_light"}},
    {ReactKind::wall, {"hit_shove", "hit_big"}},   {ReactKind::crumple, {"kd_liver", "hit_gut"}},
    {ReactKind::launch, {"hit_upper", "hit_big"}}, {ReactKind::tornado, {"hit_big"}},
};

// The knockdown sequence: the fall from a second to the impact over some frames, the lie, the rise.
struct KdRow {
    // from, impact and lie_until are seconds in the fall clip, and rise_from and rise_to are
    // seconds in the rise clip. frames counts game frames and sets how long the stretch from
    // `from` to `impact` lasts, whatever the clip's own speed.
    ReactKind kind;
    const char* fall;
    double from, impact;
    int64_t frames;
    double lie_until;
    const char* rise;
    double rise_from, rise_to;
};
// Some start times continue the clip that ran before. The thrown rows begin at 3.4 and 5.93, where
// GRIP_FIN ends its throws, and launch begins at 1.02, where the airborne pose in pick() ends.
// Change such a pair together or the body jumps at the hand-over.
constexpr KdRow KD_SEQ[] = {
    {ReactKind::sweep, "kd_flat", 0.6, 1.2, 10, 1.5, "get_up2", 0.35, 1.75},
    {ReactKind::spin, "kd_flat", 0.45, 1.2, 14, 1.5, "get_up2", 0.35, 1.75},
    {ReactKind::launch, "kd_flat", 1.02, 1.25, 7, 1.5, "get_up2", 0.35, 1.75},
    {ReactKind::crumple, "kd_liver", 0.1, 0.62, 14, 0.75, "kd_liver", 1.55, 2.45},
    {ReactKind::thrown_toss, "throw_victim", 3.4, 3.75, 6, 4.3, "get_up2", 0.35, 1.75},
    {ReactKind::thrown_behind, "throw_victim", 3.4, 3.75, 6, 4.3, "get_up2", 0.35, 1.75},
    {ReactKind::thrown_slam, "slam_victim", 5.93, 6.2, 6, 6.7, "get_up2", 0.35, 1.75},
};
// Stands in for every reaction kind that has no row in KD_SEQ. Its own kind field is never
// compared with anything.
constexpr KdRow KD_OTHER = {ReactKind::none, "kd_flat", 0.5, 1.2, 12, 1.5, "get_up2", 0.35, 1.75};

// atk_c and vic_c are the seconds at which each clip shows the contact. grapple() brings both
// clips to these times on the same hold frame, so the blow and the flinch meet although the clips
// differ in length.
struct BeatRow {
    Limb limb;
    const char* atk;
    double atk_c;
    const char* vic;
    double vic_c;
};
// The arm row must stay at index 5, because grapple() starts from GRIP_BEAT[5] when a limb has no
// row or the hold has no beats.
constexpr BeatRow GRIP_BEAT[] = {
    {Limb::knee, "knee_illegal", 1.73, "hit_gut", 0.6}, {Limb::elbow, "elbow", 0.47, "hit_face", 0.67},
    {Limb::palm, "jab", 0.5, "hit_face", 0.67},         {Limb::claw, "hook", 1.17, "hit_face_alt", 0.73},
    {Limb::head, "b_headbutt", 1.17, "hit_head", 0.3},  {Limb::arm, "grab_twist", 1.23, "hit_side", 0.9},
};

// One from/to range in seconds serves both clips, so attacker and victim move through the throw in
// step. grapple() caps the time at the length of whichever clip is played.
struct FinRow {
    HoldFinish fin;
    const char* atk;
    const char* vic;
    double from, to;
};
// The first row is the default that grapple() starts from, so toss has to stay at the top.
constexpr FinRow GRIP_FIN[] = {
    {HoldFinish::toss, "b_shoulder", "throw_victim", 2.0, 3.4},
    {HoldFinish::behind, "b_shoulder", "throw_victim", 2.0, 3.4},
    {HoldFinish::slam, "b_slam_a", "slam_victim", 4.55, 5.93},
    {HoldFinish::launch, "uppercut", "hit_upper", 0.1, 0.5},
};

// Does not clamp t, and the throw in grapple() relies on that: it passes values up to 1.35 to run
// past the end point. Callers that need a bound clamp t first.
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Marks the request as non-empty even when clip is "". Callers that must give the empty record, or
// that need the clip's data, test the name or the bank themselves.
ClipRequest req(std::string clip) {
    ClipRequest r;
    r.empty = false;
    r.clip = std::move(clip);
    return r;
}

// The first row with the fighter's id decides. The result is "" when the bank lacks all of its
// candidates, and the request built from it then plays no clip.
std::string idle_clip(std::string_view fid) {
    for (const IdleRow& r : IDLE)
        if (fid == r.fid) return first(r.c);
    return first({"idle_fight"});
}

ClipRequest walk(const Fighter& f, std::string_view fid) {
    // Facing turns world velocity into forward or backward: a fighter facing -1 with vx -2 gives
    // +2 and walks forward. Zero speed counts as forward.
    const bool fwd = f.vx * double(f.facing) >= 0;
    std::string clip;
    if (fid == "zui") clip = fwd ? first({"z_run_x", "walk_fwd"}) : first({"z_walk_back", "walk_back"});
    else clip = fwd ? first({"walk_fwd"}) : first({"walk_back", "walk_fwd"});
    ClipRequest r = req(clip);
    r.loop = true;
    // Step rate follows ground speed, with 1.25 playing the clip at its natural rate. A speed of
    // 2.0 gives 1.6, while 3.0 would give 2.4 and is held at 1.8. The lower bound keeps a slow
    // drift from freezing the legs.
    r.speed = std::clamp(std::abs(f.vx) / 1.25, 0.6, 1.8);
    r.w = 0.9;
    r.arms = 0.2;
    r.body = false;
    r.fade = 10;
    return r;
}

ClipRequest jump(const Fighter& f) {
    // ju runs from 0 to 1 over the first 45 frames of the jump and then stays at 1, so a longer
    // jump holds the last pose. rel is speed towards the facing side.
    const double ju = clamp01(double(f.st_t) / 45.0), rel = f.vx * double(f.facing);
    ClipRequest r;
    // A directional clip needs clear drift, above 0.5 or below -0.5, and must be in the bank.
    // Otherwise the upright jump is used. At frame 18 ju is 0.4, which puts jump_fwd at 0.78 +
    // 0.54 * 0.4 = 0.996 seconds.
    if (rel > 0.5 && ClipBank::has_clip("jump_fwd")) {
        r = req("jump_fwd");
        r.t = lerp(0.78, 1.32, ju);
    } else if (rel < -0.5 && ClipBank::has_clip("jump_back")) {
        r = req("jump_back");
        r.t = lerp(0.26, 0.74, ju);
    } else {
        const std::string c = first({"jump", "jump_fwd"});
        if (c.empty()) return {};
        r = req(c);
        r.t = lerp(0.76, 1.42, ju);
    }
    r.w = 0.8;
    r.arms = 0.5;
    r.body = false;
    r.fade = 16;
    // All three variants share one key, so the key itself asks for no restart while the jump goes
    // on.
    r.key = std::string("jump");
    return r;
}

ClipRequest reaction(const Fighter& f) {
    std::string clip;
    // Tier matters only for head hits. Any other kind gets the same clip whether the hit was light
    // or heavy.
    if (f.react_tier == Tier::heavy && f.react_kind == ReactKind::head) clip = first({"hit_big", "hit_head"});
    else if (f.react_tier == Tier::light && f.react_kind == ReactKind::head) clip = first({"hit_light", "hit_head"});
    else {
        bool found = false;
        for (const ReactRow& r : REACT)
            if (r.kind == f.react_kind) {
                clip = first(r.c);
                found = true;
            }
        // Kinds without a row still need a visible flinch, so they get a body hit.
        if (!found) clip = first({"hit_body", "hit_head"});
    }
    // Must come before the lookup below: the record is dereferenced without a test, which is sound
    // only because first() returned an id that the bank holds.
    if (clip.empty()) return {};
    ClipRequest r = req(clip);
    const ClipRecord* c = ClipBank::clip(clip);
    // Fits nine tenths of the clip into the stun, at 60 frames a second. A 1.0 second clip with 30
    // frames of stun gives 0.9 / 0.5 = 1.8. Stun under 9 frames counts as 0.15 seconds, which also
    // rules out division by zero, and the clamp keeps the motion readable.
    r.speed = std::clamp((c->dur * 0.9) / std::max(0.15, double(f.stun) / 60.0), 0.7, 2.6);
    r.fade = 40;
    // Keyed by the reaction's own value and not by the clip name, so a hit that changes react_t
    // restarts the flinch even when it picks the same clip again.
    r.key = f.react_t;
    return r;
}

// Picks one of three phases from the frames gone (st_t) and the frames left (stun). The rise is
// tested first, so when a knockdown is short the rise wins and the lie, or part of the fall, is
// cut.
ClipRequest knockdown(const Fighter& f) {
    const KdRow* row = &KD_OTHER;
    for (const KdRow& r : KD_SEQ)
        if (r.kind == f.react_kind) row = &r;
    const int64_t total = f.st_t + f.stun;
    // The rise takes at most GETUP_FRAMES and otherwise leaves 4 frames of the total for the fall,
    // but it never drops below 6. A total of 20 allows up to 16 frames, and a total of 8 gives 6.
    // The floor also keeps the division below away from zero.
    const int64_t rise = std::min<int64_t>(PoseSolver::GETUP_FRAMES, std::max<int64_t>(6, total - 4));
    if (f.stun < rise) {
        if (!ClipBank::has_clip(row->rise)) return {};
        // k grows towards 1 as stun runs out. With a rise of 20 frames and 10 left, k is 0.5 and
        // get_up2 stands at 0.35 + 1.4 * 0.5 = 1.05 seconds.
        const double k = 1.0 - double(f.stun) / double(rise);
        ClipRequest r = req(row->rise);
        r.t = lerp(row->rise_from, row->rise_to, k);
        r.fade = 14;
        r.key = std::string("rise");
        // The body still counts as lying for the first 45 percent of the rise.
        r.lying = k < 0.45;
        return r;
    }
    if (!ClipBank::has_clip(row->fall)) return {};
    ClipRequest r = req(row->fall);
    if (f.st_t < row->frames) {
        const double u = double(f.st_t) / double(row->frames);
        // Smoothstep: slow at both ends and fast in the middle. With KD_OTHER, frame 3 of 12 gives
        // u = 0.25, eased to about 0.156, so the clip is at about 0.61 seconds where a straight
        // line would have 0.675.
        r.t = lerp(row->from, row->impact, u * u * (3 - 2 * u));
        r.fade = 24;
        r.key = std::string("fall");
        r.lying = u > 0.5;
        return r;
    }
    // Starts exactly at impact, where the fall ended, so the pose does not jump. It settles to
    // lie_until over 12 frames and then holds there until the rise takes over.
    r.t = lerp(row->impact, row->lie_until, clamp01(double(f.st_t - row->frames) / 12.0));
    r.fade = 20;
    r.key = std::string("lie");
    r.lying = true;
    return r;
}

ClipRequest grapple(const Fighter& f, const Fighter* grappler, bool attacker) {
    // Only the attacker's record carries the grip, so the victim reads it through the grappler.
    // Both sides then work from the same beats, gap and finish, each with its own hold_t.
    const MoveRecord* g = attacker ? f.grip : (grappler ? grappler->grip : nullptr);
    if (attacker && !g) return {};
    // A victim whose hold has ended (or whose grappler is unknown) plays the default grapple.
    const std::vector<Limb> no_beats;
    const std::vector<Limb>& beats = g && g->beats ? *g->beats : no_beats;
    const int64_t fin_at = g ? g->fin_at.value_or(50) : 50;
    // At least 1, because the gap is a divisor in several places below.
    const int64_t gap = std::max<int64_t>(1, g ? g->gap.value_or(10) : 10);
    const HoldFinish fk = g ? g->fin.value_or(HoldFinish::toss) : HoldFinish::toss;
    const FinRow* fin = &GRIP_FIN[0];
    for (const FinRow& r : GRIP_FIN)
        if (r.fin == fk) fin = &r;
    const int64_t ht = f.hold_t;

    // The throw is tested before the beats and overrides them. It starts GRIP_THROW frames ahead
    // of the finish: with the default finish at 50 it begins at hold frame 20.
    if (ht >= fin_at - AnimMap::GRIP_THROW) {
        // u is 1 at the finish frame and may run on to 1.35, so the motion follows through if the
        // hold lasts longer. For toss, hold frame 35 gives u = 0.5 and clip time 2.7.
        const double u = std::clamp(double(ht - (fin_at - AnimMap::GRIP_THROW)) / double(AnimMap::GRIP_THROW), 0.0, 1.35);
        const char* clip = attacker ? fin->atk : fin->vic;
        const ClipRecord* c = ClipBank::clip(clip);
        if (!c) return {};
        ClipRequest r = req(clip);
        // The overshoot and the shared time range can both pass the end of a short clip, so the
        // time stops at its duration.
        r.t = std::min(lerp(fin->from, fin->to, u), c->dur);
        r.fade = 18;
        r.key = std::string("throw");
        r.lying = !attacker && u > 0.85;
        return r;
    }
    // Index of the latest beat struck, by whole-number division. With a gap of 10, frames 0 to 9
    // give -1, the seizing phase before any blow, and frames 10 to 19 give beat 0.
    const int64_t k = ht / gap - 1;
    if (k < 0) {
        const double u0 = double(ht) / double(gap);
        ClipRequest r = req(attacker ? "grab_twist" : "hit_body");
        r.t = attacker ? lerp(0.7, 1.1, u0) : lerp(0.1, 0.33, u0);
        r.fade = 20;
        r.key = std::string("seize");
        return r;
    }
    const int64_t n = int64_t(beats.size());
    // Frames since beat k landed. The first 40 percent of the gap, s frames, follows that blow
    // through, and the rest winds up for the next one. For a gap of 10, s is 4: frame 13 is
    // follow-through and frame 16 is wind-up.
    const int64_t since = ht - (k + 1) * gap;
    const int64_t s = int64_t(double(gap) * 0.4);
    const bool window = since < s;
    // The wind-up already belongs to the next beat, hence k + 1. Both cases stop at the last beat,
    // so a hold that outlasts its list repeats the final blow. With an empty list this is -1,
    // which the test on the next line keeps from being used as an index.
    const int64_t bi = window ? std::min(k, n - 1) : std::min(k + 1, n - 1);
    const Limb limb = n > 0 ? beats[size_t(bi)] : Limb::arm;
    const BeatRow* row = &GRIP_BEAT[5];
    for (const BeatRow& b : GRIP_BEAT)
        if (b.limb == limb) row = &b;
    const char* clip = attacker ? row->atk : row->vic;
    const double c = attacker ? row->atk_c : row->vic_c;
    if (!ClipBank::has_clip(clip)) return {};
    ClipRequest r = req(clip);
    // Follow-through runs from the contact time c up to 0.25 seconds past it, and the wind-up
    // climbs from c - 0.3 back towards c. For the knee attacker (1.73) with a gap of 10, frame 13
    // gives about 1.92 and frame 16 gives 1.53. gap - s cannot be zero, since s is at most 40
    // percent of a gap of 1 or more.
    double t = window ? c + 0.25 * double(since) / (double(gap) * 0.4)
                      : c - 0.3 + 0.3 * double(since - s) / double(gap - s);
    // The earliest contact in GRIP_BEAT is 0.3, whose wind-up starts right at 0. An earlier
    // contact would go below the start of the clip, and this holds it at the first pose.
    r.t = std::max(0.0, t);
    r.fade = 30;
    // A beat's wind-up and its follow-through carry the same number, so the blow plays through
    // without a restart at contact. The number changes when the wind-up for the next beat begins.
    const int64_t key_i = window ? k : std::min(k + 1, n - 1);
    r.key = "beat" + std::to_string(key_i);
    return r;
}

}  // namespace

// Tries the tables from the most specific to the most general: the fighter's row, the weapon row,
// the common row, then the kind of move. Each later table is read only while found is still empty,
// so a row whose clips are all absent acts as if it were not there.
std::string AnimMap::move_clip(std::string_view fid, const MoveRecord& m) {
    const std::string_view key = m.id;
    std::string found;
    for (const FighterRow& r : BY_FIGHTER)
        if (fid == r.fid && key == r.key) {
            found = first(r.c);
            break;
        }
    if (found.empty() && m.is_weapon())
        for (const WeaponRow& r : WEAPON_CLIPS)
            if (key == r.key) {
                // Even a weapon row may yield "", in which case the search goes on to the common
                // moves and the move's kind.
                found = first(m.limb == Limb::staff ? r.staff : r.arm);
                break;
            }
    if (found.empty())
        for (const KeyRow& r : COMMON_MOVES)
            if (key == r.key) {
                found = first(r.c);
                break;
            }
    if (!found.empty()) return found;
    // By the kind of move: the first kind that matches decides, present or not.
    if (m.proj) return first({"fireball", "cross"});
    if (m.grab) return first({"grab_twist", "elbow"});
    if (m.counter) return first({"block_b", "block_body"});
    if (m.limb == Limb::leg) return first({"kick_side", "kick_mid"});
    if (m.hits > 1) return first({"melee_1", "combo_1", "palm_combo"});
    return first({"cross", "hook"});
}

// Maps the fighter's state to a request. Timed states set t from frame counters, so the clip stays
// locked to the game, while looping and free-running states set speed or loop and leave t unset.
ClipRequest AnimMap::pick(const Fighter& f, std::string_view fid, const Fighter* grappler) {
    switch (f.state) {
        case FighterState::attack: {
            if (!f.move) return {};
            const std::string clip = move_clip(fid, *f.move);
            const ClipRecord* c = ClipBank::clip(clip);
            // warp takes the record by reference, so a clip without a record has to end here with
            // the empty request.
            if (!c) return {};
            ClipRequest r = req(clip);
            r.t = ClipBank::warp(*c, *f.move, f.move_frame);
            r.fade = 40;
            // Keyed by move and not by clip: tai's M0 and H1 both play palm_combo, and going from
            // one to the other still restarts it.
            r.key = f.move->id;
            return r;
        }
        // Landing shares the idle clip and its light settings. The weight of 0.85 and the low arm
        // cap leave room for the procedural pose.
        case FighterState::idle:
        case FighterState::land: {
            ClipRequest r = req(idle_clip(fid));
            r.loop = true;
            r.w = 0.85;
            r.arms = 0.25;
            r.body = false;
            r.fade = 8;
            return r;
        }
        case FighterState::walk: return walk(f, fid);
        case FighterState::crouch: {
            ClipRequest r = req(first({"crouch"}));
            r.loop = true;
            r.w = 0.9;
            r.arms = 0.15;
            r.body = false;
            r.fade = 14;
            return r;
        }
        case FighterState::jump: return jump(f);
        case FighterState::side:
        case FighterState::step: {
            ClipRequest r;
            // A side step falls back to the mirrored dodge when its own clip is absent. A step
            // that is not backward names no clip at all, so the settings below have nothing to
            // play.
            if (f.state == FighterState::side)
                r = req(f.side_dir < 0 ? first({"dodge_l", "dodge_r"}) : first({"dodge_r", "dodge_l"}));
            else
                r = req(f.step_dir < 0 ? first({"dodge_back"}) : "");
            r.speed = 1.8;
            r.w = 0.8;
            r.arms = 0.2;
            r.body = false;
            r.fade = 22;
            return r;
        }
        case FighterState::blockstun: {
            // Share of the blockstun already gone, from the frames passed and the frames left. The
            // lower bound of 1 covers a state with neither.
            const double p = clamp01(double(f.st_t) / double(std::max<int64_t>(1, f.st_t + f.stun)));
            ClipRequest r;
            if (f.react_kind == ReactKind::parry) {
                r = req("hit_shove");
                r.t = 0.55 + 0.8 * p;
                r.arms = 0.7;
                r.key = std::string("parry");
            } else {
                r = req(first({"block", "block_body"}));
                // The square root moves fast at first and slowly later, so the guard snaps up and
                // then eases. At p = 0.25 the clip is already at 0.55, halfway through its 0.2 to
                // 0.9 range.
                r.t = 0.2 + 0.7 * std::sqrt(p);
                r.arms = 0.85;
                r.key = f.react_t;
            }
            r.fade = 40;
            return r;
        }
        case FighterState::hitstun: {
            // Off the ground, the body floats in a narrow slice of the fall clip instead of
            // playing a standing flinch.
            if (f.y > 0.05) {
                // Stays 0 while rising, then grows as the body falls below a height of 1.3. At
                // 0.65 drop is 0.5 and the clip time 0.96.
                const double drop = f.vy > 0 ? 0.0 : clamp01(1.0 - f.y / 1.3);
                ClipRequest r = req("kd_flat");
                r.t = lerp(0.9, 1.02, drop);
                r.body = true;
                r.fade = 16;
                r.key = std::string("air");
                return r;
            }
            return reaction(f);
        }
        case FighterState::kd: return knockdown(f);
        // The flag tells grapple() which side f is on: it selects the source of the grip and the
        // attacker's or victim's clip.
        case FighterState::grapple: return grapple(f, grappler, true);
        case FighterState::held: return grapple(f, grappler, false);
        // Neither t, loop nor key is set, so the clip runs through once at its natural speed.
        case FighterState::exhausted: {
            const std::string c = first({"dazed", "defeated"});
            if (c.empty()) return {};
            ClipRequest r = req(c);
            r.fade = 6;
            r.lying = true;
            return r;
        }
        // States without a case give the empty record, meaning no clip at all.
        default: return {};
    }
}

}  // namespace velmora
