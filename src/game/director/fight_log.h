// The fight log: one record per rating of a finished fight, appended to a JSON list in the per-user
// folder. The file is the player's: a damaged one is kept aside, never written over, and every write
// replaces the whole file atomically.
#pragma once

#include <string>

#include "platform/io/json.h"

namespace velmora {

class Game;

class FightLog {
public:
    static constexpr const char* FILE = "fights.json";
    static constexpr const char* TEST_FILE = "fights_test.json";

    // The record of the director's current match rated n (keys sorted, as every JSON text we write).
    static Json record(const Game& game, int64_t n);
    // Appends a record to the list at path. A file that is not a JSON list is moved aside to ".bad"
    // first (said once on stderr); false, with the old file untouched, when nothing could be written.
    static bool append(const std::string& path, const Json& rec);
    // The local time as 2026-12-25T16:30:05.
    static std::string local_time();
};

}  // namespace velmora
