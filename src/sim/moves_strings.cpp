// Combo strings: every fighter's named chains and the functions that read them.
#include "sim/moves.h"

namespace velmora {

const std::map<std::string, std::vector<ComboString>, std::less<>> Moves::STRINGS = {};
const std::map<std::string, std::vector<ComboString>, std::less<>> Moves::WEAPON_STRINGS = {};

namespace {
const std::vector<ComboString> kNoStrings;
}

std::vector<ComboString> Moves::strings(std::string_view fid) { return {}; }
const std::vector<ComboString>& Moves::bare_strings(std::string_view fid) { return kNoStrings; }
bool Moves::is_weapon_string(const ComboString& st) { return false; }
int64_t Moves::string_stance(const std::vector<std::string>& keys) { return 0; }
int64_t Moves::string_bits(std::string_view key, bool right) { return 0; }

}  // namespace velmora
