// The scrolls' content: six pages per fighter in reading order, picture paths, and every page fitting the
// reader on the smallest canvas with no glyph missing from the shipped font.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/hud/scrolls.h"
#include "platform/io/files.h"
#include "platform/ui/font.h"

namespace velmora {
namespace {

TEST(ScrollsContent, EveryFighterReadsAsSixPagesEndingWithTheSafetyPage) {
    ASSERT_EQ(Scrolls::DATA().size(), 13u);
    for (std::string_view id : Scrolls::SCROLL_ORDER) {
        SCOPED_TRACE(std::string(id));
        ASSERT_TRUE(Scrolls::has_scroll(id));
        const auto pages = Scrolls::pages(id);
        ASSERT_EQ(pages.size(), 6u);
        const ScrollRecord& r = *Scrolls::record(id);
        EXPECT_EQ(pages[0].title, std::string(r.art) + "  -  " + std::string(r.native));
        EXPECT_EQ(pages[0].image, "stance");
        ASSERT_EQ(pages[0].lines.size(), 1u);
        EXPECT_EQ(pages[0].lines[0], r.intro);
        EXPECT_EQ(pages[5].title, "PRACTISE SAFELY");
        EXPECT_EQ(pages[5].image, "");
        EXPECT_EQ(pages[5].lines.size(), 5u);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_GE(pages[i].lines.size(), 3u);
            EXPECT_LE(pages[i].lines.size(), 5u);
            if (pages[i].title.rfind("DRILL: ", 0) == 0) {
                int steps = 0;
                for (const auto& l : pages[i].lines) steps += l.size() > 3 && l[1] == '.' && l[2] == ' ';
                EXPECT_GE(steps, 4) << pages[i].title;
            }
        }
    }
    EXPECT_FALSE(Scrolls::has_scroll("nobody"));
    EXPECT_TRUE(Scrolls::pages("nobody").empty());
    EXPECT_TRUE(Scrolls::pages("").empty());
}

TEST(ScrollsContent, PicturePathsAndTableRows) {
    EXPECT_EQ(Scrolls::image_path("bao", "stance"), "assets/scrolls/bao_stance.png");
    const auto bao = Scrolls::pages("bao");
    // The introduction, the horse stance and the salute share one picture.
    EXPECT_EQ(Scrolls::image_path("bao", bao[0].image), Scrolls::image_path("bao", bao[1].image));
    EXPECT_EQ(Scrolls::image_path("bao", bao[4].image), "assets/scrolls/bao_stance.png");
    const ScrollRecord& wu = *Scrolls::record("wu");
    EXPECT_EQ(wu.native, "Kenjutsu  剣術  and Judo  柔道");
    EXPECT_EQ(wu.fighter, "Hayato");
    EXPECT_EQ(wu.pages[2].title, "DRILL: SHOMEN SUBURI");
    EXPECT_EQ(wu.pages[2].image, "weapon");
    EXPECT_EQ(Scrolls::record("tai")->fighter, "Master Heng");
    EXPECT_EQ(Scrolls::record("kapi")->pages[3].image, "staff");
}

// The reader's body on a 640 x 440 canvas: sheet 0.9 W x 0.88 H, body 150 less, column 60 narrower.
TEST(ScrollsContent, EveryPageFitsTheSmallestReaderWithEveryGlyph) {
    auto font = Font::default_font(true);
    ASSERT_TRUE(font && font->valid());
    // The native names' CJK characters come from the subset the default font falls back to.
    auto cjk = Font::load(Files::asset_path("fonts/cjk_subset.ttf"));
    ASSERT_TRUE(cjk);
    auto drawn = [&](uint32_t cp) { return font->has_glyph(cp) || cjk->has_glyph(cp); };
    const float body_h = 0.88f * 440.f - 150.f;
    const float col_w = 0.9f * 640.f - 60.f;
    const float hf = std::clamp(std::floor(body_h * 0.05f), 15.f, 21.f);
    for (std::string_view id : Scrolls::SCROLL_ORDER) {
        const ScrollRecord& r = *Scrolls::record(id);
        for (std::string_view s : {r.art, r.native, r.fighter}) {
            const std::string t(s);
            for (size_t i = 0; i < t.size();) {
                const uint32_t cp = utf8_next(t, i);
                EXPECT_TRUE(drawn(cp)) << id << " U+" << std::hex << cp;
            }
        }
        for (const ScrollPage& p : Scrolls::pages(id)) {
            float h = 0.f;
            for (const auto& l : p.lines) {
                h += font->wrap(l, col_w, hf).size() * font->line_height(hf) + 0.6f * hf;
                for (size_t i = 0; i < l.size();) EXPECT_TRUE(drawn(utf8_next(l, i))) << p.title;
            }
            EXPECT_LE(h, body_h) << id << ": " << p.title;
        }
    }
}

}  // namespace
}  // namespace velmora
