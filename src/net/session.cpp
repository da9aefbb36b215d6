// What every kind of session shares.
#include "net/session.h"

#include "sim/match.h"

namespace velmora {

bool match_ended(const Match& m) { return m.phase == Phase::seal || m.phase == Phase::over; }

}  // namespace velmora
