// The select screen: cursors, picks and launches for one and two players, CPU teams, looks, and the
// showcase's private match with its demonstrations.
#include <gtest/gtest.h>

#include <set>

#include "game/director/settings.h"
#include "menu_fixture.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/souls.h"
#include "sim/story.h"

using namespace velmora;
using velmora::test::MenuRig;

namespace {

// A view that wears looks, recording what it was given.
class LookView : public FighterViewService {
public:
    // The log is shared with the rig, so the view's calls and the sound calls land in one list and
    // tests can read them through rig.log.
    LookView(std::shared_ptr<CallLog> log) : FighterViewService("look_view"), log_(std::move(log)) {}
    bool takes_look() const override { return true; }
    void set_look(const std::string& key) override { look = key; }
    // Logs the look held at this moment, so a look shows up in the record only if set_look() ran
    // before build(). A view that was given no look logs an empty string.
    void build(const std::string& fid) override { log_->add("view", "build", Json::array({fid, look})); }
    // The argument order is part of the contract with the tests: the showcase test reads x as
    // args[1] and facing as args[2].
    std::vector<std::string> sync(const Fighter& f, double, double chi) override {
        log_->add("view", "sync", Json::array({f.id, f.x, f.facing, chi}));
        return {};
    }
    std::string look;

private:
    // Shared ownership keeps the log alive for as long as a view may still write to it.
    std::shared_ptr<CallLog> log_;
};

// Opens the select screen on a fixed seed of 7 with recording views. Mode and tag are set before
// _to_select(), so the screen opens for the right kind of match. Tests that depend on the seed
// call rig.begin() themselves with test mode off.
Game& select(MenuRig& rig, const std::string& mode, bool tag = false, bool test_mode = true) {
    // The outer lambda runs with the rig at hand, while the view factory inside it is kept by the
    // game. The factory therefore captures its own copy of the log pointer and nothing from this
    // function's frame.
    Game& g = rig.begin(test_mode, {}, 7, [&rig](GameServices& s) {
        auto log = rig.log;
        s.view = [log](const std::string&) { return std::make_unique<LookView>(log); };
    });
    g.mode = mode;
    g.tag = tag;
    g._to_select();
    return g;
}

// Turns a card index into a fighter id. There is no range check, and a negative index would become
// a huge one in the cast, so callers must stay within 0 to 12.
const std::string& at(int64_t i) { return Moves::ORDER[static_cast<size_t>(i)]; }

}  // namespace

// Thirteen cards lie in rows of seven and six, and the index wraps at 13. Up and down both go
// seven on: from 3, up gives 10; from 12, down gives 19 - 13 = 6. Left and right go one back or
// on, so left from 0 gives 12.
TEST(SelectScreen, CursorMovesByOneAcrossAndSevenOnWrappingOverThirteen) {
    struct Case {
        int from;
        int key;
        int to;
    };
    const std::vector<Case> cases = {
        {6, Key::DOWN, 0},   // top row's last card: down reaches the first
        {12, Key::DOWN, 6},  // bottom row's last card: the card above and one to the right
        {0, Key::DOWN, 7},   {3, Key::UP, 10}, {0, Key::LEFT, 12}, {12, Key::RIGHT, 0}, {5, Key::D, 6},
    };
    MenuRig rig;
    Game& g = select(rig, "cpu");
    for (const auto& c : cases) {
        // The cursor is placed by hand before each tap, so one rig serves all the cases and none
        // depends on where the last one ended.
        g.sel_i = c.from;
        rig.tap_key(c.key);
        EXPECT_EQ(g.sel_i, c.to) << "from " << c.from;
    }
}

