// The title menu and the select screen as painted at the logical 1280x720 canvas: positions, sizes,
// colours and texts, and the hit zones a tap or click is matched against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/input/input.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

// Puts the director into a state through g(), paints it onto a recording canvas, then reads the
// result back as draw calls from rec and as hit zones from zones() and hud().zone_at(). HudMenus
// adds two rectangle helpers to the shared painting fixture, and HudSelect builds on it by
// entering the select screen before each of its tests. A recording describes the state at the
// moment of paint(), so a test that changes the director, the settings, the pads or the canvas
// size has to paint again before it asks anything. Expected positions are worked out here from the
// layout's own fractions and pitches.
struct HudMenus : test::HudPainting {
    static Vec2 centre(Rect2 r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // The frame drawn around a rectangle, if any.
    const DrawCall* frame_of(Rect2 r) {
        // Rectangles are compared exactly, so a caller passes one read from a zone or built with
        // the same arithmetic as the painting. The first match wins, and the pointer refers into
        // the recording, so it is used before the next paint().
        for (const auto& c : rec.calls())
            if (c.kind == K::frame && c.r == r) return &c;
        return nullptr;
    }
};

// ---------------------------------------------------------------- title

TEST_F(HudMenus, TitleRowsStandInTwoColumnsWithTheCursorInGold) {
    // Row 9 is the second row of the right column, at x = 158 + 494 = 652 and y = 236 + 50 = 286.
    // A cursor there shows that the highlight follows the index across the column break.
    g().menu_i = 9;
    paint();
    const auto rows = zones("title");
    // This has to stop the test on failure, because the loop below indexes rows up to 14.
    ASSERT_EQ(rows.size(), 15u);
    // 1280x720: columns of min(0.44 * 1280, 470) = 470 and 24 apart, centred; the heading at 20 %,
    // the menu 92 below it, pitch (720 - 236 - 30) / 8 clamped to 50, font 0.58 * 50 = 29 clamped to 28.
    const float left = (1280 - 964) / 2.f;
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(rows[i].idx, i);
        // Eight rows fill a column, so i / 8 picks the column and i % 8 the line. The box is 46
        // high on a pitch of 50, which leaves a gap of 4 between neighbours.
        const Rect2 want{left + float(i / 8) * 494.f, 236.f + float(i % 8) * 50.f, 470.f, 46.f};
        EXPECT_NEAR(rows[i].r.x, want.x, 1e-3) << i;
        EXPECT_NEAR(rows[i].r.y, want.y, 1e-3) << i;
        EXPECT_NEAR(rows[i].r.w, want.w, 1e-3) << i;
        EXPECT_NEAR(rows[i].r.h, want.h, 1e-3) << i;
        const DrawCall* text = rec.find_text(Game::TITLE_ITEMS[i]);
        ASSERT_TRUE(text) << i;
        EXPECT_EQ(text->size, 28.f);
        EXPECT_EQ(text->c, i == 9 ? Hud::GOLD : Hud::WHITE) << i;
        // The text is centred on its box, checked through the middle of its measured extent, so
        // the expectation holds whatever the width of the label.
        EXPECT_NEAR(text->r.x + text->r.w / 2, want.x + want.w / 2, 1e-3) << i;
        // Only the cursor's box is outlined.
        EXPECT_EQ(frame_of(rows[i].r) != nullptr, i == 9) << i;
    }
    // The cursor box: a translucent gold fill.
    const DrawCall* fill = nullptr;
    // The cursor's fill is recognised by having exactly the rectangle of the row's hit zone, which
    // ties what is seen to what can be tapped.
    for (const auto& c : rec.calls())
        if (c.kind == K::rect && c.r == rows[9].r) fill = &c;
    ASSERT_TRUE(fill);
    // The alpha is held to a range and not to one value, so the fill may vary between 0.18 and
    // 0.28 without failing the test.
    EXPECT_GE(fill->c.a, 0.18f);
    EXPECT_LE(fill->c.a, 0.28f);
    EXPECT_EQ(frame_of(rows[9].r)->c, Hud::GOLD);
    const DrawCall* head = rec.find_text("VELMORA");
    EXPECT_EQ(head->size, 64.f);
    // 20 % of 720 is 144, and the menu's first row at 236 lies 92 below that.
    EXPECT_EQ(head->pos.y, 144.f);
    EXPECT_EQ(head->c, Hud::GOLD);
    EXPECT_TRUE(rec.find_text("mythic kung fu", true));
}

