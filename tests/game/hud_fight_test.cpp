// The fight overlay at the logical 1280x720 canvas: health bars with the lagged pale strip, teammates,
// chi, the weapon line and marker, cooldowns or round pips, the body map, combo counts, the clock, the
// controls line, callouts with their rows and fades, damage numbers and escape cues; 1v1 and tag teams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/director/game.h"
#include "game/director_fixture.h"
#include "game/hud_fixture.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

using K = DrawCall::Kind;

constexpr float BW = 0.36f * 1280;   // health bar width
constexpr Color RED{0.75f, 0.15f, 0.12f, 1.f};
constexpr Color PALE{1.0f, 0.95f, 0.85f, 0.85f};
constexpr Color GOLDBAR{1.0f, 0.82f, 0.25f, 1.f};
constexpr Color ORANGE{1.0f, 0.45f, 0.2f, 1.f};

struct HudFight : test::HudPainting {
    void start(std::vector<std::string> t0 = {"kapi"}, std::vector<std::string> t1 = {"bao"},
               const char* mode = "cpu") {
        fight(t0, t1, mode);
    }
    // The filled rectangles inside a side's health bar, in drawing order.
    std::vector<const DrawCall*> bar_fills(int side) {
        const float bx = side == 0 ? 24.f : 1280 - 24 - BW;
        std::vector<const DrawCall*> out;
        for (const auto& c : rec.calls())
            if (c.kind == K::rect && c.r.y == 28.f && c.r.h == 26.f && c.r.x >= bx - 0.01f &&
                c.r.x + c.r.w <= bx + BW + 0.01f)
                out.push_back(&c);
        return out;
    }
    const DrawCall* text_at(std::string_view s) { return rec.find_text(s); }
};

TEST_F(HudFight, HealthBarsFillFromTheirOuterEndsWithRecoverableLaggedAndHealthParts) {
    start();
    Fighter& a = m().cur(0);
    Fighter& b = m().cur(1);
    a.hp = a.max_hp * 0.5;
    a.red = a.max_hp * 0.2;
    b.hp = b.max_hp * 0.3;
    b.red = b.max_hp * 0.1;
    paint();   // first sight: the pale strip starts where the health is
    for (int s = 0; s < 2; ++s) {
        const auto fills = bar_fills(s);
        ASSERT_EQ(fills.size(), 3u) << s;
        const double hp = s == 0 ? 0.5 : 0.3, rec_part = s == 0 ? 0.7 : 0.4;
        const float bx = s == 0 ? 24.f : 1280 - 24 - BW;
        const double parts[3] = {rec_part, hp, hp};
        const Color cols[3] = {RED, PALE, s == 0 ? GOLDBAR : ORANGE};
        for (int k = 0; k < 3; ++k) {
            const float w = float(parts[k]) * BW;
            EXPECT_NEAR(fills[k]->r.w, w, 1e-2) << s << k;
            // Side 0 from the left end, side 1 from the right end.
            EXPECT_NEAR(s == 0 ? fills[k]->r.x : fills[k]->r.x + fills[k]->r.w, s == 0 ? bx : bx + BW, 1e-2);
            EXPECT_EQ(fills[k]->c, cols[k]) << s << k;
        }
    }
    // An INK backing three units larger behind each bar.
    bool backed = false;
    for (const auto& c : rec.calls())
        backed |= c.kind == K::rect && c.r.x == 21.f && c.r.y == 25.f && std::fabs(c.r.w - (BW + 6)) < 1e-3 &&
                  c.r.h == 32.f && c.c == Hud::INK;
    EXPECT_TRUE(backed);
    // 0.3 of the bar is orange, just above is gold.
    b.hp = b.max_hp * 0.31;
    paint();
    EXPECT_EQ(bar_fills(1).back()->c, GOLDBAR);
    // The name line under each bar, to its outer edge: name and current stance.
    a.stance = 1;
    paint();
    const DrawCall* n0 = text_at(a.data->name + " \u00B7 " + a.data->stances[1]);
    const DrawCall* n1 = text_at(b.data->name + " \u00B7 " + b.data->stances[0]);
    ASSERT_TRUE(n0 && n1);
    EXPECT_EQ(n0->size, 22.f);
    EXPECT_EQ(n0->r.x, 24.f);
    EXPECT_NEAR(n1->r.x + n1->r.w, 1256, 1e-3);
}

