// The rules engine of one fight: two teams on one line between two walls, stepped 60 times a second
// from one input word per side. Plain fields only, so a copy of a match is a full, independent state.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/entity.h"
#include "sim/fight_event.h"
#include "sim/fighter.h"
#include "sim/fighter_ref.h"
#include "sim/kinds.h"
#include "sim/move_record.h"

namespace velmora {

class Match {
public:
    // ---- input word bits (absolute screen directions) ----
    static constexpr int64_t LEFT = 1;
    static constexpr int64_t RIGHT = 2;
    static constexpr int64_t UP = 4;
    static constexpr int64_t DOWN = 8;
    static constexpr int64_t LP = 16;
    static constexpr int64_t MP = 32;
    static constexpr int64_t HP = 64;
    static constexpr int64_t SP = 128;
    static constexpr int64_t ST = 256;
    static constexpr int64_t TAG = 512;
    static constexpr int64_t AS = 1024;
    static constexpr int64_t BUFFERED = LP | MP | HP | SP | ST;   // 496
    static constexpr int64_t ATTACKS = LP | MP | HP | SP;

    // ---- match and frame ----
    static constexpr double DT = 1.0 / 60.0;
    static constexpr double HALF = 6.5;
    static constexpr int64_t TIME_FRAMES = 150 * 60;
    static constexpr int64_t SOLO_TIME = 99 * 60;
    static constexpr double SOLO_HP = 1.8;
    static constexpr double CHI_MAX = 300.0;
    static constexpr double BENCH_REGEN = 0.6;
    static constexpr int64_t KO_FRAMES = 50;

    // ---- control ----
    static constexpr int64_t BUFFER_FRAMES = 6;
    static constexpr int64_t DOUBLE_TAP = 12;
    static constexpr int64_t STEP_INV = 8;
    static constexpr double STEP_SPEED = 7.0;
    static constexpr double DASH_SPEED = 8.0;
    static constexpr double JUMP_V = 9.0;
    static constexpr double JUMP_X = 3.0;
    static constexpr double LIMB_PENALTY = 0.1;
    static constexpr double WALL_REACH = 0.6;
    static constexpr double WALL_MIN_Y = 0.35;
    static constexpr double WALL_JUMP_V = 8.0;
    static constexpr double WALL_JUMP_X = 4.8;
    static constexpr int64_t WALL_INV = 8;
    static constexpr int64_t TECH_WINDOW = 10;
    static constexpr int64_t TECH_RISE = 12;
    static constexpr double GC_COST = 50.0;
    static constexpr int64_t SIDE_ACT = 10;
    static constexpr double WEAPON_PICK = 0.35;
    static constexpr double WEAPON_COST = 100.0;

    // ---- move choice and cancels ----
    static constexpr int64_t CANCEL_WINDOW = 8;
    static constexpr int64_t KARA_FRAMES = 3;
    static constexpr double SUPER_CHI = 100.0;   // chi a super or evolved super asks for
    // Cancel rank of a tier: light 1 .. super 5; 0 for none.
    static constexpr int64_t rank(Tier tier) { return static_cast<int64_t>(tier); }

    // ---- motion, pushing and hit detection ----
    static constexpr double G = 24.0;
    static constexpr double G_JUGGLE = 13.0;
    static constexpr double MIN_GAP = 0.6;
    static constexpr int64_t STEP_FRAMES = 16;
    static constexpr int64_t SIDE_FRAMES = 18;
    static constexpr int64_t SIDE_EVADE_FROM = 2;
    static constexpr int64_t SIDE_EVADE_TO = 14;
    static constexpr int64_t WALL_LAND = 10;
    static constexpr int64_t AIR_WHIFF_LAND = 5;
    static constexpr int64_t WEAPON_FRAMES = 600;
    static constexpr int64_t KD_INV = 12;
    static constexpr double JUGGLE_TOP = 1.6;
    static constexpr int64_t PARRY_STOP = 16;
    static constexpr int64_t PARRY_RESET = 10;
    static constexpr double PARRY_PUSH = 4.0;
    static constexpr double PARRY_CHI = 15.0;
    static constexpr int64_t FALL_KD = 46;          // knockdown stun after falling out of hitstun

    // ---- strike resolution ----
    static constexpr int64_t JUST_WINDOW = 6;
    static constexpr int64_t JUST_GRACE = 20;
    static constexpr double JUST_CHI = 20.0;
    static constexpr double WEAPON_CHIP = 0.08;
    static constexpr double CHI_BLOCK_ATK = 0.02;
    static constexpr double CHI_BLOCK_DEF = 0.03;
    static constexpr double WEAR_PER_DMG = 1.0 / 300.0;

