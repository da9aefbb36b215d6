// The Legends Tournament: one story run's seven-fight ladder, its drawn foes and its pages.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One story page: an empty speaker is narration, else a fighter id or a character key.
struct StoryPage {
    std::string speaker;
    std::string text;
    bool operator==(const StoryPage&) const = default;
};

class Story {
public:
    static constexpr int64_t FIGHTS = 7;
    static constexpr int64_t RIVAL_AT = 3;
    static constexpr int64_t SHADE_AT = 4;
    static constexpr int64_t ZHAN_AT = 5;
    static constexpr std::array<std::string_view, 4> SHADES = {"sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};

    // The texts are constant data, initialised at compile time (safe to read from any static init).
    struct PageText {
        std::string_view speaker;
        std::string_view text;
    };
    struct Route {
        std::string_view fid;
        std::string_view why;
        std::string_view rival;
        std::span<const PageText> talk;
        std::string_view reveal;
        std::span<const std::string_view> ending;
    };
    static const std::array<std::string_view, 5> INTRO;   // spoken by "heng"
    static const PageText SHADE_LINE;
    static const std::array<PageText, 2> ZHAN_LINES;
    static const std::string_view ZHAN_BEATEN;             // spoken by "zhan"
    static const std::array<Route, 13> ROUTES;             // roster select order
    // The route of a selectable fighter; nullptr for any other id.
    static const Route* route(std::string_view fid);

    std::string fid;
    std::vector<std::string> team;
    int64_t idx = 0;
    std::vector<std::string> foes;
    std::string shade;
    bool cleared = false;

    void setup(const std::vector<std::string>& team_ids, uint64_t seed, const std::vector<std::string>& pool);
    std::string rival() const;
    std::vector<std::string> opponents(int64_t n, const std::vector<std::string>& pool) const;
    std::vector<StoryPage> pre_lines() const;
    bool won();
    void lost() {}
    std::string reveal() const;
    std::vector<std::string> ending() const;

private:
    bool _in_team(std::string_view id) const;
};

}  // namespace velmora
