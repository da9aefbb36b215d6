// The CPU opponent: reads a match once per tick and answers with its side's input word.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "sim/fighter.h"
#include "sim/match.h"
#include "sim/move_record.h"
#include "sim/rng.h"

namespace velmora {

// Plays the easy control scheme. Same seed and level, fed the same match states, gives the same
// words. Its only writes to the match are the foe's `punished` mark and its own escape decision
// (esc0/esc1) in projectile entities.
class Bot {
public:
    // Tuning tables, indexed by the CPU level (0 EASY, 1 NORMAL, 2 HARD).
    static constexpr std::array<int64_t, 3> REACT = {24, 18, 12};
    static constexpr std::array<double, 3> BLOCK = {0.3, 0.55, 0.8};
    static constexpr std::array<double, 3> ESCAPE = {0.25, 0.5, 0.8};
    static constexpr std::array<double, 3> REVERSE = {0.0, 0.06, 0.12};
    static constexpr std::array<double, 3> GUESS = {0.18, 0.32, 0.45};
    static constexpr std::array<double, 3> ANTI_AIR = {0.15, 0.4, 0.7};
    static constexpr std::array<double, 3> POKE = {0.03, 0.05, 0.07};
    static constexpr std::array<double, 3> RUSH = {0.12, 0.2, 0.26};
    static constexpr std::array<double, 3> CONFIRM = {0.25, 0.6, 0.9};
    static constexpr std::array<double, 3> PUNISH = {0.2, 0.5, 0.85};
    static constexpr std::array<double, 3> TECH = {0.15, 0.4, 0.65};
    static constexpr std::array<int64_t, 3> DECIDE = {14, 10, 7};
    static constexpr std::array<double, 3> WALL_ESC = {0.15, 0.35, 0.6};
    static constexpr std::array<double, 3> SIDESTEP = {0.05, 0.15, 0.45};
    static constexpr std::array<double, 3> LAUNCH_PUNISH = {0.0, 0.4, 1.0};
    static constexpr std::array<double, 3> ROLL = {0.2, 0.45, 0.7};
    static constexpr std::array<double, 3> WEAPON = {0.02, 0.04, 0.06};
    // HARD only: chance that a confirmed medium hit goes on into the launcher.
    static constexpr double LAUNCH_CONFIRM = 0.7;

    // Frame of a hold or knockdown on which the break or tech roll is pressed: 7, 5, 3.
    static constexpr int64_t tech_frame(int64_t level) { return 3 + 2 * (2 - level); }

    Rng rng;
    int64_t level = 1;
    bool idle = false;
    std::deque<int64_t> plan;
    bool guard_hold = false;
    bool rolled = false;
    bool tech = false;
    int64_t seen_t = -1;
    int64_t last_move_frame = 0;
    int64_t intent = 0;
    int64_t intent_t = 0;
    bool prev_contact = false;
    bool roll = false;
    bool esc = false;

    void setup(uint64_t seed, int64_t lvl);
    // This tick's word for side 0 or 1; called once per tick before the match steps, hitstop included.
    int64_t think(Match& m, int64_t side);

    // Internal steps, public for the tests.
    int64_t _next_in_string(const Fighter& f, double chi);
    int64_t _pressure(const Fighter& f, double chi);
    double _reach(const Fighter& f) const;
    static int64_t _total(const MoveRecord& m);
    static bool _low_threat(const Fighter& o);
    void _hold(int64_t word, int64_t n);
    void _seq(std::initializer_list<int64_t> words);

private:
    // What a step of the tick answers when it leaves the tick to the next step (no input word is
    // negative).
    static constexpr int64_t GO_ON = -1;
    struct Look;
    int64_t _pop();
    int64_t _when_not_free(const Fighter& f, const Fighter& o, int64_t back);
    void _confirm_hit(const Look& k);
    int64_t _answer_foe_move(const Look& k);
    int64_t _heed_projectiles(const Look& k);
    int64_t _in_the_air(const Look& k);
    int64_t _call_the_team(const Look& k);
    int64_t _spend_and_arm(const Look& k);
    int64_t _neutral(const Look& k);
};

}  // namespace velmora
