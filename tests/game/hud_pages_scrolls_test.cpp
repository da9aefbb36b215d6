// The MARTIAL ARTS SCROLLS overlay as painted: the list's rows, texts and zones, and the reader's sheet,
// text column, footer and page zones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "game/hud/scrolls.h"
#include "platform/io/files.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

// Paints the scrolls overlay and checks its two faces, the list and the reader, from the recorded
// calls and zones. The director's scroll_fid chooses between them: empty shows the list with
// overlay_i as its cursor, while a fighter's id opens that scroll at scroll_page. The fixture
// starts each test on the list at the first row, and a test sets these fields before it paints.
struct HudScrolls : test::HudPainting {
    void SetUp() override {
        test::HudPainting::SetUp();
        g().overlay = "scrolls";
        g().scroll_fid.clear();
        g().overlay_i = 0;
    }
};

TEST_F(HudScrolls, NothingUnlockedListsThirteenLockedRowsAt720) {
    // Unlocked scrolls are part of the settings, so they are emptied here to make the count start
    // from 0.
    g().settings->scrolls.clear();
    paint();
    EXPECT_TRUE(rec.find_text("0 / 13 unlocked  \u00B7  clear the GAUNTLET (3+ wins) to unlock the scroll of every "
                              "fighter on your winning teams"));
    const auto rows = zones("scroll");
    ASSERT_EQ(rows.size(), 13u);
    // Panel 0.82 x 720 = 590.4 high: rows (590.4 - 190) / 13 - 8 = 22.8 high, 30.8 apart, 130 below its top.
    const float top = (1.f - 0.82f) * 720.f * 0.5f;
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(rows[i].idx, i);
        EXPECT_NEAR(rows[i].r.h, 22.8f, 0.01f);
        // The first row begins at 64.8 + 130 = 194.8 and the last at 194.8 + 12 * 30.8 = 564.4,
        // ending at 587.2.
        EXPECT_NEAR(rows[i].r.y, top + 130.f + i * 30.8f, 0.01f);
        EXPECT_NEAR(rows[i].r.w, 0.8f * 1280.f - 80.f, 0.01f);
    }
    const DrawCall* kapi = rec.find_text("LOCKED - clear the Gauntlet with Kapi");
    ASSERT_TRUE(kapi);
    EXPECT_EQ(kapi->size, 17.f);
    EXPECT_EQ(kapi->align, HAlign::Right);
    // A locked row still names its style; only the text at the right tells that it is locked.
    const DrawCall* name = rec.find_text("HOU QUAN  -  Hou Quan  猴拳");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->size, 17.f);
    EXPECT_TRUE(rec.find_text("LOCKED - clear the Gauntlet with Master Heng"));
    EXPECT_TRUE(rec.find_text("up/down choose  \u00B7  Enter open  \u00B7  Esc back"));
    // The highlighted row has the gold frame.
    int gold = 0;
    // The frame must lie exactly on the first row's zone, and counting the matches also catches a
    // highlight painted twice.
    for (const DrawCall* f : rec.of(K::frame))
        if (f->r == rows[0].r && f->width == 4.f) ++gold;
    EXPECT_EQ(gold, 1);
}

TEST_F(HudScrolls, UnlockedRowsAreParchmentWithTheFightersArt) {
    g().settings->scrolls = {"bao", "tai"};
    // The cursor is put on the last row, so the highlight does not touch row 1, whose colour is
    // checked below.
    g().overlay_i = 12;
    paint();
    EXPECT_TRUE(rec.find_text("2 / 13 unlocked", true));
    const DrawCall* bao = rec.find_text("Bao's art");
    ASSERT_TRUE(bao);
    EXPECT_NEAR(bao->c.r, 0.32f, 1e-6);
    EXPECT_TRUE(rec.find_text("Master Heng's art"));
    EXPECT_TRUE(rec.find_text("LOCKED - clear the Gauntlet with Mei"));
    const auto rows = zones("scroll");
    ASSERT_EQ(rows.size(), 13u);
    bool parchment = false;
    // Two channels are enough to recognise the parchment. The last rectangle painted on the row
    // decides, and the tolerance covers the rounding of float against double.
    for (const DrawCall* r : rec.of(K::rect))
        if (r->r == rows[1].r) parchment = std::abs(r->c.r - 0.93f) < 1e-6 && std::abs(r->c.b - 0.74f) < 1e-6;
    EXPECT_TRUE(parchment);
}

