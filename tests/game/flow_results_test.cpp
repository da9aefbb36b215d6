// The results' bookkeeping (EASY streak, story and gauntlet clears, tied to their own modes), the
// trailer's marks file, and the fight log that each rating appends to.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "flow_fixture.h"
#include "game/director/fight_log.h"
#include "game/hud/hud.h"
#include "game/hud/hud_staging.h"
#include "game/hud/recording_canvas.h"
#include "platform/io/files.h"
#include "sim/gauntlet.h"
#include "sim/moves.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/story.h"

using namespace velmora;
using velmora::test::DirectorRig;

namespace {

// A match ended with the given winner, its results opened.
void result(Game& g, int64_t winner) {
    // Sets the outcome by hand and calls _results directly, so no blow, seal or victory shot is
    // played. A match must already be started, since g.m is written through without a check. The
    // winner is side 0, side 1, or -1 for a draw.
    g.m->phase = Phase::over;
    g.m->winner = winner;
    g._results();
}

// Loads settings.cfg from disk into a new ConfigFile, so the value compared is what the game saved
// and not what it still holds in memory.
Json stored(DirectorRig& rig, const std::string& section, const std::string& key) {
    ConfigFile c;
    c.load(rig.dir.file("settings.cfg"));
    return c.get_value(section, key);
}

// A file that cannot be read gives null, and text that is not valid JSON gives a discarded value
// instead of an exception. Callers tell either from a real document with is_object or is_array.
Json read_json(const std::string& path) {
    std::string text;
    if (!Files::read(path, text)) return nullptr;
    return Json::parse(text, nullptr, false);
}

}  // namespace