// Forty seeds with the card taken as seed % 13 put the cursor on each card at least three times,
// each time with a different generator state. A CPU pick that could equal the player's would have
// many chances to show.
TEST(SelectScreen, VsCpuPickLaunchesAgainstAnotherFighter) {
    for (int64_t seed = 0; seed < 40; ++seed) {
        // A launch leaves the select screen and makes a match, so each seed needs a rig of its
        // own.
        MenuRig rig;
        Game& g = rig.begin(false, {}, seed);   // (test mode would fix the seed)
        g.mode = "cpu";
        g._to_select();
        g.sel_i = seed % 13;
        rig.tap_key(Key::ENTER);
        ASSERT_NE(g.m, nullptr);
        EXPECT_EQ(g.mode, "cpu");
        EXPECT_EQ(g.screen, "intro");
        EXPECT_EQ(g.m->teams[0][0].id, at(seed % 13));
        // The size is asserted first because the next check indexes into the CPU team.
        ASSERT_EQ(g.m->teams[1].size(), 1u);
        EXPECT_NE(g.m->teams[1][0].id, at(seed % 13)) << "the CPU fighter is never the player's";
    }
}

// Follows one card through pick, second press and back, then goes through a complete launch. The
// accept key toggles a card already picked, and back first takes off the last pick and leaves the
// screen only when no pick remains.
TEST(SelectScreen, TagBattlePicksTwoInOrderAndBackUndoes) {
    MenuRig rig;
    Game& g = select(rig, "cpu", true);
    EXPECT_EQ(g.pick_count(), 2);
    g.sel_i = 4;
    rig.tap_key(Key::J);
    EXPECT_EQ(g.sel, (std::vector<std::string>{at(4)}));
    rig.tap_key(Key::J);
    EXPECT_TRUE(g.sel.empty()) << "the same card again removes it";
    rig.tap_key(Key::J);
    rig.tap_key(Key::K);
    EXPECT_TRUE(g.sel.empty()) << "back removes the last pick";
    // Counted just before leaving, so the comparison below covers only the step from the select
    // screen to the title.
    const size_t music = rig.log->count("sfx", "music");
    rig.tap_key(Key::K);
    EXPECT_EQ(g.screen, "title") << "back with no picks";
    EXPECT_EQ(rig.log->count("sfx", "music"), music) << "the music is left as it is";

    // Coming back after the title starts the selection over, and the launch below needs both picks
    // again.
    g._to_select();
    g.sel_i = 4;
    rig.tap_key(Key::ENTER);
    // One pick of two must not launch; the match may start only with the second.
    EXPECT_EQ(g.screen, "select");
    g.sel_i = 9;
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.m, nullptr) << "the second pick launches";
    EXPECT_EQ(g.m->teams[0][0].id, at(4));
    EXPECT_EQ(g.m->teams[0][1].id, at(9));
    ASSERT_EQ(g.m->teams[1].size(), 2u);
    // A set drops duplicates, so a size of 2 proves the CPU's two fighters differ.
    std::set<std::string> cpu = {g.m->teams[1][0].id, g.m->teams[1][1].id};
    EXPECT_EQ(cpu.size(), 2u);
    EXPECT_FALSE(cpu.count(at(4)) || cpu.count(at(9)));
}

// A gauntlet takes a roster of four but puts two on each side, so the picks are checked against
// the roster and the team in the match against what the gauntlet itself chose.
TEST(SelectScreen, GauntletNeedsFourPicksThenFightsTwoOfThem) {
    MenuRig rig;
    Game& g = select(rig, "gauntlet", true);
    EXPECT_EQ(g.pick_count(), 4);
    for (int i : {0, 2, 5, 11}) {
        // Checked before each tap, so it also proves that three picks are not yet enough.
        EXPECT_EQ(g.m, nullptr);
        g.sel_i = i;
        rig.tap_key(Key::ENTER);
    }
    ASSERT_NE(g.m, nullptr);
    ASSERT_NE(g.gauntlet, nullptr);
    // The roster keeps the order of picking, not merely the same four ids.
    EXPECT_EQ(g.gauntlet->roster, (std::vector<std::string>{at(0), at(2), at(5), at(11)}));
    EXPECT_EQ(g.mode, "gauntlet");
    ASSERT_EQ(g.m->teams[0].size(), 2u);
    EXPECT_EQ(g.m->teams[0][0].id, g.gauntlet->team()[0]);
    ASSERT_EQ(g.m->teams[1].size(), 2u);
    EXPECT_NE(g.m->teams[1][0].id, g.m->teams[1][1].id);
}