TEST_F(HudMenus, ATapOnATitleRowNamesThatRowAndTheCursorFollowsTheDirector) {
    // The director moves menu_i on keys and pads; the HUD paints whatever row it holds and every row
    // answers a tap at any point of its box.
    for (int64_t cursor : {0, 7, 8, 14}) {
        // The four cursors are the first and last row of each column: 0 and 7 on the left, 8 and
        // 14 on the right.
        g().menu_i = cursor;
        paint();
        for (const auto& z : zones("title")) {
            // Each box is probed at its middle, at its exact top left corner and just inside its
            // bottom right corner. The 0.01 keeps the last point within the box, so the test does
            // not depend on whether the far edges belong to it.
            for (Vec2 p : {centre(z.r), Vec2{z.r.x, z.r.y}, Vec2{z.r.x + z.r.w - 0.01f, z.r.y + z.r.h - 0.01f}}) {
                const HitZone hit = hud().zone_at(p);
                EXPECT_EQ(hit.kind, "title");
                EXPECT_EQ(hit.idx, z.idx);
            }
        }
        EXPECT_EQ(rec.find_text(Game::TITLE_ITEMS[cursor])->c, Hud::GOLD);
    }
    // Between the rows' boxes (8 % of the pitch) nothing answers.
    const auto rows = zones("title");
    // The box ends 46 below its top and the next begins at 50, so 47 falls into the gap. An empty
    // zone is the answer for a point that hits nothing.
    EXPECT_TRUE(hud().zone_at({centre(rows[0].r).x, rows[0].r.y + 47.f}).empty());
    // Two columns: row 3 and row 11 share a line.
    EXPECT_EQ(rows[3].r.y, rows[11].r.y);
}

TEST_F(HudMenus, ShortCanvasesUseTheSmallHeadingWithoutTagline) {
    struct Case {
        // The layout switches between heights 599 and 600, so the first two cases sit on either
        // side of that step and the third is the usual canvas.
        float h;
        float head_y, head_size;
        bool tagline;
        float top;
    };
    // At 599 the heading moves up to 15 % and the menu follows 50 below it, at 139.85. At 600 the
    // heading is at 120 and the menu 92 lower, at 212.
    for (const Case c : {Case{599, 599 * 0.15f, 52, false, 599 * 0.15f + 50}, Case{600, 120, 64, true, 212},
                         Case{720, 144, 64, true, 236}}) {
        rec.set_size({1280, c.h});
        paint();
        const DrawCall* head = rec.find_text("VELMORA");
        EXPECT_NEAR(head->pos.y, c.head_y, 1e-3) << c.h;
        EXPECT_EQ(head->size, c.head_size) << c.h;
        EXPECT_EQ(rec.find_text("mythic kung fu", true) != nullptr, c.tagline) << c.h;
        const auto rows = zones("title");
        EXPECT_NEAR(rows[0].r.y, c.top, 1e-3) << c.h;
        // Only the case of 600 lands between the limits: (600 - 212 - 30) / 8 = 44.75. At 599 the
        // raised menu leaves 53.6 per row and at 720 there is 56.75, and both are cut to 50.
        const float pitch = std::clamp((c.h - c.top - 30) / 8, 30.f, 50.f);
        EXPECT_NEAR(rows[1].r.y - rows[0].r.y, pitch, 1e-3) << c.h;
        // The font follows the pitch: 0.58 * 44.75 = 25.96 is used as it is, while a pitch of 50
        // gives 29 and is cut to 28.
        EXPECT_EQ(rec.find_text(Game::TITLE_ITEMS[0])->size, std::clamp(0.58f * pitch, 20.f, 28.f)) << c.h;
    }
}