// The rig is built anew for each case, so no streak or setting carries over from one case to the
// next. Within a case the matches share one game, which is how the streak grows from match to
// match.
TEST(FlowResults, EasyStreakCountsPlayerWinsAtEasyOnly) {
    struct Case {
        const char* name;
        int64_t level;
        bool test_mode;
        int start;
        std::vector<int64_t> winners;
        int want;
    };
    // The last two cases start at 5 and expect 5: a streak of 0 could not tell "left alone" from
    // "reset". They show that a win at another level, or in a test run, neither adds to the streak
    // nor clears it.
    const std::vector<Case> cases = {
        {"three wins", 0, false, 0, {0, 0, 0}, 3},
        {"then a loss", 0, false, 0, {0, 0, 1}, 0},
        {"a draw breaks it too", 0, false, 0, {0, -1}, 0},
        {"NORMAL", 1, false, 5, {0, 0}, 5},
        {"test run", 0, true, 5, {0, 0}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirectorRig rig;
        // Both values are stored before the game starts, because they have to come in through its
        // loading of the settings. The assertion on cpu_level below proves that they did, or the
        // table would test the wrong level.
        rig.store("settings.cfg", "game", "easy_streak", c.start);
        rig.store("settings.cfg", "game", "cpu_level", c.level);
        Game& g = rig.start();
        ASSERT_EQ(g.cpu_level, c.level);
        g.test_mode = c.test_mode;
        // Winners are applied in order, one match each. For {0, 0, 1} the streak goes 1, 2 and
        // then back to 0, and only the end value is compared.
        for (int64_t w : c.winners) {
            g.start_match({"kapi"}, {"bao"}, "cpu");
            result(g, w);
        }
        // The value in memory and the one on disk are checked apart, since a streak that was
        // counted but not saved would pass the first check alone.
        EXPECT_EQ(g.settings->easy_streak, c.want);
        EXPECT_EQ(stored(rig, "game", "easy_streak"), c.want) << "saved with every change";
    }
}

// One game goes through three fights: VS CPU, story and gauntlet. Their order matters, because the
// scroll list saved by the story win is the start of the list expected after the gauntlet.
TEST(FlowResults, StoryAndGauntletClearsUnlockTheirScrollsInTheirOwnModeOnly) {
    DirectorRig rig;
    Game& g = rig.start();
    Story story;
    story.setup({"lin"}, 1, Moves::ORDER);
    // Puts the run on its last fight, so a single win is enough to clear it.
    story.idx = Story::FIGHTS - 1;
    Souls souls;
    souls.setup(true);
    // The game gets plain pointers to locals of this test. The rig is declared first and so
    // outlives them, which is why the pointers are set back to null at the end.
    g.story = &story;
    g.souls = &souls;

    // A VS CPU win while a story run is still about credits nothing to the ladder.
    g.start_match({"lin"}, {"bao"}, "cpu");
    result(g, 0);
    EXPECT_EQ(story.idx, Story::FIGHTS - 1);
    EXPECT_FALSE(story.cleared);
    EXPECT_TRUE(g.settings->scrolls.empty());

    // The same fighters and the same Story object as before, with only the mode changed, so the
    // mode alone accounts for the clear that follows.
    g.start_match({"lin"}, {"bao"}, "story");
    result(g, 0);
    EXPECT_TRUE(story.cleared);
    EXPECT_EQ(g.scroll_new, std::vector<std::string>{"lin"});
    EXPECT_EQ(stored(rig, "progress", "scrolls"), Json::array({"lin"}));
    EXPECT_EQ(stored(rig, "progress", "story_clear"), Json::array({"lin"}));
    // A story clear is recorded under both keys, story_clear and arcade_clear, besides the scroll
    // itself.
    EXPECT_EQ(stored(rig, "progress", "arcade_clear"), Json::array({"lin"}));

    Gauntlet gt;
    gt.setup({"kapi", "mei", "bao", "zui"});
    // One match short of the full length and one win short of CLEAR_WINS, so the next win meets
    // both conditions at once.
    gt.match_no = Gauntlet::LENGTH - 1;
    gt.wins = Gauntlet::CLEAR_WINS - 1;
    // Marks zui as having fought in an earlier match of the run. She is not in the team below, yet
    // her scroll is expected too, while bao, picked but not fielded, earns none.
    gt.fought = {{"zui", true}};
    g.gauntlet = &gt;
    g.start_match({"kapi", "mei"}, {"bao", "lin"}, "gauntlet");
    result(g, 0);
    ASSERT_TRUE(gt.cleared());
    EXPECT_EQ(g.scroll_new, (std::vector<std::string>{"kapi", "mei", "zui"}));
    // New scrolls are added behind those already saved: lin from the story win stays first, and
    // the gauntlet's three follow.
    EXPECT_EQ(stored(rig, "progress", "scrolls"), Json::array({"lin", "kapi", "mei", "zui"}));
    // Cleared before story, souls and gt go out of scope, so the game holds no dangling pointer
    // while the rig is torn down.
    g.story = nullptr;
    g.souls = nullptr;
    g.gauntlet = nullptr;
}

// Checks the text on the results screen alone: the cleared story and the new scroll are put
// straight into the staged game, and no match is played.
TEST(FlowResults, StoryClearNamesTheUnlockedScroll) {
    test::TempUserDir dir;
    HudStaging st{false};
    ASSERT_TRUE(st.ok());
    ASSERT_TRUE(st.stage("results"));
    RecordingCanvas rec;
    // The recording canvas takes the place of the staged one and is cleared just before the draw,
    // so the texts found come from that one draw call.
    st.hud->set_canvas(&rec);
    Story story;
    story.cleared = true;
    st.game->story = &story;
    st.game->mode = "story";
    st.game->scroll_new = {"lin"};
    rec.clear();
    st.hud->draw();
    EXPECT_NE(rec.find_text("STORY CLEARED!"), nullptr);
    // The label is built with the HUD's own scroll_label, so renaming a scroll does not break this
    // check, while a change to the words around it does.
    EXPECT_NE(rec.find_text("SCROLL UNLOCKED: " + Hud::scroll_label("lin") + " - see MARTIAL ARTS SCROLLS"), nullptr);
    st.game->story = nullptr;
}

// ---------------------------------------------------------------- trailer marks

namespace {

// The packaged tree moved into a temporary folder, so the marks land beside it.
struct AssetRoot {
    test::TempUserDir base;
    std::string old;
    AssetRoot() {
        // The old root is kept before it is replaced, because the setting is shared by the whole
        // process and the destructor has to put it back.
        old = Files::asset_root();
        Files::make_dirs(base.file("assets"));
        Files::set_asset_root(base.file("assets"));
    }
    // This body runs before base is destroyed, so the root no longer points into the temporary
    // folder when that goes away.
    ~AssetRoot() { Files::set_asset_root(old); }
};

}  // namespace

TEST(FlowTrailer, MarksFileNamesTheBuiltArenaAndTheRunQuits) {
    struct Case {
        std::vector<std::string> args;
        const char* stage;
    };
    // The second argument names no known arena, so courtyard is built instead. The marks file
    // takes its name from the built arena, which keeps the "../" of the argument out of the path.
    for (const auto& c : std::vector<Case>{{{"--trailer", "--stage=bamboo"}, "bamboo"},
                                           {{"--trailer", "--stage=../../etc/x"}, "courtyard"}}) {
        SCOPED_TRACE(c.stage);
        // Must come before the rig, so that the game starts with the temporary root and is gone
        // again before the old root returns.
        AssetRoot root;
        DirectorRig rig;
        Game& g = rig.start(c.args);
        ASSERT_NE(g.m, nullptr);
        EXPECT_FALSE(g.uses_rounds()) << "a trailer plays one round";
        ASSERT_TRUE(test::frames_until(rig, [&] { return g.screen == "fight"; }, 1000)) << "the intro shots run";
        // Empties side 1's health so the knockout comes at once. From here the game runs by itself
        // through seal, finish and victory.
        g.m->cur(1).hp = 0.0;
        int frames = 0, at_results = -1;
        while (!rig.app.quitting() && frames < 3000) {
            rig.frames(1);
            ++frames;
            // Remembers the first frame on the results screen only. The run should quit about 30
            // frames later, which is 0.5 s at 60 frames a second.
            if (at_results < 0 && g.screen == "results") at_results = frames;
        }
        ASSERT_TRUE(rig.app.quitting());
        EXPECT_EQ(rig.app.exit_code(), 0);
        ASSERT_GT(at_results, 0);
        EXPECT_NEAR(frames - at_results, 30, 2) << "0.5 s after the results open";
        // The marks land in build/trailer next to the assets folder, not inside it, which is why
        // AssetRoot puts its root one level below the temporary folder.
        const Json doc = read_json(root.base.file(std::string("build/trailer/") + c.stage + "_marks.json"));
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc["fps"], 60);
        EXPECT_EQ(doc["stage"], c.stage);
        const Json& mk = doc["marks"];
        ASSERT_GE(mk.size(), 5u);
        EXPECT_EQ(mk.front()["kind"], "screen_intro");
        EXPECT_EQ(mk.back()["kind"], "end");
        std::vector<std::string> screens;
        double last = 0.0;
        for (const auto& k : mk) {
            // Equal times are allowed, since two marks may fall on the same frame, but a mark may
            // not lie before the one ahead of it.
            EXPECT_GE(k["t"].get<double>(), last);
            last = k["t"].get<double>();
            const std::string kind = k["kind"];
            // "screen_" has seven characters, so "screen_fight" leaves "fight".
            if (kind.rfind("screen_", 0) == 0) screens.push_back(kind.substr(7));
        }
        EXPECT_EQ(screens, (std::vector<std::string>{"intro", "fight", "seal", "finish", "victory"}));
        // The run goes on for 30 frames after the end mark, so those are taken off: with 1230
        // frames drawn the mark should be at 1200 / 60 = 20 s. The tolerance of 0.05 s is three
        // frames.
        EXPECT_NEAR(mk.back()["t"].get<double>(), static_cast<double>(rig.app.frames_drawn() - 30) / 60.0, 0.05);
    }
}