TEST_F(HudFight, LostHealthShowsAsAPaleStripThatHoldsThenDrainsInGameTime) {
    start();
    Fighter& b = m().cur(1);
    const double dt = 1.0 / 60;
    paint(dt);
    auto pale = [&] { return double(bar_fills(1)[1]->r.w) / BW; };
    EXPECT_NEAR(pale(), 1.0, 1e-6);
    // A hit worth 40 % of the bar: the strip stays for 0.45 s of game time (27 frames)...
    b.hp = b.max_hp * 0.6;
    b.red = b.max_hp * 0.09;
    for (int i = 0; i < 26; ++i) {
        paint(dt);
        ASSERT_NEAR(pale(), 1.0, 1e-6) << "frame " << i;
    }
    // ...then shrinks by 0.45 of the bar a second until it meets the health, uncovering the red part.
    paint(dt);
    EXPECT_NEAR(pale(), 1.0 - 0.45 * dt, 1e-6);
    for (int i = 0; i < 30; ++i) paint(dt);
    EXPECT_NEAR(pale(), 1.0 - 31 * 0.45 * dt, 1e-6);
    // A second loss during the drain keeps draining, with no new hold.
    b.hp = b.max_hp * 0.45;
    const double before = pale();
    paint(dt);
    EXPECT_NEAR(pale(), before - 0.45 * dt, 1e-6);
    for (int i = 0; i < 200; ++i) paint(dt);
    EXPECT_NEAR(pale(), 0.45, 1e-6);
    // Health rising (the dummy's refill): the strip jumps with it at once.
    b.hp = b.max_hp * 0.95;
    paint(dt);
    EXPECT_NEAR(pale(), 0.95, 1e-6);
    // Caught up: the next loss holds afresh; a second loss inside that hold does not restart it.
    b.hp = b.max_hp * 0.85;
    for (int i = 0; i < 20; ++i) paint(dt);
    b.hp = b.max_hp * 0.75;
    for (int i = 0; i < 6; ++i) paint(dt);
    EXPECT_NEAR(pale(), 0.95, 1e-6);
    paint(dt);
    EXPECT_LT(pale(), 0.95);
    // A repaint in the same frame spends no time of its own.
    const double now = pale();
    rec.clear();
    hud().draw();
    EXPECT_NEAR(pale(), now, 1e-9);
}

TEST_F(HudFight, UnderSlowMotionTheStripHoldsLongerInRealTime) {
    start();
    Fighter& b = m().cur(1);
    paint(1.0 / 60);
    b.hp = b.max_hp * 0.5;
    // At a time scale of 0.35 the scene hands on 0.35 of each real frame: the hold lasts
    // 0.45 / 0.35 real seconds (about 78 frames of 1/60).
    g().app->time_scale = 0.35;
    const double dt = 0.35 / 60;
    for (int i = 0; i < 77; ++i) paint(dt);
    EXPECT_NEAR(bar_fills(1)[1]->r.w / BW, 1.0, 1e-6);
    for (int i = 0; i < 3; ++i) paint(dt);
    EXPECT_LT(bar_fills(1)[1]->r.w / BW, 1.0);
    g().app->time_scale = 1.0;
}

TEST_F(HudFight, ChiSegmentsFillByHundredsAndFullOnesPulse) {
    start();
    struct Seg {
        float x, w;
        Color c;
    };
    auto segs = [&](int side) {
        std::vector<Seg> out;
        for (const auto& c : rec.calls())
            if (c.kind == K::rect && c.r.y == 720 - 34.f && c.r.h == 12.f && (side == 0 ? c.r.x < 640 : c.r.x > 640))
                out.push_back({c.r.x, c.r.w, c.c});
        return out;
    };
    const float sw = (BW / 2 - 8) / 3;
    m().chi = {250.0, 99.9};
    hud().t = 0.1;
    paint();
    auto s0 = segs(0);
    ASSERT_EQ(s0.size(), 3u);
    const float pulse = float(0.75 + 0.25 * std::sin(0.8));
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(s0[k].w, sw, 1e-3);
        EXPECT_EQ(s0[k].c.g, 1.f);
        EXPECT_NEAR(s0[k].c.a, pulse, 1e-5);
    }
    EXPECT_NEAR(s0[2].w, sw * 0.5f, 1e-3);
    EXPECT_EQ(s0[2].c, Color(0.4f, 0.8f, 1.0f, 1.f));
    // Side 1 mirrors from the right edge: 99.9 fills the outermost segment almost wholly, in blue.
    auto s1 = segs(1);
    ASSERT_EQ(s1.size(), 1u);
    EXPECT_NEAR(s1[0].x + s1[0].w, 1280 - 24, 1e-3);
    EXPECT_NEAR(s1[0].w, sw * 0.999f, 1e-3);
    EXPECT_TRUE(text_at("CHI"));
    EXPECT_EQ(rec.texts("CHI").size(), 2u);
}