TEST_F(HudMenus, TitleFootShowsTheFourHelpLinesOrTheTouchLine) {
    paint();
    const char* firsts[] = {"P1 keys: WASD", "Pad: X light", "Easy: special = s1", "Grapple up close"};
    // Starts above any line of the foot; each line then has to lie strictly below the one before,
    // which checks the order and rules out two lines painted at one height.
    float last_y = 0;
    for (const char* f : firsts) {
        const DrawCall* d = rec.find_text(f, true);
        ASSERT_TRUE(d) << f;
        // Sixteen is an upper limit here, so a long line may be painted smaller to fit the canvas.
        // The first line is held to exactly 16 further down.
        EXPECT_LE(d->size, 16.f);
        EXPECT_GT(d->pos.y, last_y);
        last_y = d->pos.y;
        // Centred, and never wider than the canvas.
        EXPECT_NEAR(d->r.x + d->r.w / 2, 640, 1e-3);
        EXPECT_GE(d->r.x, 0.f) << f;
        EXPECT_LE(d->r.x + d->r.w, 1280.f) << f;
    }
    EXPECT_LE(last_y, 720.f);
    EXPECT_EQ(rec.find_text("P1 keys: WASD", true)->size, 16.f);
    EXPECT_FALSE(rec.find_text("tap a mode to play", true));
    // Touch replaces the four key and pad lines with a single one, so the repaint has to show the
    // new line and none of the old ones.
    g().touch_on = true;
    paint();
    EXPECT_TRUE(rec.find_text("tap a mode to play  \u00B7  pads move: SETTINGS > TOUCH CONTROLS LAYOUT"));
    for (const char* f : firsts) EXPECT_FALSE(rec.find_text(f, true)) << f;
}

TEST_F(HudMenus, TitleWithAnOverlayOpenOnlyDimsItself) {
    g().overlay = "settings";
    paint();
    // The title's one dimming rectangle, then the overlay's own panel.
    ASSERT_GE(rec.calls().size(), 2u);
    // Draw order matters here: the first call is the title's dimming and the second the overlay's
    // darker one, with no heading or row painted in between.
    EXPECT_EQ(rec.calls()[0].c, Color(0, 0, 0, 0.35f));
    EXPECT_EQ(rec.calls()[1].c, Color(0, 0, 0, 0.55f));
    // Without zones for its rows, a tap on the open overlay cannot land on a title row underneath.
    EXPECT_TRUE(zones("title").empty());
}

// ---------------------------------------------------------------- select

struct HudSelect : HudMenus {
    void SetUp() override {
        // The base fixture is set up first, since the lines below already use the director. Mode
        // and tag are then chosen before _to_select(), so the screen is entered with them in
        // place.
        HudMenus::SetUp();
        g().mode = "cpu";
        g().tag = false;
        g()._to_select();
    }
};

TEST_F(HudSelect, ThirteenCardsSevenPerRowWithTheCursorOutlinedInGold) {
    // Card 10 is in the second row, fourth column: x = 45 + 3 * 170 + 3 = 558 and y = 546 + 74 + 3
    // = 623.
    g().sel_i = 10;
    paint();
    const auto cards = zones("select");
    ASSERT_EQ(cards.size(), 13u);
    // Columns min(170, (1280 - 60) / 7) = 170 wide, rows 74 high, 26 above the bottom, inset by 3.
    const float gx = (1280 - 7 * 170) / 2.f;
    const float y0 = 720 - 26 - 148;
    for (int i = 0; i < 13; ++i) {
        // The index of a card, of its zone and of the cursor is the fighter's position in
        // Moves::ORDER, so a change to that order moves the cards.
        const std::string& fid = Moves::ORDER[i];
        const Rect2 want{gx + float(i % 7) * 170 + 3, y0 + float(i / 7) * 74 + 3, 164, 68};
        EXPECT_EQ(cards[i].idx, i);
        EXPECT_EQ(cards[i].r, want) << fid;
        EXPECT_EQ(hud().zone_at(centre(want)).idx, i);
        const DrawCall* f = frame_of(want);
        ASSERT_TRUE(f) << fid;
        // All cards have a frame on the same rectangle; the cursor differs only by the frame's
        // width and colour.
        EXPECT_EQ(f->width, i == 10 ? 4.f : 1.5f);
        EXPECT_EQ(f->c, i == 10 ? Hud::GOLD : Color(1, 1, 1, 0.25f));
        // Filled with the fighter's colour at 0.55; name and style inside, cut to the card.
        const RosterEntry* e = Moves::fighter(fid);
        bool filled = false;
        // The value is overwritten for each rectangle that matches, so the last one painted on the
        // card decides.
        for (const auto& c : rec.calls())
            if (c.kind == K::rect && c.r == want)
                filled = c.c == Color(float(e->color.r), float(e->color.g), float(e->color.b), 0.55f);
        EXPECT_TRUE(filled) << fid;
        const DrawCall* name = rec.find_text(e->name);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->size, 24.f);
        EXPECT_TRUE(name->clipped);
        EXPECT_EQ(name->clip, want);
        bool style = false;
        // A style name can be painted outside the card as well, so a text counts only with the
        // card's size, colour and clip rectangle together.
        for (const DrawCall* s : rec.texts(e->style)) style |= s->size == 14.f && s->c == Hud::GOLD && s->clip == want;
        EXPECT_TRUE(style) << fid;
    }
    // The second row is one short and shares the first row's columns.
    EXPECT_EQ(cards[7].r.x, cards[0].r.x);
    EXPECT_EQ(cards[12].r.x, cards[5].r.x);
    EXPECT_EQ(rec.find_text("PICK YOUR FIGHTER")->size, 34.f);
    EXPECT_TRUE(rec.find_text("arrows / WASD move", true));
    EXPECT_FALSE(rec.find_text("tap a fighter, tap again to pick"));
}