TEST(FlowTrailer, UnwritableMarksFileSaysSoAndQuitsNonZero) {
    AssetRoot root;
    Files::make_dirs(root.base.file("build"));
    // A plain file takes the name of the folder that the marks need, so the folder cannot be made
    // and the write fails.
    Files::write(root.base.file("build/trailer"), "a file where the folder should be");
    DirectorRig rig;
    Game& g = rig.start({"--trailer"});
    ::testing::internal::CaptureStderr();
    // Goes straight to the results from a victory screen. The capture began after the start, so
    // what the game prints while starting is not counted.
    g.screen = "victory";
    g._results();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write the trailer marks file"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // Longer than the 30 frames that a trailer waits on its results, so the quit must have
    // happened by then even though the write failed.
    rig.frames(40);
    ASSERT_TRUE(rig.app.quitting());
    EXPECT_NE(rig.app.exit_code(), 0);
}

// ---------------------------------------------------------------- fight log

TEST(FlowFightLog, RatingAppendsTheFightsRecord) {
    DirectorRig rig;
    Game& g = rig.start();
    g.start_match({"kapi"}, {"bao"}, "cpu");
    g.wins = {2, 0};
    g.finisher = "mountain";
    Rng r(1);
    // The game holds a plain pointer while own keeps the ownership and deletes the seal when the
    // test ends. The game's pointer is cleared after the ratings, before own lets go.
    g.seal = new Seal();
    std::unique_ptr<Seal> own(g.seal);
    g.seal->start(4, r);
    // Overwrites the grades directly, so the record does not depend on which prompts the seeded
    // generator drew.
    g.seal->results = {SealGrade::perfect, SealGrade::perfect, SealGrade::good, SealGrade::miss};
    g.m->frame = 2701;   // 45.02 s of the last round
    g.m->winner = 0;
    // Rating twice shows that a second rating adds a record and does not replace the first, while
    // g.rating keeps the latest.
    g.rate(4);
    g.rate(2);
    g.seal = nullptr;
    EXPECT_EQ(g.rating, 2);
    EXPECT_EQ(g.log_path(), rig.dir.file("fights.json"));
    const Json log = read_json(g.log_path());
    ASSERT_TRUE(log.is_array());
    ASSERT_EQ(log.size(), 2u) << "every rating appends";
    Json rec = log[0];
    EXPECT_TRUE(std::regex_match(rec["t"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
    // The time differs from run to run, so only its form is checked. With it removed, the rest can
    // be compared exactly, and an extra or missing key fails too.
    rec.erase("t");
    const Json want = {{"cpu", "EASY"},     {"easy", true},
                       {"finisher", "mountain"}, {"kind", "fight"},
                       {"mode", "cpu"},     {"rating", 4},
                       {"rounds", {2, 0}},  {"seal", {"perfect", "perfect", "good", "miss"}},
                       {"seconds", 45.0},   {"tag", false},
                       {"teams", {{"kapi"}, {"bao"}}}, {"winner", 0}};
    EXPECT_EQ(rec, want);
    EXPECT_EQ(log[1]["rating"], 2);
    // Written with two-space indentation and sorted keys.
    std::string text;
    ASSERT_TRUE(Files::read(g.log_path(), text));
    EXPECT_EQ(text.rfind("[\n  {\n    \"cpu\": \"EASY\",\n", 0), 0u) << text.substr(0, 80);
}

TEST(FlowFightLog, TagTimeOutAndWatchedFights) {
    DirectorRig rig;
    Game& g = rig.start();
    g.tag = true;
    g.start_match({"kapi", "lin"}, {"bao", "mei"}, "cpu");
    // A match with no winner. No seal was begun and no round was tallied, so the record must hold
    // an empty finisher, an empty seal list and 0 to 0, not leave those keys out.
    g.m->winner = -1;
    g.rate(3);
    const Json rec = read_json(rig.dir.file("fights.json"))[0];
    EXPECT_EQ(rec["rounds"], Json::array({0, 0}));
    EXPECT_EQ(rec["teams"], Json::parse(R"([["kapi","lin"],["bao","mei"]])"));
    EXPECT_EQ(rec["finisher"], "");
    EXPECT_EQ(rec["seal"], Json::array());
    EXPECT_EQ(rec["winner"], -1);
    EXPECT_EQ(rec["tag"], true);

    g.start_match({"kapi"}, {"bao"}, "watch");
    g.rate(5);
    EXPECT_EQ(read_json(rig.dir.file("fights_test.json")).size(), 1u) << "a watched fight goes to the test log";
    // Still one record, the tag battle's, so the watched fight was not written to both logs.
    EXPECT_EQ(read_json(rig.dir.file("fights.json")).size(), 1u);
}

TEST(FlowFightLog, DamagedLogIsKeptAsideAndAFailedWriteLeavesTheOldOne) {
    struct Case {
        const char* name;
        const char* content;
    };
    // Two kinds of damage: text that does not parse, and valid JSON that is an object and not a
    // list. Either way there is nothing to append to.
    for (const auto& c : std::vector<Case>{{"broken", "[{\"rating\": 4}, {"}, {"not a list", "{\"rating\": 4}"}}) {
        SCOPED_TRACE(c.name);
        test::TempUserDir dir;
        const std::string path = dir.file("fights.json");
        ASSERT_TRUE(Files::write(path, c.content));
        ::testing::internal::CaptureStderr();
        // The append still succeeds: the old content moves to a ".bad" file beside the log, and a
        // new list begins with this record alone.
        EXPECT_TRUE(FightLog::append(path, Json{{"rating", 1}}));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("fight_log: ", 0), 0u) << err;
        std::string kept;
        ASSERT_TRUE(Files::read(path + ".bad", kept));
        EXPECT_EQ(kept, c.content) << "the player's old log is never lost";
        EXPECT_EQ(read_json(path), Json::parse(R"([{"rating": 1}])"));
    }

    test::TempUserDir dir;
    const std::string path = dir.file("fights.json");
    ASSERT_TRUE(FightLog::append(path, Json{{"rating", 1}}));
    // Returning false stops the write just before the temporary file would take the log's name.
    // The hook is shared by the process, so it is removed again before the log is read.
    Files::set_before_rename_hook([](const std::string&) { return false; });
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(FightLog::append(path, Json{{"rating", 2}}));
    ::testing::internal::GetCapturedStderr();
    Files::set_before_rename_hook(nullptr);
    EXPECT_EQ(read_json(path), Json::parse(R"([{"rating": 1}])")) << "a write cut short leaves the old log whole";
}
