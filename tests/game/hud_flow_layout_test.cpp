// The fight-flow painters at the logical 1280x720 canvas: the seal rings and the soul ring, the soul
// slots and their slide, the results screen (headings, finisher grade, teams, progress lines, menu
// zones), the story page and its wrap, and the intro and victory captions' typing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/io/image.h"
#include "platform/render/texture.h"
#include "sim/bot.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/rng.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

// Each field is compared on its own with a small tolerance, because layout rectangles come from
// fractions of 1280 and 720 in float. A mismatch names the field that is off, and the calling test
// goes on.
void expect_rect(Rect2 a, Rect2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.w, b.w, 1e-3);
    EXPECT_NEAR(a.h, b.h, 1e-3);
}

// Each test starts with the default one-on-one CPU fight already past its warm-up, then sets the
// director's fields by hand and paints one screen. The paint declared here hides the base
// paint(double), so inside these tests a paint call takes a screen name.
struct HudFlow : test::HudPainting {
    void SetUp() override {
        // The base set-up goes first: it checks the staging and puts the recording canvas in place
        // before a match is started on it.
        test::HudPainting::SetUp();
        fight();
    }
    void paint(const char* screen) {
        g().screen = screen;
        // The default step of zero leaves the HUD's clocks where they were, so a time set by a
        // test is the time that gets painted. The recording is cleared first, so draw calls found
        // in an earlier paint must not be used after this.
        test::HudPainting::paint();
    }
    // The radius tells the kinds of disc apart: 22 for seal prompts, 20 for soul slots, 31 for a
    // soul half-way through its slide. Tests index the result, so the order of drawing matters.
    std::vector<const DrawCall*> circles(float r) {
        std::vector<const DrawCall*> out;
        for (const DrawCall* c : rec.of(K::circle))
            if (std::abs(c->radius - r) < 1e-3f) out.push_back(c);
        return out;
    }
    // Rings by the radius of their middle line.
    const DrawCall* ring_at(float r) {
        // A ring is stored by its inner and outer radius, so the mean is compared: 38 and 42 would
        // count as 40. Only the first match comes back, and two rings on the same line look like
        // one here.
        for (const DrawCall* c : rec.of(K::ring))
            if (std::abs((c->inner + c->radius) * 0.5f - r) < 1e-3f) return c;
        return nullptr;
    }
};

// ---------------------------------------------------------------- seal rings