TEST_F(HudFight, WeaponLineFollowsTheWeaponStateAndTheDroppedWeaponGetsAMarker) {
    start();
    Fighter& a = m().cur(0);
    struct Case {
        WeaponState w;
        double chi;
        int64_t weapon_t;
        double weapon_x;
        bool touch;
        const char* text;   // "" for none
    };
    const double x = a.x;
    const Case cases[] = {
        {WeaponState::sheathed, 99.9, 0, 0, false, ""},
        {WeaponState::sheathed, 99.985, 0, 0, false, ""},
        {WeaponState::sheathed, 99.995, 0, 0, false, "WEAPON READY \u00B7 STANCE + HEAVY"},   // the match's own slack
        {WeaponState::sheathed, 100, 0, 0, false, "WEAPON READY \u00B7 STANCE + HEAVY"},
        {WeaponState::sheathed, 100, 0, 0, true, "WEAPON READY \u00B7 WPN"},
        {WeaponState::drawn, 0, 600, 0, false, "ARMED \u00B7 10s"},
        {WeaponState::drawn, 0, 541, 0, false, "ARMED \u00B7 10s"},
        {WeaponState::drawn, 0, 540, 0, false, "ARMED \u00B7 9s"},
        {WeaponState::drawn, 0, 1, 0, false, "ARMED \u00B7 1s"},
        {WeaponState::dropped, 0, 0, x - 2, false, "WEAPON DROPPED \u25C0 walk over it"},
        {WeaponState::dropped, 0, 0, x + 2, false, "WEAPON DROPPED \u25B6 walk over it"},
    };
    for (const Case& c : cases) {
        a.weapon = c.w;
        a.weapon_t = c.weapon_t;
        a.weapon_x = c.weapon_x;
        m().chi[0] = c.chi;
        g().touch_on = c.touch;
        paint();
        const DrawCall* d = nullptr;
        for (const auto& call : rec.calls())
            if (call.kind == K::text && (call.text.rfind("WEAPON", 0) == 0 || call.text.rfind("ARMED", 0) == 0))
                d = &call;
        if (!*c.text) {
            EXPECT_FALSE(d) << d->text;
            continue;
        }
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->text, c.text);
        EXPECT_EQ(d->size, 15.f);
        EXPECT_EQ(d->r.x, 24.f);
    }
    // The dropped weapon's place: a gold ring at its projection and an arrow above pointing down.
    a.weapon = WeaponState::dropped;
    a.weapon_x = 1.5;
    paint();
    const Vec2 p = g().cam->project({1.5f, 0.05f, 0.f}, {1280, 720});
    const auto rings = rec.of(K::ring);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0]->centre.x, p.x, 1e-3);
    EXPECT_NEAR(rings[0]->centre.y, p.y, 1e-3);
    EXPECT_NEAR((rings[0]->radius + rings[0]->inner) / 2, 18, 1e-3);
    const auto lines = rec.of(K::line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->pts[0].y, p.y - 42, 1e-3);
    EXPECT_NEAR(lines[0]->pts[1].y, p.y - 24, 1e-3);
    EXPECT_EQ(lines[0]->width, 3.f);
    // Not while the fighter cannot act, and none for a fighter without a weapon.
    a.weapon = WeaponState::sheathed;
    m().chi[0] = 200;
    a.state = FighterState::hitstun;
    paint();
    EXPECT_FALSE(rec.find_text("WEAPON READY", true));
    // A fighter who carries no weapon is never offered one.
    a.state = FighterState::idle;
    RosterEntry bare = *a.data;
    bare.no_weapon = true;
    const RosterEntry* own = a.data;
    a.data = &bare;
    paint();
    EXPECT_FALSE(rec.find_text("WEAPON READY", true));
    a.data = own;
    // Without a fight camera the text stays and the marker goes.
    a.state = FighterState::idle;
    a.weapon = WeaponState::dropped;
    Camera* cam = g().cam;
    g().cam = nullptr;
    paint();
    EXPECT_TRUE(rec.find_text("WEAPON DROPPED", true));
    EXPECT_TRUE(rec.of(K::ring).empty());
    g().cam = cam;
}