// Calls the team builder directly. A size of -1 leaves the size to the tag flag, one fighter
// without it and two with it; other sizes are taken as given, up to the whole roster of 13.
TEST(SelectScreen, CpuTeamsHaveNoRepeatsAndAvoidPicksWhileTheRosterAllows) {
    MenuRig rig;
    Game& g = rig.begin();
    struct Case {
        int64_t n;
        std::vector<std::string> avoid;
        bool tag;
        size_t size;
    };
    // Leaves a single fighter that is not avoided, so a team of three is forced to take two from
    // the avoid list.
    std::vector<std::string> twelve(Moves::ORDER.begin(), Moves::ORDER.begin() + 12);
    const std::vector<Case> cases = {
        {-1, {}, false, 1}, {-1, {}, true, 2}, {2, {"kapi", "bao"}, false, 2}, {3, twelve, false, 3}, {13, {}, false, 13},
    };
    for (const auto& c : cases) {
        g.tag = c.tag;
        // The team is drawn at random, so one call proves little; each case is repeated on the
        // same running generator.
        for (int k = 0; k < 200; ++k) {
            const auto team = g._cpu_team(c.n, c.avoid);
            ASSERT_EQ(team.size(), c.size);
            EXPECT_EQ(std::set<std::string>(team.begin(), team.end()).size(), team.size()) << "no repeats";
            // Avoided fighters stay in the pool only while it would otherwise be too small.
            size_t avoided = 0;
            for (const auto& id : team) avoided += std::count(c.avoid.begin(), c.avoid.end(), id);
            // The number of avoided fighters that must appear. Avoiding 12 and wanting 3 gives 12
            // + 3 - 13 = 2, while avoiding 2 and wanting 2 gives 0. The comparison comes first
            // because these are unsigned, and 4 - 13 would wrap to a huge number.
            const size_t excess = c.avoid.size() + c.size > Moves::ORDER.size() ? c.avoid.size() + c.size - Moves::ORDER.size() : 0;
            EXPECT_EQ(avoided, excess);
        }
    }
}

// Runs one long session in which each step starts from the state the last one left, so the order
// of the taps matters. With two players the arrow keys go to player 2, though they move player 1's
// cursor in the one-player modes.
TEST(SelectScreen, TwoPlayersPickWithTheirOwnControls) {
    MenuRig rig;
    rig.input.pad_connect({0, "pad zero"});
    rig.input.pad_connect({1, "pad one"});
    Game& g = select(rig, "2p");
    // Both starting places are asserted because the later positions count from them: player 2 goes
    // from 1 right to 2, then down to 2 + 7 = 9.
    ASSERT_EQ(g.sel_i, 0);
    ASSERT_EQ(g.sel_i2, 1);
    rig.tap_key(Key::RIGHT);
    rig.tap_key(Key::DOWN);
    EXPECT_EQ(g.sel_i, 0) << "the arrow keys move only player 2's cursor";
    EXPECT_EQ(g.sel_i2, 9);
    rig.tap_key(Key::D);
    EXPECT_EQ(g.sel_i, 1);
    rig.press_button(1, PadButton::dpad_left);
    EXPECT_EQ(g.sel_i2, 8) << "pad 2 is player 2's";
    EXPECT_EQ(g.sel_i, 1);
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.sel, (std::vector<std::string>{at(1)})) << "Enter picks for player 1";
    EXPECT_TRUE(g.sel2.empty());
    EXPECT_EQ(rig.log->of("sfx", "announce").back().args[0], "name_" + at(1));
    // The second argument tells the players' picks apart: 1.1 here for player 1, 1.3 further down
    // for player 2.
    EXPECT_EQ(rig.log->of("sfx", "play").back().args, Json::array({"tick", 1.1, 0.0}));
    rig.tap_key(Key::K);
    EXPECT_TRUE(g.sel.empty());
    // Player 2 picks with keypad 1; player 1's back with no picks then does nothing.
    rig.tap_key(Key::KP_1);
    EXPECT_EQ(g.sel2, (std::vector<std::string>{at(8)}));
    EXPECT_EQ(rig.log->of("sfx", "play").back().args, Json::array({"tick", 1.3, 0.0}));
    // Player 1 has nothing to take back, but player 2 holds a pick, and leaving now would throw it
    // away.
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.screen, "select");
    // A second pick beyond the count is refused (still a tick).
    g.sel_i2 = 3;
    const size_t ticks = rig.plays("tick");
    rig.tap_key(Key::KP_1);
    EXPECT_EQ(g.sel2.size(), 1u);
    EXPECT_EQ(rig.plays("tick"), ticks + 1);
    // Both on the same fighter: player 1 on card 8 too; the match starts at once.
    g.sel_i = 8;
    // Completes the last pick that was lacking. Two players may share a fighter, unlike a player
    // and the CPU.
    rig.press_button(0, PadButton::west);
    ASSERT_NE(g.m, nullptr);
    EXPECT_EQ(g.mode, "2p");
    EXPECT_EQ(g.m->teams[0][0].id, at(8));
    EXPECT_EQ(g.m->teams[1][0].id, at(8));
    EXPECT_EQ(g.bots[1], nullptr) << "player 2 plays side 1";
}