TEST_F(HudFlow, LegendSealRowRingAndCpuLine) {
    // A fixed seed keeps the prompts the same from run to run. The checks still read them from the
    // seal, so no particular button is assumed.
    Rng rng(3);
    Seal s;
    s.start(4, rng);
    // One grade with the index at 1 places the seal in mid-run: prompt 0 is judged, prompt 1 is
    // current, and 2 and 3 are still to come. The three disc colours below depend on this.
    s.results = {SealGrade::perfect};
    s.i = 1;
    g().seal = &s;
    g().seal_side = 1;   // the CPU of side 1 performs it
    ASSERT_NE(g().bots[1], nullptr);
    paint("seal");
    ASSERT_NE(rec.find_text("LEGEND SEAL"), nullptr);
    EXPECT_NE(rec.find_text("CPU: press the button as the ring closes"), nullptr);
    const auto discs = circles(22.f);
    ASSERT_EQ(discs.size(), 4u);
    // Prompts stand 70 apart around the centre at 640, so four of them start at 640 - 1.5 * 70 =
    // 535. Their height is 0.82 of 720, which is 590.4.
    const float xs[] = {535.f, 605.f, 675.f, 745.f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(discs[size_t(k)]->centre.x, xs[k]);
        EXPECT_FLOAT_EQ(discs[size_t(k)]->centre.y, 590.4f);
        ASSERT_NE(rec.find_text(s.prompts[size_t(k)]), nullptr);
    }
    EXPECT_EQ(discs[0]->c, Hud::GOLD) << "a perfect press";
    EXPECT_EQ(discs[1]->c, Hud::WHITE) << "the current prompt";
    EXPECT_FLOAT_EQ(discs[2]->c.a, 0.4f) << "still to come";
    EXPECT_NE(rec.find_text(Hud::seal_label(s.current())), nullptr);
    // The closing ring: 190 at the prompt's start, on the target (40) at the perfect moment.
    EXPECT_NE(ring_at(190.f), nullptr);
    EXPECT_NE(ring_at(40.f), nullptr);
    // At the perfect moment both rings have a middle line of 40, so ring_at cannot tell them
    // apart. The count of two shows that the closing ring is still drawn and has not vanished.
    s.t = Seal::WINDOW;
    paint("seal");
    EXPECT_EQ(ring_at(190.f), nullptr);
    EXPECT_EQ(rec.of(K::ring).size(), 2u) << "ring and target meet";
    // Two prompts: the row stands at -35 and +35; a player side reads P1.
    Seal two;
    two.start(2, rng);
    g().seal = &two;
    g().seal_side = 0;
    paint("seal");
    const auto d2 = circles(22.f);
    ASSERT_EQ(d2.size(), 2u);
    EXPECT_FLOAT_EQ(d2[0]->centre.x, 605.f);
    EXPECT_FLOAT_EQ(d2[1]->centre.x, 675.f);
    EXPECT_NE(rec.find_text("P1: press the button as the ring closes"), nullptr);
    // Not on the finish screen.
    paint("finish");
    // The seal is still set here, so it is the screen alone that keeps the row away.
    EXPECT_EQ(rec.find_text("LEGEND SEAL"), nullptr);
    // The director holds only a pointer to a local seal, so it is cleared before the local goes
    // out of scope.
    g().seal = nullptr;
}

TEST_F(HudFlow, SoulRingHasNoPromptRowNorPlayerLine) {
    Rng rng(5);
    Seal s;
    s.start_soul(rng);
    g().seal = &s;
    paint("seal");
    EXPECT_NE(rec.find_text("SOUL SEAL"), nullptr);
    EXPECT_NE(rec.find_text("tight timing: press the button exactly as the ring closes to seal their soul"), nullptr);
    EXPECT_TRUE(circles(22.f).empty());
    EXPECT_EQ(rec.find_text("press the button as the ring closes", true), nullptr);
    EXPECT_EQ(rec.find_text("CPU:", true), nullptr);
    const DrawCall* target = ring_at(40.f);
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->c.b, 1.0f);
    EXPECT_FLOAT_EQ(target->c.r, 0.6f) << "light blue";
    g().seal = nullptr;
}

// ---------------------------------------------------------------- soul slots

TEST_F(HudFlow, SoulSlotsSpentFirstThenReadyAndTheSlide) {
    // The held list gives the ready slots and fight_soul gives the spent one. With one of each,
    // two discs are expected, the spent one first.
    Souls souls;
    souls.unlocked = true;
    souls.held = {"mei"};
    souls.fight_soul = "lin";
    g().souls = &souls;
    paint("fight");
    EXPECT_EQ(rec.find_text("SOULS"), nullptr) << "only in the story";
    g().mode = "story";
    paint("fight");
    ASSERT_NE(rec.find_text("SOULS"), nullptr);
    const auto discs = circles(20.f);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_FLOAT_EQ(discs[1]->centre.x - discs[0]->centre.x, 50.f);
    EXPECT_FLOAT_EQ(discs[0]->c.r, 0.3f) << "spent is grey";
    EXPECT_NE(rec.find_text("SPENT"), nullptr);
    EXPECT_NE(rec.find_text("L"), nullptr);
    EXPECT_NE(rec.find_text("M"), nullptr);
    // The position is copied because the next paint clears the recording that discs points into.
    const Vec2 slot = discs[1]->centre;
    // Half-way through the slide: half-way along the path, radius 31.
    g().soul_slide_fid = "mei";
    // The path runs from (640, 324), with 324 being 0.45 of 720, to the slot's own centre. At its
    // middle the disc is still larger than the 20 of a resting slot.
    g().soul_slide_t = 0.8;
    paint("fight");
    const auto mid = circles(31.f);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(mid[0]->centre.x, (640.f + slot.x) * 0.5f, 1e-3);
    EXPECT_NEAR(mid[0]->centre.y, (324.f + slot.y) * 0.5f, 1e-3);
    // A slide of a fighter not in the last ready slot is not drawn.
    g().soul_slide_fid = "kapi";
    paint("fight");
    EXPECT_TRUE(circles(31.f).empty());
    EXPECT_EQ(circles(20.f).size(), 2u);
    g().souls = nullptr;
}