TEST_F(HudFight, ClockRoundLineControlsLineAndRoundPips) {
    start();
    struct Case {
        int64_t timer;
        const char* text;
        bool red;
    };
    for (const Case c : {Case{5940, "99", false}, Case{11 * 60, "11", false}, Case{10 * 60 + 59, "10", true},
                         Case{59, "0", true}, Case{-120, "0", true}}) {
        m().timer = c.timer;
        paint();
        const DrawCall* d = text_at(c.text);
        ASSERT_TRUE(d) << c.timer;
        EXPECT_EQ(d->size, 50.f);
        EXPECT_EQ(d->c, c.red ? Color(1.0f, 0.45f, 0.35f, 1.f) : Hud::WHITE) << c.timer;
        EXPECT_NEAR(d->r.x + d->r.w / 2, 640, 1e-3);
    }
    g().round_n = 3;
    g().wins = {1, 2};
    paint();
    EXPECT_TRUE(text_at("ROUND 3"));
    EXPECT_TRUE(text_at("EASY controls \u00B7 CPU \u00B7 1 v 1"));
    // Two pips per side under the name line from the outer edge inward, gold for each round won.
    std::vector<const DrawCall*> pips;
    for (const DrawCall* c : rec.of(K::circle))
        if (c->radius == 7.f) pips.push_back(c);
    ASSERT_EQ(pips.size(), 4u);
    const Color off{0.25f, 0.25f, 0.3f, 1.f};
    EXPECT_EQ(pips[0]->c, Hud::GOLD);
    EXPECT_EQ(pips[1]->c, off);
    EXPECT_EQ(pips[2]->c, Hud::GOLD);
    EXPECT_EQ(pips[3]->c, Hud::GOLD);
    EXPECT_LT(pips[0]->centre.x, pips[1]->centre.x);
    EXPECT_GT(pips[2]->centre.x, pips[3]->centre.x);
    EXPECT_NEAR(pips[2]->centre.x, 1280 - 24 - 9, 1e-3);
    EXPECT_EQ(rec.of(K::circle).size(), 8u);   // each on an INK disc of 9
    // A trailer hides the controls line; training has no rounds: no pips, no round line.
    g().trailer = true;
    paint();
    EXPECT_FALSE(rec.find_text("EASY controls", true));
    g().trailer = false;
    g().easy[0] = false;
    g().mode = "training";
    paint();
    EXPECT_TRUE(text_at("CLASSIC controls \u00B7 TRAINING \u00B7 1 v 1"));
    EXPECT_TRUE(rec.of(K::circle).empty());
    EXPECT_FALSE(rec.find_text("ROUND", true));
    EXPECT_FALSE(rec.find_text("TAG ", true));   // nor the cooldown line of a tag team
}

