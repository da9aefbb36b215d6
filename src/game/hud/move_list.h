// The MOVE LIST rows of a fighter in its current stance: name, note and resolved command.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class Fighter;

struct MoveRow {
    std::string name;
    std::string note;
    std::vector<std::string> tokens;
};

class MoveList {
public:
    // Empty without a fighter or its move set. team_size > 1 adds the Tag and Assist rows.
    static std::vector<MoveRow> rows(const Fighter* f, bool easy, int team_size);
    // A combo string's keys as a command joined by ">", specials as "@" keys (the trials show it so).
    static std::vector<std::string> string_command(const std::vector<std::string>& keys);
    // The same, resolved for a control scheme.
    static std::vector<std::string> string_tokens(const std::vector<std::string>& keys, bool easy);
    static std::string kind_label(const std::string& kind);
};

}  // namespace velmora
