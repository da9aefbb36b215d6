// JSON dump and patch of a match's state over the simulation's field lists, for tools and tests.
// Every field under its own name; moves as their move key (null for none); fighter references as
// the fighter's index in the order team 0 then team 1.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/match.h"

namespace velmora {

class StateJson {
public:
    StateJson() = delete;

    static nlohmann::json event(const FightEvent& e);
    static nlohmann::json events(const std::vector<FightEvent>& evs);
    static nlohmann::json entity(const Match& m, const Entity& e);
    static nlohmann::json fighter(const Match& m, const Fighter& f);   // fields and metadata
    static nlohmann::json match(const Match& m);                      // the match's own fields
    // {"match": {...}, "fighters": [{...}, ...]}
    static nlohmann::json state(const Match& m);

    // Set fields by name. Returns "" on success, else a message naming the problem; on failure
    // nothing is changed. An unknown field name, a value of the wrong type or out of range, an
    // unknown move key and the read-only fields (data, moves, teams, events) are errors.
    static std::string patch_fighter(Match& m, size_t flat_index, const nlohmann::json& fields);
    static std::string patch_match(Match& m, const nlohmann::json& fields);
};

}  // namespace velmora