    // ---- landed hits ----
    static constexpr int64_t MULTI_STOP = 3;
    static constexpr double CHI_HIT = 0.05;
    static constexpr double CHI_TAKEN = 0.035;
    static constexpr double MERCY = 0.3;
    static constexpr double RED_SHARE = 0.45;
    static constexpr double ZONE_BONUS = 0.25;
    static constexpr double EASY_SCALE = 0.85;
    static constexpr double EVO_DMG = 1.15;
    static constexpr double PUNISH_MULT = 1.2;
    static constexpr double COUNTER_MULT = 1.15;
    static constexpr int64_t COUNTER_STUN = 6;
    static constexpr double LAUNCH_V = 6.0;
    static constexpr double JUGGLE_V = 3.0;
    static constexpr double JUGGLE_DECAY = 0.25;
    static constexpr int64_t JUGGLE_MAX = 8;
    static constexpr double TORNADO_V = 5.0;
    static constexpr int64_t SPLAT_FRAMES = 40;
    static constexpr double SPLAT_REACH = 0.35;
    static constexpr double OTG_MULT = 0.5;
    // Hitstop frames of a hit by tier; 0 for none.
    static constexpr int64_t hitstop_of(Tier tier) {
        switch (tier) {
            case Tier::light: return 5;
            case Tier::medium: return 7;
            case Tier::heavy: return 10;
            case Tier::special: return 10;
            case Tier::super: return 14;
            case Tier::none: break;
        }
        return 0;
    }

    // ---- grapples ----
    static constexpr double GRIP_GAP = 0.62;

    // ---- entities ----
    static constexpr int64_t ASSIST_CD = 420;
    static constexpr double PROJ_JUMP_CLEAR = 0.45;

    // ---- tag, evolution, knockout ----
    static constexpr int64_t TAG_CD = 150;
    static constexpr int64_t EXHAUST_FRAMES = 70;
    static constexpr int64_t EVO_FRAMES = 600;
    static constexpr double EVO_COST = 100.0;
    static constexpr int64_t EVO_STOP = 30;

    // ---- state, in declaration order ----
    std::array<std::vector<Fighter>, 2> teams;
    std::array<int64_t, 2> active = {0, 0};
    std::array<double, 2> chi = {0.0, 0.0};
    std::array<int64_t, 2> tag_cd = {0, 0};
    std::array<int64_t, 2> assist_cd = {0, 0};
    int64_t frame = 0;
    int64_t timer = TIME_FRAMES;
    Phase phase = Phase::fight;
    int64_t winner = -1;
    int64_t hitstop = 0;
    int64_t ko_t = 0;
    std::vector<FightEvent> events;
    std::vector<Entity> ents;
    int64_t next_ent_id = 1;   // the id the next entity gets

    // Team lists of fighter ids (each at least one). False, leaving the match untouched, when a list
    // is empty or holds an id outside the roster.
    bool setup(const std::vector<std::string>& team0, const std::vector<std::string>& team1,
               bool easy0 = true, bool easy1 = true);
    // One frame; returns its events in emission order (a copy the caller keeps).
    std::vector<FightEvent> step(int64_t in0, int64_t in1);

    Fighter& cur(int64_t s) { return teams[s][active[s]]; }
    const Fighter& cur(int64_t s) const { return teams[s][active[s]]; }
    Fighter& opp(int64_t s) { return cur(1 - s); }
    const Fighter& opp(int64_t s) const { return cur(1 - s); }
    int64_t next_mate(int64_t s) const;
    int64_t alive(int64_t s) const;

    // References to the match's own records. ref_of of a record outside the teams gives {-1, -1}.
    FighterRef ref_of(const Fighter& f) const;
    Fighter* at(FighterRef r);
    const Fighter* at(FighterRef r) const;
    // All fighters in the order team 0 then team 1 (the order snapshots and dumps use).
    size_t fighter_count() const { return teams[0].size() + teams[1].size(); }
    Fighter* fighter_at(size_t flat);
    const Fighter* fighter_at(size_t flat) const;
    FighterRef ref_at(size_t flat) const;
    // Flat index of a reference; -1 when it names no record.
    int64_t flat_index(FighterRef r) const;

    void emit(FightEvent e) { events.push_back(std::move(e)); }