// The first keypad 2 only removes the pick and the second one leaves, so a single press never does
// both.
TEST(SelectScreen, TwoPlayersBackToTheTitleOnlyWhenNeitherHasPicks) {
    MenuRig rig;
    Game& g = select(rig, "2p");
    rig.tap_key(Key::KP_1);   // player 2 picks
    rig.tap_key(Key::ESCAPE);
    EXPECT_EQ(g.screen, "select");
    rig.tap_key(Key::KP_2);   // player 2 takes it back
    EXPECT_TRUE(g.sel2.empty());
    rig.tap_key(Key::KP_2);
    EXPECT_EQ(g.screen, "title");
}

// Runs twice because the change must take effect in memory either way, but reach the stored file
// only outside test mode.
TEST(SelectScreen, LooksCycleThroughTheOffersAndAreStored) {
    for (const bool test_mode : {false, true}) {
        SCOPED_TRACE(test_mode ? "test mode" : "player's run");
        MenuRig rig;
        Game& g = select(rig, "cpu", false, test_mode);
        // With one offer for kapi the cycle has two places, the default look and "tripo", so each
        // press of the look key flips between them.
        g.skins_for = [](const std::string& fid) {
            return fid == "kapi" ? std::vector<std::string>{"tripo"} : std::vector<std::string>{};
        };
        rig.frames(1);
        EXPECT_EQ(g.show_fid, "kapi");
        rig.tap_key(Key::C);
        EXPECT_EQ(g.settings->skins.at("kapi"), "tripo");
        EXPECT_EQ(g.show_view, nullptr) << "the showcase goes, to come back in its new look";
        rig.frames(1);
        const auto builds = rig.log->of("view", "build");
        EXPECT_EQ(builds.back().args, Json::array({"kapi", "tripo"}));
        // A second store reads the same file, which shows what was written to disk and not just
        // what the game holds in memory.
        Settings stored;
        stored.path = g.settings->path;
        stored.dir = g.settings->dir;
        stored.load_cfg();
        EXPECT_EQ(stored.skins.count("kapi"), test_mode ? 0u : 1u) << "saved, but not in test mode";
        rig.press_button(0, PadButton::north);   // pad 1's Y, no pad connected: still the look key
        EXPECT_EQ(g.settings->skins.count("kapi"), 0u) << "the default look holds no entry";
        rig.press_button(1, PadButton::north);
        EXPECT_EQ(g.settings->skins.count("kapi"), 0u) << "pad 2's Y is not the look key";
        rig.tap("skin", 0);
        EXPECT_EQ(g.settings->skins.at("kapi"), "tripo") << "the look chip";
        // A fighter with no look files: nothing.
        g.sel_i = 1;
        rig.frames(1);
        // Counted after the frame that built bao, so an unchanged count means the look key caused
        // no rebuild.
        const size_t built = rig.log->count("view", "build");
        rig.tap_key(Key::C);
        EXPECT_EQ(g.settings->skins.count("bao"), 0u);
        rig.frames(1);
        EXPECT_EQ(rig.log->count("view", "build"), built);
        // An unknown stored look counts as the default: the next is the first offer.
        g.settings->skins["kapi"] = "gone";
        g.cycle_skin("kapi");
        EXPECT_EQ(g.settings->skins.at("kapi"), "tripo");
        // In a match the look goes to side 0's views only, and never online or in trailer runs.
        EXPECT_EQ(g.skin_for(0, "kapi"), "tripo");
        EXPECT_EQ(g.skin_for(1, "kapi"), "");
        g.mode = "online";
        EXPECT_EQ(g.skin_for(0, "kapi"), "");
        g.mode = "cpu";
        g.trailer = true;
        EXPECT_EQ(g.skin_for(0, "kapi"), "");
        g.trailer = false;
        g.start_match({"kapi"}, {"kapi"}, "cpu");
        const auto match_builds = rig.log->of("view", "build");
        // The match builds side 0 and then side 1, so they are the last two entries. Their number
        // is asserted first because the index below subtracts 2.
        ASSERT_GE(match_builds.size(), 2u);
        EXPECT_EQ(match_builds[match_builds.size() - 2].args, Json::array({"kapi", "tripo"}));
        EXPECT_EQ(match_builds.back().args, Json::array({"kapi", ""}));
    }
}

