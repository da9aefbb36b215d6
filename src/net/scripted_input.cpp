// Scripted input: random bursts of play.
#include "net/scripted_input.h"

#include <array>

#include "sim/match.h"

namespace velmora {

namespace {
// Actions by direction relative to the opponent (F toward, B away) and buttons.
enum : int64_t { F = 1 << 16, B = 1 << 17 };
constexpr std::array<int64_t, 24> ACTIONS = {
    F, F, F, B, 0, Match::DOWN, Match::UP, F | Match::UP,
    Match::LP, Match::MP, Match::HP, F | Match::LP, F | Match::MP, F | Match::HP,
    Match::DOWN | Match::LP, Match::DOWN | Match::HP, F | Match::DOWN | Match::HP,
    Match::SP, F | Match::SP, B | Match::DOWN, Match::ST, Match::TAG, Match::AS, Match::LP | Match::MP,
};
}  // namespace

int ScriptedInput::bits(Match& m, int side) {
    if (left <= 0) {
        int64_t a = ACTIONS[rng.index(ACTIONS.size())];
        const Fighter& me = m.cur(side);
        const Fighter& them = m.opp(side);
        const int64_t toward = them.x >= me.x ? Match::RIGHT : Match::LEFT;
        const int64_t away = toward == Match::RIGHT ? Match::LEFT : Match::RIGHT;
        word = (a & 0xffff) | ((a & F) ? toward : 0) | ((a & B) ? away : 0);
        left = rng.range(2, 14);
        held = 0;
    }
    left -= 1;
    held += 1;
    // Buttons are pressed for two ticks and released; directions stay held.
    const int64_t dirs = Match::LEFT | Match::RIGHT | Match::UP | Match::DOWN;
    return int(held <= 2 ? word : word & dirs);
}

}  // namespace velmora