TEST_F(HudFight, TagTeamsShowTeammatesAndCooldownsAndNoPips) {
    start({"kapi", "lin", "wu"}, {"bao", "mei"});
    m().teams[0][1].hp = m().teams[0][1].max_hp * 0.5;
    m().teams[0][1].red = m().teams[0][1].max_hp * 0.25;
    m().teams[1][1].exhausted = true;
    m().tag_cd = {0, 30};
    m().assist_cd = {5, 0};
    paint();
    EXPECT_TRUE(rec.of(K::circle).empty());
    EXPECT_FALSE(rec.find_text("ROUND", true));
    EXPECT_TRUE(text_at("EASY controls \u00B7 CPU \u00B7 TAG 2 v 2"));
    // Cooldowns toward the screen centre: right-aligned on side 0, left-aligned on side 1.
    const DrawCall* cd0 = text_at("TAG ready \u00B7 ASSIST \u2026");
    const DrawCall* cd1 = text_at("TAG \u2026 \u00B7 ASSIST ready");
    ASSERT_TRUE(cd0 && cd1);
    EXPECT_EQ(cd0->size, 13.f);
    EXPECT_NEAR(cd0->r.x + cd0->r.w, 24 + BW / 2, 1e-3);
    EXPECT_NEAR(cd1->r.x, 1280 - 24 - BW / 2, 1e-3);
    // Teammates in team order, half a bar less 6 wide, 12 high, 6 apart from the outer edge inward.
    const float mw = BW / 2 - 6;
    std::vector<const DrawCall*> small;
    for (const auto& c : rec.calls())
        if (c.kind == K::rect && c.r.h == 12.f && c.r.y == 88.f) small.push_back(&c);
    // lin: recoverable then health from the bar's left end; wu: full; mei (exhausted): no fill.
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0]->r.x, 24.f);
    EXPECT_NEAR(small[0]->r.w, 0.75f * mw, 1e-2);
    EXPECT_EQ(small[0]->c, Color(0.6f, 0.15f, 0.12f, 1.f));
    EXPECT_NEAR(small[1]->r.w, 0.5f * mw, 1e-2);
    EXPECT_EQ(small[1]->c, Color(0.9f, 0.75f, 0.3f, 1.f));
    EXPECT_NEAR(small[2]->r.x, 24 + mw + 6, 1e-3);
    EXPECT_NEAR(small[3]->r.w, mw, 1e-2);
    EXPECT_TRUE(text_at(Moves::fighter("lin")->name));
    EXPECT_TRUE(text_at(Moves::fighter("wu")->name));
    const DrawCall* tired = text_at(Moves::fighter("mei")->name + " \u00B7 EXHAUSTED");
    ASSERT_TRUE(tired);
    EXPECT_EQ(tired->size, 14.f);
    EXPECT_LT(tired->c.r, 0.8f);
    EXPECT_NEAR(tired->r.x + tired->r.w, 1256, 1e-3);
    // After a tag the new active fighter leads the bar and the old one joins the mates.
    m().active[0] = 1;
    paint();
    EXPECT_TRUE(rec.find_text(Moves::fighter("lin")->name + " \u00B7 ", true));
    EXPECT_TRUE(text_at(Moves::fighter("kapi")->name));
}

TEST_F(HudFight, BodyMapOnlyWhilePausedOrPractisingAndTheLastStruckZoneBlinks) {
    start();
    auto blocks = [&](int side) {
        std::vector<const DrawCall*> out;
        const float ox = side == 0 ? 24 + 30.f : 1280 - 24 - 30.f;
        for (const auto& c : rec.calls())
            if (c.kind == K::rect && c.c != Hud::INK && c.r.y >= 124 && c.r.y + c.r.h <= 124 + 85 &&
                c.r.x >= ox - 21 && c.r.x + c.r.w <= ox + 21)
                out.push_back(&c);
        return out;
    };
    paint();
    EXPECT_TRUE(blocks(0).empty());
    g().paused = true;
    Fighter& a = m().cur(0);
    a.wear.head = 1.0;   // the highest stage the wear gives
    g().last_zone = {"torso", ""};
    hud().t = 0.0;       // floor(8t) = 0: even, white
    paint();
    auto b0 = blocks(0);
    ASSERT_EQ(b0.size(), 6u);
    // Head 18 x 18 at (-9, 0) from the top centre; torso 24 x 30 at (-12, 21).
    EXPECT_EQ(b0[0]->r, Rect2(24 + 30 - 9, 124, 18, 18));
    EXPECT_EQ(b0[1]->r, Rect2(24 + 30 - 12, 145, 24, 30));
    EXPECT_EQ(b0[0]->c, Hud::STAGE_COL[static_cast<size_t>(a.stage(Zone::head))]);
    EXPECT_EQ(b0[1]->c, Hud::WHITE);
    for (int k = 2; k < 6; ++k) EXPECT_EQ(b0[k]->c, Hud::STAGE_COL[0]);
    hud().t = 0.13;      // floor(1.04) = 1: odd, its stage colour
    paint();
    EXPECT_EQ(blocks(0)[1]->c, Hud::STAGE_COL[0]);
    EXPECT_EQ(blocks(1).size(), 6u);
    for (const DrawCall* b : blocks(1)) EXPECT_NE(b->c, Hud::WHITE);   // nothing struck yet on side 1
    g().paused = false;
    g().mode = "trials";
    paint();
    EXPECT_EQ(blocks(0).size(), 6u);
}

