// Director start-up: the order in which it makes its layers, what a plain start shows, and what each
// command-line user argument does to the run (one table of cases).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "director_fixture.h"
#include "game/director/prof.h"
#include "game/director/quality.h"
#include "game/sound/recording_sfx.h"
#include "platform/render/camera.h"
#include "sim/match.h"

using namespace velmora;
using velmora::test::DirectorRig;

namespace {

// Most of these tests run a Game inside a DirectorRig: settings go into the rig's files, start()
// runs with the arguments under test, and the checks read the Game's fields and the rig's call
// log. The two helpers turn that log into things that can be compared, a list of layer names and a
// position in the sequence. Stored settings have to be written before the start, since that is
// when they are read. The last test instead launches the built program as a child process and
// judges its exit status and its text.
std::vector<std::string> made(const CallLog& log) {
    std::vector<std::string> out;
    for (const auto& c : log.of("game", "new")) out.push_back(c.args[0].get<std::string>());
    return out;
}

// Position of the first call of service/op in the log; -1 when it never came.
long first(const CallLog& log, const std::string& service, const std::string& op) {
    const auto& calls = log.calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].service == service && calls[i].op == op) return static_cast<long>(i);
    // No position is smaller than -1, so a call that never came, used on the right of an EXPECT_LT
    // below, makes that check fail.
    return -1;
}

}  // namespace

TEST(DirectorStartup, PlainStartShowsTheTitleOverTheCourtyardWithTheStoredSettings) {
    DirectorRig rig;
    // Both values are stored before start(), which reads the file; the level and the music volume
    // checked below come from here.
    rig.store("settings.cfg", "game", "cpu_level", 2);
    rig.store("settings.cfg", "audio", "music", 0.3);
    Game& g = rig.start();

    EXPECT_EQ(g.screen, "title");
    EXPECT_EQ(g.mode, "cpu");
    EXPECT_EQ(g.m, nullptr);
    ASSERT_NE(g.stage, nullptr);
    EXPECT_EQ(g.stage->id, "courtyard");
    EXPECT_EQ(g.settings->path, "settings.cfg");
    EXPECT_EQ(g.settings->cpu_level, 2);
    EXPECT_EQ(g.cpu_level, 2) << "the stored level replaces the initial NORMAL";
    const auto vols = rig.log->of("sfx", "set_volume");
    // Start-up sets three volumes; the size is asserted before vols[0] is read, and the first must
    // be Music at the stored 0.3.
    ASSERT_EQ(vols.size(), 3u);
    EXPECT_EQ(vols[0].args, Json::array({"Music", 0.3}));
    ASSERT_EQ(rig.log->of("sfx", "music").size(), 1u);
    EXPECT_EQ(rig.log->of("sfx", "music")[0].args, Json::array({"title"}));
    ASSERT_NE(g.cam, nullptr);
    // EXPECT_FLOAT_EQ accepts a difference of a few rounding steps, so the camera may arrive at
    // these values by arithmetic.
    EXPECT_FLOAT_EQ(g.cam->fov, 40.f);
    EXPECT_FLOAT_EQ(g.cam->position.z, 7.0f);
    EXPECT_FLOAT_EQ(g.cam->position.y, 1.7f);

    // The order of the layers, and the steps between them.
    EXPECT_EQ(made(*rig.log), (std::vector<std::string>{"shader_keep", "quality", "stage", "camera", "sfx", "vfx",
                                                       "hud", "touch"}));
    const CallLog& log = *rig.log;
    // The first "new" is the first layer of all, so coming before it means the actions are
    // registered before any layer exists.
    EXPECT_LT(first(log, "game", "register_actions"), first(log, "game", "new"));
    EXPECT_LT(first(log, "stage", "build"), first(log, "sfx", "set_volume")) << "the backdrop stands before sound";
    EXPECT_LT(first(log, "game", "settings"), first(log, "game", "apply_settings"));
    EXPECT_LT(first(log, "game", "apply_settings"), first(log, "sfx", "music"));
    // With N calls logged, the music has to sit at index N - 4 or lower, so at least three calls
    // follow it. The cast keeps the subtraction signed; in size_t a log of fewer than three calls
    // would wrap round to a huge number.
    EXPECT_LT(first(log, "sfx", "music"), static_cast<long>(log.calls().size()) - 3) << "title music before the effects layer";
    // The scene tree holds them in that order too: keeper first, the 2D layer last with the touch layer above the HUD.
    const auto& kids = g.children();
    // Eight layers are made, but hud and touch hang under "ui", so the game itself has fewer
    // direct children than that. The assertion also guards front() and back() against an empty
    // list.
    ASSERT_GE(kids.size(), 6u);
    EXPECT_EQ(kids.front()->name, "shader_keep");
    EXPECT_EQ(kids.back()->name, "ui");
    ASSERT_EQ(kids.back()->children().size(), 2u);
    EXPECT_EQ(kids.back()->children()[0]->name, "hud");
    EXPECT_EQ(kids.back()->children()[1]->name, "touch");
}

