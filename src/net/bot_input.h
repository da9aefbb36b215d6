// The CPU opponent as an input source: one bot per side, seeded and levelled once for a whole run.
#pragma once

#include <cstdint>

#include "net/input_source.h"
#include "sim/bot.h"

namespace velmora {

class BotInput : public InputSource {
public:
    BotInput(uint64_t seed, int64_t level) { bot.setup(seed, level); }
    int bits(Match& m, int side) override { return int(bot.think(m, side)); }

    Bot bot;
};

}  // namespace velmora