TEST_F(HudSelect, PicksAreNumberedInOrderAndRenumberWhenOneIsRemoved) {
    g().mode = "gauntlet";
    g().sel = {"wu", "kapi", "she"};
    paint();
    EXPECT_TRUE(rec.find_text("PICK 4 FIGHTERS IN ORDER"));
    // Reads the pick number off a fighter's card, or "" when it has none. The card is found
    // through the zones and the text through its clip rectangle, so it answers for the latest
    // paint() only.
    auto mark_on = [&](const std::string& fid) -> std::string {
        const auto i = std::find(Moves::ORDER.begin(), Moves::ORDER.end(), fid) - Moves::ORDER.begin();
        const Rect2 card = zones("select")[static_cast<size_t>(i)].r;
        for (const auto& c : rec.calls())
            if (c.kind == K::text && c.text[0] == '#' && c.clip == card) {
                EXPECT_EQ(c.c, Hud::GOLD);
                EXPECT_NEAR(c.r.x + c.r.w, card.x + card.w - 8, 1e-3);   // at the card's right
                return c.text;
            }
        return "";
    };
    EXPECT_EQ(mark_on("wu"), "#1");
    EXPECT_EQ(mark_on("kapi"), "#2");
    EXPECT_EQ(mark_on("she"), "#3");
    EXPECT_EQ(mark_on("bao"), "");
    // Taking kapi out of the middle moves she from third to second, because the number is the
    // place in the list and not something stored with the pick.
    g().sel = {"wu", "she"};
    paint();
    EXPECT_EQ(mark_on("she"), "#2");
    EXPECT_EQ(mark_on("kapi"), "");
    // The number in the heading is the team size of the mode: four in the gauntlet, two for a tag
    // fight against the computer.
    g().mode = "cpu";
    g().tag = true;
    paint();
    EXPECT_TRUE(rec.find_text("PICK 2 FIGHTERS IN ORDER"));
}