TEST(DirectorStartup, EveryUserArgumentDoesWhatTheTableSays) {
    // One row: the text shown when it fails, the arguments given to start(), and a check that gets
    // the rig as well as the game, so it can read the log after starting more matches.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(Game&, DirectorRig&)> check;
    };
    // Shared by the runs that must not read the player's file. The loop stores cpu_level 1 and
    // easy false there, so finding 0 and true proves that the defaults are still in place.
    auto test_file_untouched = [](Game& g, DirectorRig&) {
        EXPECT_EQ(g.settings->path, "settings_test.cfg");
        EXPECT_EQ(g.settings->cpu_level, 0) << "the stored settings are not loaded";
        EXPECT_TRUE(g.settings->easy);
    };
    // Rows that reuse test_file_untouched capture it by reference, which holds because the table
    // is used up inside this function.
    const std::vector<Case> cases = {
        {"no arguments load the player's file", {}, [](Game& g, DirectorRig&) {
             EXPECT_EQ(g.settings->path, "settings.cfg");
             EXPECT_EQ(g.settings->cpu_level, 1);
             EXPECT_FALSE(g.easy[0]) << "the stored CLASSIC applies";
         }},
        {"--trailer", {"--trailer"}, [&](Game& g, DirectorRig& r) {
             test_file_untouched(g, r);
             EXPECT_TRUE(g.trailer && g.autoplay);
             EXPECT_EQ(g.mode, "watch");
             // The settings still hold level 0, as the shared check has just shown, so the 2 here
             // belongs to the run and not to the settings.
             EXPECT_EQ(g.cpu_level, 2);
             EXPECT_FALSE(g.settings->ratings);
             EXPECT_EQ(g.settings->shake, 1);
             ASSERT_NE(g.m, nullptr);
             // Without --teams= the trailer is one against one; a later row gives it two fighters
             // a side.
             EXPECT_EQ(g.m->teams[0].size(), 1u);
             EXPECT_EQ(g.m->teams[1].size(), 1u);
         }},
        {"--bench", {"--bench"}, [&](Game& g, DirectorRig& r) {
             test_file_untouched(g, r);
             EXPECT_TRUE(g.trailer && g.autoplay);
         }},
        {"--shots", {"--shots"}, [&](Game& g, DirectorRig& r) {
             test_file_untouched(g, r);
             // ASSERT_NE returns from this lambda only, so the loop still goes on to the next row.
             ASSERT_NE(g.m, nullptr);
             EXPECT_EQ(g.last_teams[0], (std::vector<std::string>{"kapi", "bao"}));
             EXPECT_EQ(g.last_teams[1], (std::vector<std::string>{"mei", "lin"}));
             EXPECT_EQ(g.mode, "watch");
         }},
        {"--shots-select", {"--shots-select"}, [&](Game& g, DirectorRig& r) {
             test_file_untouched(g, r);
             EXPECT_TRUE(g.has_mark("select_shots"));
             EXPECT_EQ(g.screen, "select");
             EXPECT_EQ(g.mode, "cpu");
         }},
        {"--duel-test (a director inside the duel driver)", {"--duel-test"}, test_file_untouched},
        {"--stage=: the first one wins", {"--stage=bamboo", "--stage=waterfall"}, [](Game& g, DirectorRig& r) {
             EXPECT_EQ(g.stage->id, "bamboo");
             // A match start chooses its arena again, so the forced id has to hold here too and
             // not only for the backdrop.
             g.start_match({"kapi"}, {"bao"}, "cpu");
             EXPECT_EQ(g.stage_id, "bamboo") << "whatever the STAGE setting says";
         }},
        {"--stage= unknown builds the courtyard, once", {"--stage=../../etc/passwd"}, [](Game& g, DirectorRig& r) {
             EXPECT_EQ(g.stage->id, "courtyard");
             // The backdrop is the single build. Each match then finds the courtyard already
             // standing; if the raw argument were compared with the built id, both matches would
             // build again and the count would be 3.
             g.start_match({"kapi"}, {"bao"}, "cpu");
             g.start_match({"kapi"}, {"bao"}, "cpu");
             EXPECT_EQ(r.log->count("stage", "build"), 1u) << "the built id is what later matches compare";
             EXPECT_EQ(g.stage_id, "courtyard");
         }},
        {"--teams= without a colon is ignored", {"--teams=kapi,bao", "--shots"}, [](Game& g, DirectorRig&) {
             // With no colon there is no second side, so both teams are the ones --shots uses by
             // itself.
             EXPECT_EQ(g.last_teams[0], (std::vector<std::string>{"kapi", "bao"}));
             EXPECT_EQ(g.last_teams[1], (std::vector<std::string>{"mei", "lin"}));
         }},
        {"--teams= gives the trailer its 2 v 2", {"--trailer", "--teams=kapi,lin:bao,mei"}, [](Game& g, DirectorRig&) {
             ASSERT_NE(g.m, nullptr);
             // The colon parts the sides and the comma the fighters: "kapi,lin:bao,mei" gives side
             // 0 kapi and lin, side 1 bao and mei.
             EXPECT_EQ(g.last_teams[0], (std::vector<std::string>{"kapi", "lin"}));
             EXPECT_EQ(g.last_teams[1], (std::vector<std::string>{"bao", "mei"}));
             EXPECT_EQ(g.mode, "watch");
         }},
        {"--teams= with an unknown id falls back", {"--shots", "--teams=kapi:nobody"}, [](Game& g, DirectorRig&) {
             // "nobody" is no fighter, so side 1 gets the default pair of the --shots run instead
             // of a team of one.
             EXPECT_EQ(g.last_teams[1], (std::vector<std::string>{"mei", "lin"}));
         }},
        {"--finisher= takes a finisher kind", {"--finisher=gourd"}, [](Game& g, DirectorRig&) {
             EXPECT_EQ(g.force_fin, "gourd");
         }},
        {"--finisher= ignores anything else", {"--finisher=banana"}, [](Game& g, DirectorRig&) {
             EXPECT_EQ(g.force_fin, "");
         }},
        {"--quality=: the last wins, clamped", {"--quality=1", "--quality=9"}, [](Game& g, DirectorRig&) {
             // The 9 replaces the earlier 1 and is then cut down to 3, the highest level.
             EXPECT_EQ(g.quality->level, 3);
             EXPECT_TRUE(g.quality->pinned);
         }},
        {"--quality= of no number is 0", {"--quality=2", "--quality=high"}, [](Game& g, DirectorRig&) {
             // "high" reads as 0 and still counts as the last argument, so it replaces the 2
             // instead of being skipped.
             EXPECT_EQ(g.quality->level, 0);
         }},
        {"--quality= below range", {"--quality=-4"}, [](Game& g, DirectorRig&) { EXPECT_EQ(g.quality->level, 0); }},
        {"--greybox", {"--greybox"}, [](Game& g, DirectorRig&) { EXPECT_TRUE(g.greybox); }},
        {"--online-auto", {"--online-auto"}, [](Game& g, DirectorRig&) { EXPECT_TRUE(g.online_auto); }},
        {"--online-rematch", {"--online-rematch"}, [](Game& g, DirectorRig&) { EXPECT_TRUE(g.has_mark("online_rematch")); }},
        {"--prof-live", {"--prof-live"}, [](Game& g, DirectorRig&) {
             EXPECT_TRUE(Prof::on);
             // Prof::on is static and outlives this rig, so it is put back by hand; left on, it
             // would leak into the rows and tests that follow.
             Prof::on = false;
         }},
        {"--shader-log", {"--shader-log"}, [](Game& g, DirectorRig&) { EXPECT_TRUE(g.shader_keep->shader_log); }},
        {"--touch", {"--touch"}, [](Game& g, DirectorRig&) { EXPECT_TRUE(g.touch_on); }},
        {"no --touch on a desktop", {}, [](Game& g, DirectorRig&) { EXPECT_FALSE(g.touch_on); }},
        {"--online-enet=host --online-tag", {"--online-enet=host", "--online-tag"}, [](Game& g, DirectorRig& r) {
             EXPECT_EQ(g.settings->path, "settings_test.cfg") << "loaded, then saved aside";
             // The 1 comes from the player's file, which shows it was read before the path
             // changed; the runs that skip loading have 0 here.
             EXPECT_EQ(g.settings->cpu_level, 1);
             ASSERT_NE(g.online, nullptr);
             EXPECT_TRUE(g.online->enet);
             EXPECT_EQ(g.online->room, "LOCAL");
             EXPECT_EQ(g.screen, "online");
             EXPECT_TRUE(g.tag);
             const auto host = r.log->of("online", "host");
             ASSERT_EQ(host.size(), 1u);
             // The tag run hosts three fighters with a final true; the --online-rtc-host row, run
             // without the tag argument, hosts kapi alone with a final false.
             EXPECT_EQ(host[0].args, Json::parse(R"([["kapi","lin","wu"],false,"courtyard",true])"));
         }},
        {"--online-enet=join --online-tag", {"--online-enet=join", "--online-tag"}, [](Game& g, DirectorRig& r) {
             // The selection holds the first fighter only, while the whole trio waits in the run
             // mark checked next.
             EXPECT_EQ(g.sel, (std::vector<std::string>{"bao"}));
             EXPECT_EQ(g.run_marks.at("online_auto_team"), Json::array({"bao", "mei", "ba"}));
             EXPECT_EQ(r.log->count("online", "join"), 1u);
         }},
        {"--online-enet=watch", {"--online-enet=watch"}, [](Game& g, DirectorRig& r) {
             EXPECT_EQ(g.mode, "spectate");
             // at(0) throws when no call was logged, so a missing call fails the test instead of
             // reading past the end.
             EXPECT_EQ(r.log->of("online", "watch").at(0).args, Json::array({"LOCAL"}));
         }},
        {"--online-rtc-host", {"--online-rtc-host"}, [](Game& g, DirectorRig& r) {
             EXPECT_EQ(g.settings->path, "settings_test.cfg");
             EXPECT_EQ(g.mode, "online");
             EXPECT_EQ(r.log->of("online", "host").at(0).args, Json::parse(R"([["kapi"],false,"courtyard",false])"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own rig, with its own log, files and Game, so no row sees the calls or
        // settings of another.
        DirectorRig rig;
        rig.store("settings.cfg", "game", "cpu_level", 1);
        rig.store("settings.cfg", "game", "easy", false);
        Game& g = rig.start(c.args);
        c.check(g, rig);
    }
}

TEST(DirectorStartup, ClassicBeatsTheStoredEasyUntilTheSettingsApplyAgain) {
    DirectorRig rig;
    rig.store("settings.cfg", "game", "easy", true);
    Game& g = rig.start({"--classic"});
    EXPECT_FALSE(g.easy[0]) << "player 1 plays motion inputs from start-up";
    // The argument changes only the director's live copy in g.easy; the settings object keeps the
    // stored value, which is why applying it again brings EASY back.
    EXPECT_TRUE(g.settings->easy);
    ConfigFile stored;
    ASSERT_TRUE(stored.load(rig.dir.file("settings.cfg")).ok());
    // The fallback is false, so a missing entry could not pass for a stored true.
    EXPECT_TRUE(stored.get_bool("game", "easy", false)) << "the file still says EASY";
    g.settings->apply(g);
    EXPECT_TRUE(g.easy[0]) << "a later application copies the setting again";
    EXPECT_TRUE(g.easy[1]);
}

TEST(DirectorStartup, TestModeSeedsTheGeneratorAndKeepsThePlayersFileAlone) {
    DirectorRig a, b;
    a.store("settings.cfg", "game", "cpu_level", 2);
    // The game is built by hand because test_mode has to be set before start() runs. The scene
    // tree owns it and r.game only points at it; the Game& return type keeps the lambda from
    // returning a copy.
    auto start_test_mode = [](DirectorRig& r) -> Game& {
        r.game = static_cast<Game*>(r.app.scene().root()->add_child(std::make_unique<Game>(r.app, r.input)));
        r.game->test_mode = true;
        r.game->start({});
        return *r.game;
    };
    Game& ga = start_test_mode(a);
    Game& gb = start_test_mode(b);
    EXPECT_EQ(ga.rng, gb.rng);
    // Equal to a generator freshly made from the seed, so start-up must not draw from it; one draw
    // added there would break this line.
    EXPECT_EQ(ga.rng, Rng(Game::TEST_SEED));
    EXPECT_EQ(ga.settings->path, "settings_test.cfg");
    // Rig a has level 2 in its settings.cfg, so 0 shows that the file was not read.
    EXPECT_EQ(ga.settings->cpu_level, 0);
    EXPECT_FALSE(std::filesystem::exists(a.dir.file("settings_test.cfg"))) << "nothing written at start-up";
}

TEST(DirectorStartup, DuelDriverWinsOverARunScript) {
    // Main's rule order: --duel-test starts the duel driver even when --run= names another.
    const std::string cmd = std::string(VELMORA_EXE) + " --duel-test --run=test/director 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // The loop above reads to the end of the output first; closing the pipe earlier could kill the
    // driver while it still prints. The status is 0 only for a normal exit with code 0.
    const int rc = pclose(p);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("DUEL SUMMARY"), std::string::npos) << out;
    // The summary shows that the duel ran, and the absence of this prefix shows that the run
    // script did not run as well.
    EXPECT_EQ(out.find("director:"), std::string::npos) << out;
}