// The showcase runs a match of its own, with the same fighter on both sides and the opponent out
// at Match::HALF, apart from the real match in g.m.
TEST(Showcase, ThePrivateMatchDemonstratesOneStepPerFrame) {
    MenuRig rig;
    Game& g = select(rig, "cpu");
    rig.frames(1);
    ASSERT_NE(g.show_m, nullptr);
    ASSERT_NE(g.show_view, nullptr);
    EXPECT_EQ(g.show_fid, "kapi");
    EXPECT_EQ(g.show_m->teams[0][0].id, "kapi");
    EXPECT_EQ(g.show_m->teams[1][0].id, "kapi");
    EXPECT_EQ(g.show_m->teams[1][0].x, Match::HALF);
    EXPECT_EQ(g.show_m->frame, 1);
    EXPECT_EQ(g.m, nullptr) << "no real match";
    // One step per rendered frame, whatever the frame's length.
    for (int i = 0; i < 10; ++i) g.app->step(1.0 / 30);
    EXPECT_EQ(g.show_m->frame, 11);
    // The view follows the fighter, kept near the centre and facing right.
    rig.frames(120);
    for (const auto& c : rig.log->of("view", "sync")) {
        EXPECT_LE(std::abs(c.args[1].get<double>()), 0.6 + 1e-12);
        EXPECT_EQ(c.args[2], 1);
    }
    // Moving the cursor rebuilds the showcase with the new fighter; leaving the screen frees it.
    rig.tap_key(Key::RIGHT);
    rig.frames(1);
    EXPECT_EQ(g.show_fid, "bao");
    // A count of 1 shows that a new match was made for the new fighter; the old one had run for
    // well over a hundred frames.
    EXPECT_EQ(g.show_m->frame, 1);
    g.screen = "title";
    rig.frames(1);
    EXPECT_EQ(g.show_m, nullptr);
    EXPECT_EQ(g.show_view, nullptr);
    EXPECT_EQ(g.show_fid, "");
}

// Frames until the showcase draws its next demonstration (the director's generator moves).
int until_drawn(MenuRig& rig, Game& g) {
    // A copy of the whole generator state. Any draw changes the state, so comparing against it
    // reveals a new demonstration without a hook in the showcase.
    const Rng before = g.rng;
    int frames = 0;
    // The limit ends the loop if no demonstration ever comes; the caller then gets 200 and its own
    // checks fail instead of the test hanging.
    while (g.rng == before && frames < 200) {
        rig.frames(1);
        ++frames;
    }
    return frames;
}