TEST_F(HudSelect, TwoPlayersSeeBothCursorsBothPicksAndTheirPads) {
    g().mode = "2p";
    g().sel_i = 2;
    g().sel_i2 = 4;
    // Both players pick bao and only the second picks lin, so one card must carry both marks and
    // another just one. The cursors stand on cards 2 and 4, away from the picks at 1 and 5.
    g().sel = {"bao"};
    g().sel2 = {"bao", "lin"};
    st.input.pad_connect({0, "Pad One"});
    paint();
    EXPECT_TRUE(rec.find_text("P1 AND P2: PICK YOUR FIGHTER"));
    EXPECT_TRUE(
        rec.find_text("P1: pad 1 \u2713 or WASD + J/K   \u00B7   P2: pad 2 (not found) or arrows + Numpad 1/2"));
    EXPECT_FALSE(rec.find_text("arrows / WASD move", true));
    const auto cards = zones("select");
    const Color blue{0.45f, 0.8f, 1.0f, 1.0f};
    // P2's cursor: an inner outline 5 units inside, 3 wide, and a small "2".
    const Rect2 c4 = cards[4].r;
    // Card 4 is at (728, 549) and 164 x 68, so the inner outline is at (733, 554) and 154 x 58.
    // Being inset, it would stay visible beside the first player's frame if both cursors met on
    // one card.
    const DrawCall* inner = frame_of({c4.x + 5, c4.y + 5, c4.w - 10, c4.h - 10});
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->c, blue);
    EXPECT_EQ(inner->width, 3.f);
    EXPECT_EQ(frame_of(cards[2].r)->c, Hud::GOLD);
    auto texts_in = [&](Rect2 card) {
        std::vector<std::string> out;
        for (const auto& c : rec.calls())
            if (c.kind == K::text && c.clip == card) out.push_back(c.text);
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    const auto bao = texts_in(cards[1].r);
    EXPECT_TRUE(has(bao, "P1"));
    EXPECT_TRUE(has(bao, "P2"));
    // With two players a pick is marked by its owner and not by its number.
    EXPECT_FALSE(has(bao, "#1"));
    EXPECT_TRUE(has(texts_in(cards[4].r), "2"));
    EXPECT_FALSE(has(texts_in(cards[2].r), "2"));
    const auto lin = texts_in(cards[5].r);
    EXPECT_TRUE(has(lin, "P2"));
    EXPECT_FALSE(has(lin, "P1"));
    for (const auto& c : rec.calls())
        if (c.kind == K::text && c.text == "P2") {
            EXPECT_EQ(c.c, blue);
        }
    // The tag mode turns the heading into the plural, and the second pad changes only its own part
    // of the pad line from not found to a tick.
    g().tag = true;
    st.input.pad_connect({1, "Pad Two"});
    paint();
    EXPECT_TRUE(rec.find_text("P1 AND P2: PICK YOUR FIGHTERS"));
    EXPECT_TRUE(rec.find_text("P1: pad 1 \u2713 or WASD + J/K   \u00B7   P2: pad 2 \u2713 or arrows + Numpad 1/2"));
}

