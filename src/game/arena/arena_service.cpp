// The arena id list's display names, shared by the settings rows and the stand-in arena.
#include "game/arena/arena_service.h"

#include <algorithm>

namespace velmora {

const std::map<std::string, std::string>& StageService::NAMES() {
    static const std::map<std::string, std::string> names = {
        {"courtyard", "Shaolin Courtyard"},      {"bamboo", "Whispering Bamboo"},
        {"waterfall", "Flower-Fruit Falls"},     {"cloud_palace", "Jade Cloud Palace"},
        {"lantern_market", "Lantern Night Market"}, {"dragon_palace", "Dragon King's Palace"},
        {"flame_mountain", "Flame Mountain"},    {"snow_monastery", "Snow Monastery"},
        {"river_pier", "Sunset River Pier"},     {"great_wall", "Great Wall at Dawn"},
    };
    return names;
}

bool StageService::known(std::string_view id) { return std::find(IDS.begin(), IDS.end(), id) != IDS.end(); }

}  // namespace velmora