// Replays the choice on a copy of the generator and compares plan and state after each of six
// demonstrations. Swapping the two draws, or adding one, would change what a seeded run shows.
TEST(Showcase, DemonstrationsDrawTheRealBeforeTheIntegerSoASeededRunRepeats) {
    const std::vector<size_t> LENGTHS = {16, 17, 7, 1, 1, 1, 1, 18};
    const size_t EVO_LENGTH = 41;
    std::vector<std::vector<size_t>> runs;
    for (int64_t seed : {3, 7, 3}) {
        SCOPED_TRACE(seed);
        MenuRig rig;
        Game& g = rig.begin(false, {}, seed);
        g.mode = "cpu";
        g._to_select();
        std::vector<size_t> run;
        for (int demo = 0; demo < 6; ++demo) {
            // Copied before the frames run, so it stands exactly where the director's generator
            // stands when it makes the choice.
            Rng r = g.rng;
            const int frames = until_drawn(rig, g);
            // Chosen once the last one has run out and 0.9 s passed; its first word is fed at once.
            if (demo == 0) {
                // 0.9 seconds is 54 frames; two frames either way are allowed for the edges of the
                // wait.
                EXPECT_NEAR(frames / 60.0, 0.9, 2.0 / 60);
            }
            const bool evo = r.randf() < 0.15;
            // The second number is drawn only when the evolution was not chosen, just as the
            // director must do it; drawing it regardless would leave the two states different.
            const size_t want = evo ? EVO_LENGTH : LENGTHS[r.next_u32() % 8];
            // One word has already been fed by the time the draw is noticed: a plan of 16 leaves
            // 15, and a plan of one word leaves 0.
            EXPECT_EQ(g.show_plan.size(), want - 1);
            EXPECT_EQ(g.rng, r) << "exactly those draws, the real first";
            run.push_back(want);
        }
        runs.push_back(run);
    }
    EXPECT_EQ(runs[0], runs[2]) << "a seeded run repeats";
}

// Uses one seed twice. The first real draw selects the evolution in both runs, so the only thing
// that can change the outcome is whether the fighter is already evolved.
TEST(Showcase, EvolutionIsShownOnlyWhileTheFighterIsNotEvolved) {
    // A seed whose first real is below 0.15: the evolution demonstration.
    int64_t seed = 0;
    for (;; ++seed) {
        // This matches the showcase only while the director's generator is seeded the same way and
        // nothing draws from it before the first demonstration.
        Rng r(static_cast<uint64_t>(seed));
        if (r.randf() < 0.15) break;
    }
    {
        MenuRig rig;
        Game& g = rig.begin(false, {}, seed);
        g.mode = "cpu";
        g._to_select();
        until_drawn(rig, g);
        // The evolution plan has 41 words and the first is already fed.
        EXPECT_EQ(g.show_plan.size(), 40u);
        rig.frames(48);
        const auto parts = rig.log->of("vfx", "_part");
        ASSERT_FALSE(parts.empty()) << "the evolution's pillar";
        EXPECT_EQ(parts[0].args, Json::array({"pillar", Json::array({0, 1, 0}), 1, Json::array({1.0, 0.9, 0.5, 1.0}), true}))
            << "at the centre, large, in kapi's element colour";
        EXPECT_GT(g.show_m->cur(0).evolved, 0);
        const auto plays = rig.log->of("vfx", "play");
        ASSERT_FALSE(plays.empty()) << "the evolved super's effect";
        EXPECT_EQ(plays.back().args[5], true) << "large for a super";
        EXPECT_EQ(plays.back().args[1], 0);
        EXPECT_EQ(plays.back().args[3], 1) << "facing right";
    }
    {
        MenuRig rig;
        Game& g = rig.begin(false, {}, seed);
        g.mode = "cpu";
        g._to_select();
        rig.frames(1);
        // Needs the frame before it, because the private match does not exist until the showcase
        // has been built.
        g.show_m->cur(0).evolved = 300;
        until_drawn(rig, g);
        // The longest ordinary plan has 18 words and leaves 17, so 40 could only be the evolution.
        EXPECT_NE(g.show_plan.size(), 40u) << "never while evolved";
    }
}