TEST_F(HudSelect, DetailsOfTheFighterUnderTheCursor) {
    // kapi throws a projectile (s4); mei does not and shows her s3 as a second SPECIAL.
    struct Case {
        const char* fid;
        const char* third_label;
        const char* third_key;
    };
    for (const Case c : {Case{"kapi", "PROJECTILE", "s4"}, Case{"mei", "SPECIAL", "s3"}}) {
        g().sel_i = std::find(Moves::ORDER.begin(), Moves::ORDER.end(), c.fid) - Moves::ORDER.begin();
        paint();
        const RosterEntry* e = Moves::fighter(c.fid);
        const MoveSet* ms = Moves::build(c.fid);
        ASSERT_TRUE(e && ms);
        const DrawCall* name = nullptr;
        // The name is also painted on the fighter's card at size 24, so the size of 52 singles out
        // the one in the detail panel.
        for (const DrawCall* d : rec.texts(e->name))
            if (d->size == 52.f) name = d;
        ASSERT_TRUE(name) << c.fid;
        EXPECT_GE(name->r.x, 640.f);
        std::string element = e->element;
        // The cast is needed because std::toupper is undefined for negative values, which a plain
        // char can hold.
        for (char& ch : element) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const DrawCall* style = rec.find_text(e->style + "  \u00B7  " + element);
        ASSERT_TRUE(style) << c.fid;
        EXPECT_EQ(style->c, Hud::GOLD);
        EXPECT_TRUE(rec.find_text("stances: " + e->stances[0] + " / " + e->stances[1] + "     HP " +
                                  std::to_string(int(e->hp))));
        struct Row {
            const char* label;
            const char* key;
            Color c;
        };
        const Color green{0.7f, 1.0f, 0.75f, 1.f}, orange{1.0f, 0.75f, 0.45f, 1.f};
        // The rows are listed in the order they are painted, top to bottom. The search below
        // relies on that, and only the third row differs between the two fighters.
        const Row rows[7] = {{"SPECIAL", "s1", Hud::WHITE},           {"ANTI-AIR / COUNTER", "s2", Hud::WHITE},
                             {c.third_label, c.third_key, Hud::WHITE}, {"CLINCH COMBO", "g1", green},
                             {"SIGNATURE GRAPPLE", "g2", green},       {"SUPER (1 bar)", "super", orange},
                             {"EVOLUTION ULTIMATE", "evo", orange}};
        float prev_y = 0;
        for (int k = 0; k < 7; ++k) {
            const std::string& move = ms->find(rows[k].key)->name;
            const DrawCall* m = nullptr;
            // A move's name may be painted more than once, so the first one below the previous row
            // is taken. With prev_y at 0 the first row accepts any text below the top edge.
            for (const DrawCall* d : rec.texts(move))
                if (d->pos.y > prev_y) {
                    m = d;
                    break;
                }
            ASSERT_TRUE(m) << c.fid << " " << rows[k].key;
            EXPECT_EQ(m->c, rows[k].c) << rows[k].key;
            if (k > 0) {
                EXPECT_NEAR(m->pos.y - prev_y, 28, 1e-3);
            }
            // Its label on the same line, to its left.
            bool labelled = false;
            // SPECIAL labels two rows for mei, so finding the label somewhere is not enough; it
            // has to share the move's height and begin to its left.
            for (const DrawCall* l : rec.texts(rows[k].label)) labelled |= l->pos.y == m->pos.y && l->r.x < m->r.x;
            EXPECT_TRUE(labelled) << rows[k].label;
            prev_y = m->pos.y;
        }
        EXPECT_TRUE(rec.find_text("full chi: special + medium + heavy = EVOLVE"));
    }
}

TEST_F(HudSelect, OnShortCanvasesFewerDetailRowsFitAndTheEvolveLineGoes) {
    struct Case {
        float h;
        int rows;
    };
    // y0 = h - 174; rows = floor((y0 - 254) / 28) clamped to 0..7.
    for (const Case c : {Case{720, 7}, Case{624, 7}, Case{623, 6}, Case{540, 4}, Case{450, 0}}) {
        // At 624 the rows have (450 - 254) / 28 = 7 places exactly, and one unit less gives 6.96,
        // cut to 6. At 450 there is 22 / 28 of a row, so none is painted.
        rec.set_size({1280, c.h});
        g().sel_i = 0;
        paint();
        int shown = 0;
        for (const char* label : {"SPECIAL", "ANTI-AIR / COUNTER", "CLINCH COMBO", "SIGNATURE GRAPPLE",
                                  "SUPER (1 bar)", "EVOLUTION ULTIMATE"})
            shown += int(rec.texts(label).size());
        // Counting every occurrence of a label covers the third row either way, as PROJECTILE or
        // as a second SPECIAL.
        shown += int(rec.texts("PROJECTILE").size());
        EXPECT_EQ(shown, c.rows) << c.h;
        EXPECT_EQ(rec.find_text("full chi: special + medium + heavy = EVOLVE") != nullptr, c.rows == 7) << c.h;
        // Every detail line stays above the grid (the cards' own texts are the clipped ones).
        const float y0 = c.h - 174;
        for (const auto& d : rec.calls())
            if (d.kind == K::text && !d.clipped && d.pos.x > 640) {
                EXPECT_LT(d.pos.y, y0) << c.h << " " << d.text;
            }
    }
}