// ---------------------------------------------------------------- results

TEST(HudResults, Headings) {
    struct Row {
        const char* mode;
        int64_t winner;
        const char* want;
    };
    // A win for side 1 reads CPU in the cpu and story modes but P2 in online, 2p and spectate. A
    // winner of -1 is a draw.
    for (const Row& r : {Row{"cpu", 1, "CPU TEAM WINS"}, Row{"online", 1, "P2 TEAM WINS"}, Row{"2p", 1, "P2 TEAM WINS"},
                         Row{"spectate", 1, "P2 TEAM WINS"}, Row{"story", 1, "CPU TEAM WINS"},
                         Row{"online", 0, "P1 TEAM WINS"}, Row{"cpu", -1, "DRAW"}})
        EXPECT_EQ(Hud::results_heading(r.mode, r.winner), r.want) << r.mode << " " << r.winner;
}

TEST_F(HudFlow, ResultsGradeTeamsAndMenuZones) {
    m().winner = 0;
    Fighter& a = m().cur(0);
    // 99.9 % must read 99%: the figure is cut down, not rounded, so a fighter who has lost any
    // health is not shown at 100%.
    a.hp = a.max_hp * 0.999;
    m().cur(1).exhausted = true;
    Rng rng(1);
    Seal s;
    s.start(4, rng);
    s.results = {SealGrade::perfect, SealGrade::good, SealGrade::perfect, SealGrade::perfect};
    // The results screen takes its grade from seal_main, with the finisher's key in capitals in
    // front. Three of the four presses are perfect, hence 3/4.
    g().seal_main = &s;
    g().finisher = "gourd";
    g().results_i = 1;
    paint("results");
    EXPECT_NE(rec.find_text("P1 TEAM WINS"), nullptr);
    EXPECT_NE(rec.find_text("GOURD SEAL  (3/4 perfect)"), nullptr);
    // The three blanks at the end belong to the text, and an exact match needs them.
    EXPECT_NE(rec.find_text("P1: KAPI 99%   "), nullptr);
    EXPECT_NE(rec.find_text("P2: BAO EXHAUSTED   "), nullptr);
    EXPECT_NE(rec.find_text("Was that fight fun? press 1-5"), nullptr);
    // Rows are 280 wide with centres 300 apart, which leaves gaps of 20. The height 446.4 is 0.62
    // of 720.
    const float cx[] = {340.f, 640.f, 940.f};
    int n = 0;
    for (const HitZone& z : hud().zones()) {
        if (z.kind != "result") continue;
        // This stops the test before a fourth zone could read past the end of cx. The idx check
        // ties each zone to its row from left to right, the same numbering results_i uses for the
        // highlight.
        ASSERT_LT(n, 3);
        EXPECT_EQ(z.idx, n);
        EXPECT_FLOAT_EQ(z.r.w, 280.f);
        EXPECT_FLOAT_EQ(z.r.h, 50.f);
        EXPECT_FLOAT_EQ(z.r.x + 140.f, cx[n]);
        EXPECT_FLOAT_EQ(z.r.y + 25.f, 446.4f);
        ++n;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(rec.find_text("CHARACTER SELECT")->c, Hud::GOLD) << "the highlighted row";
    EXPECT_EQ(rec.find_text("REMATCH")->c, Hud::WHITE);
    // No seal played: no grade line. Rated: the thanks.
    g().finisher = "";
    g().rating = 4;
    m().winner = 1;
    paint("results");
    EXPECT_EQ(rec.find_text("GOURD SEAL", true), nullptr);
    EXPECT_NE(rec.find_text("CPU TEAM WINS"), nullptr);
    EXPECT_NE(rec.find_text("Thanks! rated 4/5"), nullptr);
    // The rating stays at 4, so only the setting can hide the thanks.
    g().settings->ratings = false;
    paint("results");
    EXPECT_EQ(rec.find_text("Thanks!", true), nullptr);
    g().seal_main = nullptr;
}

TEST_F(HudFlow, ResultsGauntletAndStoryLinesAndEasyHint) {
    Gauntlet gt;
    gt.setup({"kapi", "lin", "bao", "mei"});
    g().gauntlet = &gt;
    g().mode = "gauntlet";
    // Fight 2 of 5 is mid-run, so the menu offers the next fight. At match 5 that row must go,
    // whatever the number of wins.
    gt.match_no = 2;
    gt.wins = 1;
    m().winner = 0;
    paint("results");
    EXPECT_NE(rec.find_text("GAUNTLET 2/5 \u00B7 wins 1"), nullptr);
    EXPECT_NE(rec.find_text("recovering next fight: ", true), nullptr);
    EXPECT_NE(rec.find_text("NEXT GAUNTLET FIGHT"), nullptr);
    gt.match_no = 5;
    gt.wins = 3;
    g().scroll_new = {"kapi", "lin"};
    paint("results");
    EXPECT_EQ(rec.find_text("NEXT GAUNTLET FIGHT"), nullptr);
    EXPECT_NE(rec.find_text("GAUNTLET CLEARED!  SCROLL UNLOCKED: KAPI, LIN - see MARTIAL ARTS SCROLLS"), nullptr);
    // Two wins are one short of the three needed. The unlocked names are still in scroll_new, yet
    // the line must report the run as not cleared.
    gt.wins = 2;
    paint("results");
    EXPECT_NE(rec.find_text("Not cleared: 3 wins needed to unlock scrolls"), nullptr);
    g().gauntlet = nullptr;
    g().scroll_new.clear();

    Story story;
    // The index counts finished fights, so after a win it reads as 3 done. When the fight was not
    // won, the same index names the fight to repeat, 3 + 1 = 4; a draw counts as not won.
    story.idx = 3;
    g().story = &story;
    g().mode = "story";
    paint("results");
    EXPECT_NE(rec.find_text("STORY \u00B7 fight 3 / 7 done"), nullptr);
    m().winner = -1;
    paint("results");
    EXPECT_NE(rec.find_text("Fight 4 / 7 \u00B7 retry as often as you like"), nullptr);
    m().winner = 0;
    // The index stays at 3, so the cleared line follows this flag and not the count.
    story.cleared = true;
    paint("results");
    EXPECT_NE(rec.find_text("STORY CLEARED!"), nullptr);
    g().story = nullptr;

    g().mode = "cpu";
    g().cpu_level = 0;
    g().settings->easy_streak = 2;
    paint("results");
    EXPECT_NE(rec.find_text("2 wins in a row on EASY - ready for NORMAL? (Settings > CPU LEVEL)"), nullptr);
    // The streak is still 2, so the hint depends on the EASY level as well as on the wins.
    g().cpu_level = 1;
    paint("results");
    EXPECT_EQ(rec.find_text("2 wins in a row", true), nullptr);
}

// ---------------------------------------------------------------- story pages

TEST(HudWrap, Cases) {
    using V = std::vector<std::string>;
    // Empty text gives no lines at all, not one blank line.
    EXPECT_EQ(Hud::_wrap("", 24), V{});
    // A word longer than the width is kept whole on its own line, with no empty line before it.
    EXPECT_EQ(Hud::_wrap("abcdefghijklmnopqrstuvwxyz is long", 24), (V{"abcdefghijklmnopqrstuvwxyz", "is long"}));
    EXPECT_EQ(Hud::_wrap("one  two", 24), V{"one  two"}) << "two blanks stay two";
    // The width is inclusive: "aaa bbb" is exactly 7 long and fits in 7, while at 6 each word
    // stands alone.
    EXPECT_EQ(Hud::_wrap("aaa bbb ccc", 7), (V{"aaa bbb", "ccc"}));
    EXPECT_EQ(Hud::_wrap("aaa bbb ccc", 6), (V{"aaa", "bbb", "ccc"}));
}

TEST_F(HudFlow, StoryPageWithoutAndWithArt) {
    std::string text;
    // Four-letter words make the wrap width measurable: n words take 5n - 1 characters. A width of
    // 62 holds 12 words, 59 characters, and a width of 66 holds 13, 64 characters, so the bounds
    // checked below tell the two layouts apart.
    for (int i = 0; i < 40; ++i) text += "word ";
    text += "end";
    g().story_pages = {{"heng", text}, {"", "The rain fell on the courtyard."}, {"zzz", "Who?"}};
    g().story_page = 0;
    g().story_title = "THE LEGENDS TOURNAMENT";
    g().story_art = {};
    paint("story");
    const DrawCall* name = rec.find_text("MASTER HENG");
    ASSERT_NE(name, nullptr);
    // Centred on the canvas: (1280 - 1024) / 2 = 128 and (720 - 446.4) / 2 = 136.8.
    const Rect2 panel{128.f, 136.8f, 1024.f, 446.4f};   // the titled panel, 0.8 x 0.62
    EXPECT_FLOAT_EQ(name->pos.x, panel.x + 40.f);
    EXPECT_FLOAT_EQ(name->pos.y, panel.y + 110.f);
    EXPECT_EQ(name->c, Hud::GOLD);
    size_t longest = 0;
    int lines = 0;
    for (const DrawCall* c : rec.of(K::text))
        if (c->size == 26.f) {
            longest = std::max(longest, c->text.size());
            if (lines == 0) { EXPECT_FLOAT_EQ(c->pos.y, panel.y + 160.f); }
            ++lines;
        }
    EXPECT_LE(longest, 62u);
    EXPECT_GT(longest, 57u);
    EXPECT_NE(rec.find_text("1 / 3   \u00B7   light (J / Enter): next   \u00B7   medium (K / Esc): skip"), nullptr);
    ASSERT_EQ(hud().zones().size(), 1u);
    EXPECT_EQ(hud().zones()[0].kind, "story");
    expect_rect(hud().zones()[0].r, panel);

    // Narration: no name, warm off-white at 28 from 130 below the top. An out-of-range page is clamped.
    g().story_page = 1;
    paint("story");
    const DrawCall* nar = rec.find_text("The rain fell on the courtyard.");
    ASSERT_NE(nar, nullptr);
    EXPECT_FLOAT_EQ(nar->size, 28.f);
    EXPECT_FLOAT_EQ(nar->pos.y, panel.y + 130.f);
    // Index 9 lands on the last page, whose speaker is shown by the key in capitals.
    g().story_page = 9;
    paint("story");
    EXPECT_NE(rec.find_text("ZZZ"), nullptr);
    EXPECT_EQ(rec.find_text("ZZZ")->c, Hud::GOLD);

    // A key without a file lays out like no art; a picture gives the lower box and wrap 66.
    g().story_page = 0;
    g().story_art = {"no_such_art"};
    paint("story");
    expect_rect(hud().zones()[0].r, panel);
    // The count has to be checked before the lookup on the next line, because operator[] would
    // itself add a null entry for a key that is not there.
    ASSERT_EQ(hud().story_tex.count("no_such_art"), 1u) << "a missing file is looked up once and remembered";
    EXPECT_EQ(hud().story_tex["no_such_art"], nullptr);
    EXPECT_EQ(hud().story_art_tex(""), nullptr);
    EXPECT_EQ(hud().story_tex.count(""), 0u);
    // Putting a texture straight into the cache gives the page a picture without needing a file on
    // disk.
    hud().story_tex["intro_1"] = Texture::from_image(Image(16, 9, {0.4f, 0.3f, 0.2f, 1.f}));
    g().story_art = {"intro_1"};
    paint("story");
    // The box is 0.08 and 0.62 of the canvas in, and 0.84 by 0.35 of it in size. The zone starts
    // 80 higher, so a press on the title above the box also counts.
    const Rect2 box{102.4f, 446.4f, 1075.2f, 252.f};
    ASSERT_EQ(hud().zones().size(), 1u);
    const Rect2 z = hud().zones()[0].r;
    EXPECT_FLOAT_EQ(z.x, box.x);
    EXPECT_FLOAT_EQ(z.y, box.y - 80.f);
    EXPECT_FLOAT_EQ(z.h, box.h + 80.f);
    const DrawCall* title = rec.find_text("THE LEGENDS TOURNAMENT");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->pos.y, box.y - 12.f);
    longest = 0;
    for (const DrawCall* c : rec.of(K::text))
        if (c->size == 26.f) longest = std::max(longest, c->text.size());
    EXPECT_LE(longest, 66u);
    EXPECT_GT(longest, 62u);

    // No pages: the background and the panel only, no zone.
    g().story_pages.clear();
    g().story_art.clear();
    paint("story");
    EXPECT_TRUE(hud().zones().empty());
}