TEST_F(HudScrolls, ReaderPagesClampAndSplitTheSheetIntoTurningHalves) {
    g().scroll_fid = "bao";
    struct Case {
        int64_t page;
        const char* title;
        const char* sub;
    } cases[] = {
        {0, "HUNG GAR  -  Hung Ga Kuen  洪家拳", "HUNG GAR  \u00B7  Bao  \u00B7  page 1 / 6"},
        {3, "DRILL: DOUBLE TIGER PUSH", "HUNG GAR  \u00B7  Bao  \u00B7  page 4 / 6"},
        {5, "PRACTISE SAFELY", "HUNG GAR  \u00B7  Bao  \u00B7  page 6 / 6"},
        {9, "PRACTISE SAFELY", "HUNG GAR  \u00B7  Bao  \u00B7  page 6 / 6"},
        {-2, "HUNG GAR  -  Hung Ga Kuen  洪家拳", "HUNG GAR  \u00B7  Bao  \u00B7  page 1 / 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        g().scroll_page = c.page;
        paint();
        const DrawCall* t = rec.find_text(c.title);
        ASSERT_TRUE(t);
        EXPECT_NEAR(t->pos.y, 0.06f * 720.f + 50.f, 0.01f);
        const DrawCall* s = rec.find_text(c.sub);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->size, 16.f);
        EXPECT_TRUE(rec.find_text("left/right page  \u00B7  Esc back to the scrolls"));
    }
    // These zones come from the last case, which shows the first page, so the half for turning
    // back exists even where no earlier page does.
    const auto prev = zones("page_prev"), next = zones("page_next");
    ASSERT_EQ(prev.size(), 1u);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NEAR(prev[0].r.x, 64.f, 0.01f);
    // The sheet is 0.9 * 1280 = 1152 wide and starts at 64, so each half is 576 and they meet at
    // 640.
    EXPECT_NEAR(prev[0].r.w, 576.f, 0.01f);
    EXPECT_NEAR(next[0].r.x, 640.f, 0.01f);
    EXPECT_NEAR(next[0].r.h, 0.88f * 720.f, 0.01f);
    g().touch_on = true;
    paint();
    EXPECT_TRUE(rec.find_text("tap left / right side to turn the page"));
}

TEST_F(HudScrolls, BodyTextStartsUnderTheTitleAtSizeTwentyOneWithoutOutline) {
    g().scroll_fid = "mei";
    g().scroll_page = 3;
    paint();
    // Body 0.88 x 720 - 150 = 483.6 high: size clamp(24, 15, 21) = 21, column 30 inside the sheet.
    const DrawCall* first = rec.find_text("1. ", true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 21.f);
    EXPECT_EQ(first->outline, 0.f);
    EXPECT_NEAR(first->pos.x, 0.05f * 1280.f + 30.f, 0.01f);
    EXPECT_GT(first->pos.y, 0.06f * 720.f + 100.f);
    // Each step below the last, in order.
    const DrawCall* second = rec.find_text("2. ", true);
    ASSERT_TRUE(second);
    // The gap has to exceed the font size, so the two steps cannot run into each other.
    EXPECT_GT(second->pos.y, first->pos.y + 21.f);
}

TEST_F(HudScrolls, PictureLookupsAreCachedAndTheSafetyPageLooksUpNone) {
    g().scroll_fid = "bao";
    for (int64_t p = 0; p < 6; ++p) {
        g().scroll_page = p;
        paint();
        // The second paint of the same page must find its picture in the cache and add no entry.
        paint();
    }
    // Stance (intro, horse stance, salute), hand and move: three paths, the safety page none.
    EXPECT_EQ(hud()._scroll_cache.size(), 3u);
    EXPECT_TRUE(hud()._scroll_cache.count("assets/scrolls/bao_stance.png"));
    // This is the name that would result from building a path without a picture kind, so its
    // absence shows that the safety page skips the lookup.
    EXPECT_FALSE(hud()._scroll_cache.count("assets/scrolls/bao_.png"));
}

TEST_F(HudScrolls, AnExistingPictureMovesTheTextColumnRightOfItsSquare) {
    std::filesystem::path root = std::filesystem::path(dir.path) / "assets";
    std::filesystem::create_directories(root / "scrolls");
    // One byte is no valid picture, but the layout depends only on the file being there. The
    // temporary stream is closed at the end of the statement, so the file is complete before
    // painting.
    std::ofstream(root / "scrolls" / "kapi_hand.png") << "x";
    const char* had = std::getenv(Files::ASSET_DIR_ENV);
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string old = had ? had : "";
    setenv(Files::ASSET_DIR_ENV, root.c_str(), 1);
    g().scroll_fid = "kapi";
    g().scroll_page = 2;
    paint();
    // The environment belongs to the whole process, so it is restored before the assertions: a
    // failing ASSERT leaves the test at once and would pass the changed folder on to later tests.
    if (had) setenv(Files::ASSET_DIR_ENV, old.c_str(), 1);
    else unsetenv(Files::ASSET_DIR_ENV);
    // The square is limited by the body's height of 483.6 and by 40 % of the sheet's width, 460.8.
    // The smaller one holds, so the text starts at 64 + 30 + 460.8 + 30 = 584.8.
    const float side = std::min(0.88f * 720.f - 150.f, 0.4f * 0.9f * 1280.f);
    const DrawCall* line = rec.find_text("Bring the fingertips", true);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->pos.x, 64.f + 30.f + side + 30.f, 0.01f);
    bool framed = false;
    for (const DrawCall* f : rec.of(K::frame)) framed |= std::abs(f->r.w - side) < 0.01f && f->width == 3.f;
    EXPECT_TRUE(framed);
}

}  // namespace
}  // namespace velmora
