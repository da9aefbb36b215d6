// Frame-count helpers and the defaults of a move record's optional keys.
#include "sim/move_record.h"

namespace velmora {

const std::string& MoveRecord::escape_or() const {
    static const std::string duck = "duck";
    return escape ? *escape : duck;
}

const std::string& MoveRecord::into_or() const {
    static const std::string rvg = "rvg";
    return into ? *into : rvg;
}

int64_t total(const MoveRecord& m) { return m.startup + m.active + m.recovery; }
int64_t adv_hit(const MoveRecord& m) { return m.hitstun - (m.active - 1 + m.recovery); }
int64_t adv_block(const MoveRecord& m) { return m.blockstun - (m.active - 1 + m.recovery); }

}  // namespace velmora
