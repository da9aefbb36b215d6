// Every text of the shots, the story pages, the scrolls, the pause menu and the controllers overlay
// draws with the shipped fonts: the screens are painted in each of their states and every glyph of
// every text drawn must be in the font it was drawn with; the director's own texts are checked too.
#include <gtest/gtest.h>

#include <set>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/pad_ui.h"
#include "game/hud/recording_canvas.h"
#include "game/hud/scrolls.h"
#include "platform/io/files.h"
#include "platform/ui/font.h"
#include "sim/lines.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {
namespace {

// The scrolls' native names come from the CJK subset every shipped font falls back to.
struct Missing {
    std::set<std::string> texts;
    std::shared_ptr<Font> cjk = Font::load(Files::asset_path("fonts/cjk_subset.ttf"));
    void check(const std::shared_ptr<Font>& font, const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = utf8_next(s, i);
            if (!font->has_glyph(cp) && !(cjk && cjk->has_glyph(cp))) texts.insert(s);
        }
    }
};

TEST(ShotsFont, EveryTextOfTheseScreensHasItsGlyphs) {
    test::TempUserDir dir;
    HudStaging st(false);
    ASSERT_TRUE(st.ok());
    RecordingCanvas rec;
    st.hud->set_canvas(&rec);
    Game& g = *st.game;
    const auto regular = Font::default_font(false);
    ASSERT_TRUE(regular && regular->valid());
    Missing miss;
    ASSERT_TRUE(miss.cjk);
    size_t painted = 0;
    auto paint = [&] {
        rec.clear();
        st.hud->draw();
        for (const DrawCall& c : rec.calls()) {
            if (c.kind != DrawCall::Kind::text) continue;
            ++painted;
            miss.check(c.font ? c.font : regular, c.text);
        }
    };

    // The controllers overlay: both players, every profile, with and without the prompt.
    st.input.pad_connect({0, "DualSense Wireless Controller", PadType::unknown, false});
    g.overlay = "controls";
    for (int p = 0; p < 2; ++p)
        for (std::string_view prof : PadUi::PROFILES)
            for (const char* b : {"", "gr"})
                for (int row : {1, 5}) {
                    g.ctl_player = p;
                    g.settings->pad_profile[p] = std::string(prof);
                    g.binding = b;
                    g.overlay_i = row;
                    paint();
                }
    g.binding.clear();
    // The scrolls: the list, then every page of every scroll.
    g.overlay = "scrolls";
    g.scroll_fid.clear();
    paint();
    for (std::string_view fid : Game::SCROLL_ORDER) {
        g.settings->scrolls.push_back(std::string(fid));
        g.scroll_fid = std::string(fid);
        for (int page = 0; page < 6; ++page) {
            g.scroll_page = page;
            paint();
        }
    }
    g.overlay.clear();
    // Story pages: every route's talk, reveal and ending, the opening, Zhan's and the fixed pages.
    std::vector<std::pair<std::string, std::string>> pages;
    for (std::string_view t : Story::INTRO) pages.emplace_back("heng", std::string(t));
    for (const auto& r : Story::ROUTES) {
        for (const auto& t : r.talk) pages.emplace_back(std::string(t.speaker), std::string(t.text));
        pages.emplace_back("", std::string(r.reveal));
        for (std::string_view t : r.ending) pages.emplace_back("", std::string(t));
    }
    pages.emplace_back("zhan", std::string(Story::ZHAN_BEATEN));
    for (const auto& t : Story::ZHAN_LINES) pages.emplace_back(std::string(t.speaker), std::string(t.text));
    pages.emplace_back("", std::string(Story::SHADE_LINE.text));
    pages.emplace_back("", std::string(Souls::SCATTER));
    pages.emplace_back("", std::string(Game::STORY_SHACKLES));
    pages.emplace_back("heng", std::string(Game::STORY_SCROLL));
    g.screen = "story";
    g.story_pages = pages;
    g.story_title = "ENDING \u00B7 " + Moves::fighter("kalari")->name;
    for (size_t i = 0; i < pages.size(); ++i) {
        g.story_page = static_cast<int64_t>(i);
        g.story_art = {i % 2 ? "end_bao" : ""};
        paint();
    }
    // The captions of every fighter's quotes, and the pause menu with the fight's own callouts.
    g.start_match({"kapi"}, {"bao"}, "cpu");
    st.frames(Game::WARM_FRAMES_BEFORE + Game::WARM_FRAMES_AFTER + 1);
    for (const char* screen : {"intro", "victory"}) {
        g.screen = screen;
        g.cine_t = 3.0;
        for (const auto* table : {&Lines::INTRO, &Lines::WIN})
            for (const auto& row : *table)
                for (std::string_view q : row.quotes) {
                    g.cine_line = std::string(q);
                    paint();
                }
    }
    g.screen = "fight";
    g._say("FIGHT!", -1, 1.6);
    g._say("PRESS AGAIN TO LEAVE", 1, 2.0, "leave");
    g.paused = true;
    for (int i = 0; i < 5; ++i) {
        g.pause_i = i;
        paint();
    }
    g.overlay = "moves";
    paint();

    EXPECT_GT(painted, 1000u);
    for (const auto& t : miss.texts) ADD_FAILURE() << "missing glyphs in: " << t;

    // The director's texts the painters quote.
    Missing direct;
    for (auto t : Game::PAUSE_ITEMS) direct.check(regular, std::string(t));
    for (auto t : Game::LEVEL_NAMES) direct.check(regular, std::string(t));
    for (const char* t : {"You left the match.", "PRESS AGAIN TO LEAVE", "FIGHT!", "VICTORY", "\u201C\u201D"})
        direct.check(regular, t);
    for (const ScrollRecord& r : Scrolls::DATA()) {
        direct.check(regular, std::string(r.art));
        direct.check(regular, std::string(r.native));
        direct.check(regular, std::string(r.fighter));
    }
    for (const auto& t : direct.texts) ADD_FAILURE() << "missing glyphs in: " << t;
}

}  // namespace
}  // namespace velmora
