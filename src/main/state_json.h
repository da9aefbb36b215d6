// JSON dump and patch of a match's state over the records' field tables, for tools and tests.
// Every field the tables mark DUMP under its own name; moves as their key in the record's own move
// set (an entity's: its owner's), "fid:key" for a move of another fighter's set, null for none;
// fighter references as the fighter's index in the order team 0 then team 1.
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
    // unknown move key and the fields the tables do not mark PATCH (data, moves, teams, events) are
    // errors. An entity given without an id takes the match's next one.
    static std::string patch_fighter(Match& m, size_t flat_index, const nlohmann::json& fields);
    static std::string patch_match(Match& m, const nlohmann::json& fields);
};

}  // namespace velmora