// Story opens its pages first and so has no match yet; an empty match_mode marks that and ends the
// case early. Trials go straight to the fight without an intro.
TEST(ModeLaunch, EachModeStartsWhatItShould) {
    struct Case {
        std::string mode;
        std::string screen_after;
        std::string match_mode;
    };
    const std::vector<Case> cases = {
        {"cpu", "intro", "cpu"},
        {"training", "intro", "training"},
        {"trials", "fight", "trials"},
        {"story", "story", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MenuRig rig;
        Game& g = select(rig, c.mode);
        rig.tap_key(Key::ENTER);
        EXPECT_EQ(g.screen, c.screen_after);
        if (c.match_mode.empty()) continue;
        ASSERT_NE(g.m, nullptr);
        EXPECT_EQ(g.mode, c.match_mode);
        EXPECT_EQ(g.m->teams[0][0].id, "kapi");
        EXPECT_NE(g.m->teams[1][0].id, "kapi");
    }
}

// With the arcade not cleared the souls stay locked, so the pages are the five of the opening
// followed by the fight's own lines.
TEST(ModeLaunch, StoryShowsItsOpeningPagesThenTheFirstFight) {
    MenuRig rig;
    Game& g = select(rig, "story");
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.story, nullptr);
    ASSERT_NE(g.souls, nullptr);
    EXPECT_FALSE(g.souls->unlocked);
    EXPECT_EQ(g.screen, "story");
    EXPECT_EQ(g.story_title, "THE LEGENDS TOURNAMENT");
    ASSERT_GE(g.story_pages.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.story_pages[i].first, "heng");
        EXPECT_EQ(g.story_art[i], "intro_" + std::to_string(i + 1));
    }
    // The art list may be shorter than the page list: pages from index 5 on have no entry, so an
    // index into the art must be checked against its own size.
    EXPECT_EQ(g.story_art.size(), 5u) << "the fight's own lines have no art";
    EXPECT_EQ(rig.log->of("sfx", "announce").back().args[0], "story");
    rig.tap_key(Key::ENTER);
    EXPECT_EQ(g.story_page, 1);
    rig.tap_key(Key::ESCAPE);   // skips the rest
    ASSERT_NE(g.m, nullptr);
    EXPECT_EQ(g.mode, "story");
    EXPECT_EQ(g.m->teams[0][0].id, "kapi");
    EXPECT_EQ(g.m->teams[1][0].id, g.story->opponents(1, Moves::ORDER)[0]);
}

// Test mode is off here. The soul pages come directly after the five opening ones, so the first
// sits at index 5 and at least seven pictures are expected.
TEST(ModeLaunch, StorySoulsAreTaughtOnceAfterTheArcadeIsCleared) {
    MenuRig rig;
    Game& g = select(rig, "story", false, false);
    g.settings->arcade_clear = {"kapi"};
    rig.tap_key(Key::ENTER);
    ASSERT_NE(g.souls, nullptr);
    EXPECT_TRUE(g.souls->unlocked);
    EXPECT_TRUE(g.settings->soul_taught);
    ASSERT_GE(g.story_art.size(), 7u);
    EXPECT_EQ(g.story_art[5], "soul_seal");
    EXPECT_EQ(g.story_pages[5].first, "heng");
    // rfind with position 0 returns 0 only when the text begins with the prefix, so this asks that
    // it does not.
    EXPECT_NE(g.story_pages[5].second.rfind("Heng: ", 0), 0u) << "the speaker's prefix is taken off";
    // The second run teaches no more.
    g._to_select();
    g.mode = "story";
    rig.tap_key(Key::ENTER);
    // Back to the five opening pictures, because the first run set soul_taught in the same
    // settings.
    EXPECT_EQ(g.story_art.size(), 5u);
}