TEST_F(HudSelect, LookChipOnlyForAFighterWithLooksAndClassicForAStaleChoice) {
    // The looks come from a callback on the HUD, so the test supplies its own: one look for she
    // and an empty list for the others, independent of any files.
    hud().skins_for = [](const std::string& fid) {
        return fid == "she" ? Hud::Looks{{"carnival", "BAHIA CARNIVAL"}} : Hud::Looks{};
    };
    const auto she = std::find(Moves::ORDER.begin(), Moves::ORDER.end(), "she") - Moves::ORDER.begin();
    g().sel_i = 0;
    paint();
    EXPECT_TRUE(zones("skin").empty());
    EXPECT_FALSE(rec.find_text("LOOK: ", true));

    g().sel_i = she;
    struct Case {
        const char* stored;   // "" for none
        bool touch;
        const char* text;
    };
    for (const Case c : {Case{"", false, "LOOK: CLASSIC   (C / pad Y to change)"},
                         Case{"carnival", false, "LOOK: BAHIA CARNIVAL   (C / pad Y to change)"},
                         Case{"gone_look", false, "LOOK: CLASSIC   (C / pad Y to change)"},
                         Case{"carnival", true, "LOOK: BAHIA CARNIVAL   (tap to change)"}}) {
        // The choice of the case before is removed first, so an empty stored value really means
        // that she has no entry.
        g().settings->skins.clear();
        if (*c.stored) g().settings->skins["she"] = c.stored;
        g().touch_on = c.touch;
        paint();
        // A stored look that the callback does not offer, such as gone_look, is shown as CLASSIC
        // just like no choice at all.
        ASSERT_TRUE(rec.find_text(c.text)) << c.text;
        const auto chip = zones("skin");
        ASSERT_EQ(chip.size(), 1u);
        EXPECT_EQ(chip[0].idx, 0);
        // Across the detail panel's width, just above the grid.
        EXPECT_EQ(chip[0].r.x, 640.f);
        // The chip is 616 wide, from the middle of the canvas to 24 short of its right edge, and
        // its bottom lies between 536 and 546.
        EXPECT_EQ(chip[0].r.w, 640.f - 24);
        const float y0 = 720 - 174;
        EXPECT_LE(chip[0].r.y + chip[0].r.h, y0);
        EXPECT_GE(chip[0].r.y + chip[0].r.h, y0 - 10);
        EXPECT_EQ(hud().zone_at(centre(chip[0].r)).kind, "skin");
    }
}

TEST_F(HudSelect, TouchShowsTheTapHintAndTheBackButtonOverTheGrid) {
    g().touch_on = true;
    paint();
    const DrawCall* hint = rec.find_text("tap a fighter, tap again to pick");
    ASSERT_TRUE(hint);
    EXPECT_NEAR(hint->r.x + hint->r.w / 2, 640, 1e-3);
    EXPECT_GT(hint->pos.y, rec.find_text("PICK YOUR FIGHTER")->pos.y);
    EXPECT_FALSE(rec.find_text("arrows / WASD move", true));
    // The back button's zone is added after all the others, and a point near the top left corner
    // reaches it.
    EXPECT_EQ(hud().zones().back().kind, "back");
    EXPECT_EQ(hud().zone_at({20, 20}).kind, "back");
    // Two players: the pad line keeps the band's second line and the hint goes under the band.
    g().mode = "2p";
    paint();
    // The heading band ends at 92. The pad line stays inside it, and the hint has to lie more than
    // 18 below it.
    EXPECT_GT(rec.find_text("tap a fighter, tap again to pick")->pos.y, 92 + 18);
    EXPECT_LT(rec.find_text("P1: pad 1", true)->pos.y, 92);
}

TEST_F(HudSelect, ACursorOffTheGridShowsAPlaceholderAndNoCard) {
    // These are one before the first card, one past the last and one far outside, so both ends of
    // the range check are covered.
    for (int64_t bad : {-1, 13, 99}) {
        g().sel_i = bad;
        g().sel = {"not_a_fighter", "kapi"};
        paint();
        EXPECT_EQ(zones("select").size(), 13u);
        // A width of 4 is used by the cursor's outline alone among the cards, so none of that
        // width means that no card is highlighted.
        for (const auto& c : rec.calls()) EXPECT_FALSE(c.kind == K::frame && c.width == 4.f) << bad;
        bool placeholder = false;
        for (const DrawCall* d : rec.texts("?")) placeholder |= d->size == 52.f;
        EXPECT_TRUE(placeholder) << bad;
        // The unknown pick holds no place; kapi is still the second.
        EXPECT_EQ(rec.texts("#2").size(), 1u);
        EXPECT_TRUE(rec.texts("#1").empty());
    }
}

}  // namespace
}  // namespace velmora