TEST_F(HudFight, ComboCounterShowsOnTheHalfLandingTheHits) {
    start();
    m().cur(1).combo = 1;
    paint();
    EXPECT_FALSE(rec.find_text("HITS", false));
    for (const auto& c : rec.calls()) EXPECT_EQ(c.text.find("HITS"), std::string::npos);
    m().cur(1).combo = 2;
    m().cur(1).combo_dmg = 57.9;
    paint();
    const DrawCall* hits = text_at("2 HITS");
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->size, 40.f);
    EXPECT_EQ(hits->c, Hud::GOLD);
    EXPECT_EQ(hits->r.x, 24.f);   // side 0 lands them
    const DrawCall* dmg = text_at("57 damage");
    ASSERT_TRUE(dmg);
    EXPECT_EQ(dmg->size, 18.f);
    EXPECT_GT(dmg->pos.y, hits->pos.y);
    m().cur(1).combo = 0;
    m().cur(0).combo = 4;
    paint();
    EXPECT_NEAR(text_at("4 HITS")->r.x + text_at("4 HITS")->r.w, 1256, 1e-3);
}

TEST_F(HudFight, CalloutsShareOneRowCounterAndFadeInTheirLastQuarterSecond) {
    start();
    g().callouts.clear();
    g()._say("FIGHT!", -1, 2.0, "", "best of three");
    g()._say("COUNTER HIT!", 0, 0.1);
    g()._say("PARRY", 1, 1.0);
    paint();
    const DrawCall* centre = text_at("FIGHT!");
    const DrawCall* sub = text_at("best of three");
    const DrawCall* left = text_at("COUNTER HIT!");
    const DrawCall* right = text_at("PARRY");
    ASSERT_TRUE(centre && sub && left && right);
    EXPECT_EQ(centre->size, 56.f);
    EXPECT_NEAR(centre->pos.y, 0.42f * 720, 1e-3);
    EXPECT_NEAR(centre->r.x + centre->r.w / 2, 640, 1e-3);
    EXPECT_EQ(centre->c.a, 1.f);
    EXPECT_EQ(sub->size, 18.f);
    EXPECT_GT(sub->pos.y, centre->pos.y);
    // The centre callout and its sub line took rows 0 and 1.
    EXPECT_EQ(left->size, 30.f);
    EXPECT_NEAR(left->pos.y, 0.3f * 720 + 34 * 2, 1e-3);
    EXPECT_NEAR(left->r.x + left->r.w / 2, 320, 1e-3);
    EXPECT_NEAR(left->c.a, 0.4f, 1e-5);   // 0.1 s left of 0.25
    EXPECT_NEAR(right->pos.y, 0.3f * 720 + 34 * 3, 1e-3);
    EXPECT_NEAR(right->r.x + right->r.w / 2, 960, 1e-3);
    // The sub line's dark band, 600 by 30 at 0.55 of the callout's opacity.
    bool band = false;
    for (const auto& c : rec.calls())
        band |= c.kind == K::rect && c.r.w == 600.f && c.r.h == 30.f && std::fabs(c.c.a - 0.55f) < 1e-6;
    EXPECT_TRUE(band);
    // Fully faded text keeps its outline.
    g().callouts[1].t = 0.0;
    paint();
    EXPECT_EQ(text_at("COUNTER HIT!")->c.a, 0.f);
    EXPECT_EQ(text_at("COUNTER HIT!")->outline_color.a, 0.85f);
}

