// A busy CPU-against-CPU tag fight for the effects layer (throwers on both sides, supers, assists,
// tags), stepped and presented the way the director does it: the showcase draws it, the effects tests
// replay it without a window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/bot.h"
#include "sim/fight_event.h"
#include "sim/match.h"

namespace velmora {

class Vfx;

class VfxFight {
public:
    static const std::array<std::vector<std::string>, 2> TEAMS;

    // The director's part of presenting one event after the layer's own effect: move recipes and parts.
    static void present(Vfx& fx, const FightEvent& e, const Match& m);
    // The limb trails the director draws every rendered frame while a fighter strikes.
    static void trails(Vfx& fx, const Match& m);
    // A step's events presented in order, then the trails.
    static void present_all(Vfx& fx, const std::vector<FightEvent>& events, const Match& m);

    // The first fight: m holds TEAMS as set up (the caller may have placed the fighters); fills chi and
    // seeds the bots.
    void begin(Match& m, uint64_t seed);
    // One fixed tick of the bots' inputs. A fight that has ended gives way first to a fresh one of the
    // same teams in m, as the director's rematch starts it (its projectiles cleared from fx).
    std::vector<FightEvent> step(Match& m, Vfx& fx);

    // NORMAL bots every other fight (they jump more); HARD throughout otherwise.
    bool mixed_levels = false;
    int fights = 0;   // begun so far

private:
    void _next_bots(Match& m);
    std::array<Bot, 2> bots_;
    uint64_t seed_ = 1;
};

}  // namespace velmora
