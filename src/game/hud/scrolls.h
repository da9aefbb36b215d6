// The martial-arts scrolls: per selectable fighter, the art it practises told over six pages (an
// introduction, four lessons and a closing page on practising safely). Constant content, no state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/hud/hud_service.h"

namespace velmora {

struct ScrollPage {
    std::string title;
    std::string image;                // the illustration's key; "" for none
    std::vector<std::string> lines;   // paragraphs
};

struct ScrollRecord {
    std::string_view id;
    std::string_view art;
    std::string_view native;
    std::string_view fighter;
    std::string_view intro;
    struct Lesson {
        std::string_view title, image;
        std::vector<std::string_view> lines;
    };
    std::array<Lesson, 4> pages;
};

class Scrolls {
public:
    // List order: the select screen's.
    static constexpr std::array<std::string_view, 13> SCROLL_ORDER = {
        "kapi", "bao", "mei", "zui", "kalari", "lin", "yong", "long", "she", "ba", "wu", "ying", "tai"};
    static const std::vector<ScrollRecord>& DATA();
    static const ScrollPage& SAFETY();

    static const ScrollRecord* record(std::string_view fid);
    static bool has_scroll(std::string_view fid) { return record(fid) != nullptr; }
    // Reading order: the introduction, the four lessons, PRACTISE SAFELY. Empty for an id without one.
    static std::vector<ScrollPage> pages(std::string_view fid);
    static std::string image_path(std::string_view fid, std::string_view key);
};

// The director's view of the scrolls.
class ScrollsContent final : public ScrollsService {
public:
    bool has_scroll(std::string_view fid) const override { return Scrolls::has_scroll(fid); }
    int pages(std::string_view fid) const override { return static_cast<int>(Scrolls::pages(fid).size()); }
};

}  // namespace velmora