TEST_F(HudFight, EscapeCuesForIncomingProjectilesOnly) {
    start();
    const MoveSet* bao = Moves::build("bao");   // s4 rolls low: jump it
    const MoveSet* kapi = Moves::build("kapi"); // s4 flies high: duck it
    ASSERT_TRUE(bao && kapi && bao->find("s4") && kapi->find("s4"));
    MoveRecord no_escape = *kapi->find("s4");
    no_escape.escape.reset();
    auto proj = [&](int side, const MoveRecord* mv, double x) {
        Entity e;
        e.kind = EntKind::proj;
        e.side = side;
        e.x = x;
        e.y = 1.0;
        e.m = mv;
        return e;
    };
    m().ents = {proj(0, kapi->find("s4"), -1.0), proj(1, bao->find("s4"), 0.5), proj(1, &no_escape, 1.5)};
    Entity assist = proj(1, bao->find("s4"), 2.0);
    assist.kind = EntKind::assist;
    m().ents.push_back(assist);
    hud().t = 0.0;
    paint();
    const auto jumps = rec.texts("\u25B2 JUMP");
    const auto ducks = rec.texts("\u25BC DUCK");
    ASSERT_EQ(jumps.size(), 1u);
    ASSERT_EQ(ducks.size(), 1u);
    const Vec2 p = g().cam->project({0.5f, 1.55f, 0.f}, {1280, 720});
    EXPECT_NEAR(jumps[0]->r.x + jumps[0]->r.w / 2, p.x, 1e-3);
    EXPECT_NEAR(jumps[0]->pos.y, p.y, 1e-3);
    EXPECT_EQ(jumps[0]->size, 24.f);
    EXPECT_NEAR(jumps[0]->c.a, 0.75f, 1e-6);
    // Classic controls outside training: no cues.
    g().easy[0] = false;
    paint();
    EXPECT_TRUE(rec.texts("\u25B2 JUMP").empty());
    g().mode = "training";
    paint();
    EXPECT_EQ(rec.texts("\u25B2 JUMP").size(), 1u);
    // No fight camera: no cues.
    Camera* cam = g().cam;
    g().cam = nullptr;
    paint();
    EXPECT_TRUE(rec.texts("\u25BC DUCK").empty());
    g().cam = cam;
}

TEST_F(HudFight, DamageNumbersRiseFadeAndNeverOutliveTheirLife) {
    start();
    auto now = [&] { return double(g().app->ticks_msec()) / 1000.0; };
    const double t = now();
    g().dmg_pops = {{{0.f, 1.2f, 0.4f}, 73, t - 0.72, false},
                    {{1.f, 1.2f, 0.4f}, 41, t - 0.1, true},
                    {{2.f, 1.2f, 0.4f}, 88, t - 0.91, false}};
    paint();
    hud()._dmg_pops();
    const DrawCall* old = text_at("73");
    const DrawCall* ch = text_at("CH 41");
    ASSERT_TRUE(old && ch);
    EXPECT_FALSE(text_at("88"));
    // Expired numbers are only skipped: the director's list is its own.
    EXPECT_EQ(g().dmg_pops.size(), 3u);
    EXPECT_NEAR(old->c.a, 0.5f, 1e-3);
    EXPECT_EQ(old->size, 24.f);
    EXPECT_EQ(ch->size, 28.f);
    EXPECT_EQ(ch->c, Color(1.0f, 0.8f, 0.25f, 1.f));
    // Half a metre higher over the whole life.
    const Vec2 p = g().cam->project({0.f, 1.2f + 0.5f * 0.72f / 0.9f, 0.4f}, {1280, 720});
    EXPECT_NEAR(old->pos.y, p.y, 0.05);
    EXPECT_NEAR(old->r.x + old->r.w / 2, p.x, 0.05);
    // The fight overlay alone draws none (training and trials paint them).
    rec.clear();
    hud()._fight();
    EXPECT_FALSE(text_at("73"));
}

TEST_F(HudFight, NothingWithoutAMatchAndPlaceholdersForRecordsWithoutRosterEntries) {
    start();
    g()._to_select();
    g().screen = "fight";
    paint();
    EXPECT_TRUE(rec.calls().empty());
    start();
    Fighter& b = m().cur(1);
    b.data = nullptr;   // a record that never found its roster entry
    b.id = "peer_x";
    paint();
    const DrawCall* peer = text_at("PEER_X \u00B7 ");
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->clipped);
    EXPECT_NEAR(peer->clip.x, 1280 - 24 - BW, 1e-3);
    EXPECT_NEAR(peer->clip.w, BW, 1e-3);
    // An active index off the team skips that side instead of reading past the list.
    m().active[1] = 7;
    paint();
    EXPECT_EQ(bar_fills(1).size(), 0u);
    EXPECT_EQ(bar_fills(0).size(), 3u);
    // The overlay registers no hit zones.
    EXPECT_TRUE(hud().zones().empty());
}

}  // namespace
}  // namespace velmora