// ---------------------------------------------------------------- captions

TEST_F(HudFlow, CaptionsTypeTheQuote) {
    const std::string q = "The river does not hurry, yet it arrives.";   // 41 characters
    g().cine_line = q;
    g().cine_side = 0;
    // Typing starts at 0.6 s and runs at 40 characters a second. At exactly 0.6 no character is
    // due, so the opening mark stands alone and is still fully transparent.
    g().cine_t = 0.6;
    paint("intro");
    const DrawCall* open = rec.find_text("\u201C");
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->c.a, 0.f);
    EXPECT_NE(rec.find_text("KAPI"), nullptr);
    EXPECT_NE(rec.find_text("press light / Enter to skip"), nullptr);
    EXPECT_EQ(rec.find_text("VICTORY"), nullptr);
    g().cine_t = 0.6 + 0.5;   // 20 characters
    paint("intro");
    EXPECT_NE(rec.find_text("\u201C" + q.substr(0, 20)), nullptr);
    // One hundredth of a second early gives 40.6 characters, cut down to 40. The closing mark
    // appears only once all 41 are out.
    g().cine_t = 0.6 + 41.0 / 40.0 - 0.01;
    paint("intro");
    EXPECT_NE(rec.find_text("\u201C" + q.substr(0, 40)), nullptr);
    g().cine_t = 0.6 + 41.0 / 40.0;
    paint("victory");
    EXPECT_NE(rec.find_text("\u201C" + q + "\u201D"), nullptr);
    EXPECT_NE(rec.find_text("VICTORY"), nullptr);
    // Letterbox fully in after 0.35 s: 0.11 of the height.
    bool bar = false;
    for (const DrawCall* c : rec.of(K::rect)) bar |= c->r.y == 0.f && std::abs(c->r.h - 79.2f) < 1e-3f;
    EXPECT_TRUE(bar);
    // Side 1 is right-aligned in the right half.
    g().cine_side = 1;
    paint("victory");
    const DrawCall* bao = rec.find_text("BAO");
    ASSERT_NE(bao, nullptr);
    EXPECT_EQ(bao->align, HAlign::Right);
    // With right alignment pos.x is still the left edge of the text's box, here the start of the
    // right half, and not the place where the letters begin.
    EXPECT_FLOAT_EQ(bao->pos.x, 640.f);
    g().trailer = true;
    paint("victory");
    EXPECT_EQ(rec.find_text("press light / Enter to skip"), nullptr);
    g().trailer = false;
}

}  // namespace
}  // namespace velmora