    // ---- input word and control (match_control.cpp) ----
    static int64_t numpad(int64_t bits, int64_t facing);
    static bool motion(const Fighter& f, std::span<const int64_t> seq, int64_t window);
    static bool motion(const Fighter& f, std::initializer_list<int64_t> seq, int64_t window) {
        return motion(f, std::span<const int64_t>(seq.begin(), seq.size()), window);
    }
    // A chord of buttons: one of them pressed, all of them held or pressed, none of excluded pressed.
    static bool chord(int64_t pressed, int64_t bits, int64_t buttons, int64_t excluded = 0);
    void _control(int64_t s, int64_t bits);
    static bool _tapped_neutral(const Fighter& f, int64_t num);
    static bool _tapped_twice(const Fighter& f, int64_t num);
    bool _wall_jump(Fighter& f, const Fighter& o, int64_t s, int64_t pressed);

    // ---- move choice, cancels and move start (match_moves.cpp) ----
    const MoveRecord* _pick(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const;
    const MoveRecord* _pick_weapon(const Fighter& f, int64_t pressed, int64_t bits, int64_t num) const;
    // The guard counter of the fighter's stance, a record of its move set; nullptr without a set.
    const MoveRecord* guard_counter(const Fighter& f) const;
    bool _can_cancel(const Fighter& f, const MoveRecord& m) const;
    bool _kara(const Fighter& f, const MoveRecord& m) const;
    void _start(Fighter& f, const MoveRecord* m, int64_t s);
    void _sheathe(Fighter& f);
    void _drop_weapon(Fighter& f, bool disarm = false);

    // ---- motion and pushing (match_motion.cpp) ----
    void _physics(Fighter& f);
    void _push();

    // ---- hit detection, strike resolution, landed hits (match_hits.cpp) ----
    void _hits();
    int64_t _clash_winner() const;
    void _parry();
    bool _reaches(double x, double y, int64_t facing, const MoveRecord& m, const Fighter& o) const;
    bool sidestepping(const Fighter& o) const;
    static bool tracks(const MoveRecord& m);
    void _apply_hit(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool from_ent);
    void _string_check(Fighter& att);
    void _land(Fighter& att, Fighter& def, const MoveRecord& m, double src_x, int64_t dir, bool last_hit = true);
    void _ground_hit(Fighter& att, Fighter& def, const MoveRecord& m, int64_t dir);
    void _gain(int64_t s, double amount);

    // ---- grapples (match_grapple.cpp) ----
    void _grab(Fighter& att, Fighter& def);
    void _hold_tick(Fighter& att);
    static MoveRecord _beat_move(const MoveRecord& g, double dmg, Limb limb);
    void _grip_hit(Fighter& att, Fighter& def, const MoveRecord& g, int64_t k);
    void _grip_finish(Fighter& att, Fighter& def, const MoveRecord& g);
    void _break_hold(Fighter& att, Fighter& def);

    // ---- entities (match_entities.cpp) ----
    void _spawn_proj(int64_t s, double x, int64_t dir, const MoveRecord* m, FighterRef owner);
    void _assist(int64_t s);
    void _ents();
    bool proj_escaped(const Entity& e, const Fighter& o) const;

    // ---- tag, evolution, knockout, time-out (match_ko.cpp) ----
    void _swap(int64_t s, int64_t idx, bool forced);
    void _evolve(int64_t s);
    void _check_ko();
    double team_frac(int64_t s) const;
    void _timeout();

    bool operator==(const Match& o) const;
};

// The teams are snapshotted as fighter records (each by its own table) and hashed as the fighter
// list beside the match's fields; the frame's events belong to the caller and are only dumped.
template <>
struct Fields<Match> {
    static constexpr auto TABLE = std::tuple{
        field<SNAP | DUMP>("teams", &Match::teams),
        field<STATE>("active", &Match::active),
        field<STATE>("chi", &Match::chi),
        field<STATE>("tag_cd", &Match::tag_cd),
        field<STATE>("assist_cd", &Match::assist_cd),
        field<STATE>("frame", &Match::frame),
        field<STATE>("timer", &Match::timer),
        field<STATE>("phase", &Match::phase),
        field<STATE>("winner", &Match::winner),
        field<STATE>("hitstop", &Match::hitstop),
        field<STATE>("ko_t", &Match::ko_t),
        field<DUMP_ONLY>("events", &Match::events),
        field<STATE>("ents", &Match::ents),
        field<STATE>("next_ent_id", &Match::next_ent_id),
    };
};
static_assert(table_matches<Match>(), "Match: every member needs its entry in Fields<Match>, in order");

inline bool Match::operator==(const Match& o) const { return equal_fields(*this, o); }

}  // namespace velmora
