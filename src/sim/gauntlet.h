// The gauntlet: four picks, five tag matches, the exhausted sit one out, three wins clear it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora {

class Fighter;

class Gauntlet {
public:
    static constexpr int64_t LENGTH = 5;
    static constexpr int64_t REST_MATCHES = 1;
    static constexpr int64_t CLEAR_WINS = 3;

    std::vector<std::string> roster;
    std::map<std::string, int64_t> rest;   // ordered: nothing here may depend on hash order
    int64_t match_no = 0;
    int64_t wins = 0;
    // Keyed by id, so whoever walks it (the scroll unlock) meets the fighters in id order.
    std::map<std::string, bool> fought;

    void setup(const std::vector<std::string>& ids);
    std::vector<std::string> team() const;
    std::vector<std::string> resting() const;
    // After each match, with the player's side's records and whether it won.
    void record(const std::vector<Fighter>& fighters, bool won);
    bool over() const { return match_no >= LENGTH; }
    bool cleared() const { return over() && wins >= CLEAR_WINS; }

private:
    int64_t _rest_of(const std::string& id) const;
};

}  // namespace velmora
