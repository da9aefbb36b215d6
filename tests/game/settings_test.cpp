// The settings store: every key with its default, what a stored file of odd values loads as, damaged
// files kept aside, saves that a kill cannot tear, the SETTINGS rows and the UI scale. Every test works
// in a folder of its own; the player's settings file is never touched.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/sound/recording_sfx.h"
#include "platform/app/app.h"
#include "platform/app/backend_headless.h"
#include "platform/input/input.h"
#include "platform/io/files.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Gives each test a fresh folder and a store pointed at it. Tests that need a second store must
// set its dir themselves, or rely on the environment variable set here.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/velmora_settings_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Anything that asks the platform for the user folder lands here too.
        setenv(Files::USER_DIR_ENV, dir.c_str(), 1);
        s.dir = dir;
    }
    void TearDown() override {
        // The hook is global and would outlive a test that stopped early at a failed assertion,
        // making saves fail in the tests after it.
        Files::set_before_rename_hook(nullptr);
        std::error_code ec;
        // The error code form does not throw, so a folder that cannot be removed does not turn a
        // passing test into a failing one.
        fs::remove_all(dir, ec);
    }
    // Built from the default name, so it does not follow a test that changes s.path.
    std::string file() const { return dir + "/" + Settings::PATH; }
    void put(const std::string& text) const { ASSERT_TRUE(Files::write(file(), text)); }
    // Copies the fixture's text into the test's folder, because loading a damaged file moves it
    // aside and the stored fixture must stay as it is.
    void put_fixture(const std::string& name) const {
        std::string text;
        ASSERT_TRUE(Files::read(std::string(VELMORA_TEST_DATA) + "/" + name, text));
        put(text);
    }
    // A file that cannot be read comes back as empty text, so comparing the result with known
    // contents also catches a file that has vanished.
    std::string read() const {
        std::string text;
        Files::read(file(), text);
        return text;
    }
    std::string dir;
    Settings s;
};

// The order matters: stepping left from RANDOM reaches the last entry and stepping right the
// first, and the row tests name great_wall and courtyard for those.
const std::vector<std::string> IDS = {"courtyard", "bamboo", "waterfall", "cloud_palace", "lantern_market",
                                      "dragon_palace", "flame_mountain", "snow_monastery", "river_pier",
                                      "great_wall"};
// Deliberately covers just two arenas, so the tests also see what an arena without a display name
// shows.
const std::map<std::string, std::string> NAMES = {{"courtyard", "Temple Courtyard"}, {"bamboo", "Bamboo Grove"}};
// Indexed by cpu_level, so 0 is EASY and 2 is HARD.
const std::vector<std::string> LEVELS = {"EASY", "NORMAL", "HARD"};

// The value is typed JSON so that a whole number and a real can be told apart in the expectations.
struct Key3 {
    const char* section;
    const char* key;
    Json value;
};

}  // namespace

// Checks the stored form in both directions: the number of keys must match the table, so an added
// key fails as surely as one that is gone, and then each value is compared.
TEST_F(SettingsTest, DefaultsUnderEverySectionAndKey) {
    ASSERT_TRUE(s.save_cfg());
    const std::vector<Key3> want = {
        {"audio", "music", 0.7}, {"audio", "sfx", 0.9}, {"audio", "voice", 0.9},
        {"controls", "keys0", Json::object()}, {"controls", "keys1", Json::object()},
        {"controls", "pad0", Json::object()}, {"controls", "pad1", Json::object()},
        {"controls", "profile0", "auto"}, {"controls", "profile1", "auto"},
        {"game", "cpu_level", 0}, {"game", "easy", true}, {"game", "easy_streak", 0},
        {"game", "finisher_mode", 0}, {"game", "ratings", true}, {"game", "shake", 2},
        {"game", "stage", "random"}, {"game", "tutorial_done", false},
        {"look", "skins", Json::object()},
        {"progress", "arcade_clear", Json::array()}, {"progress", "scrolls", Json::array()},
        {"progress", "soul_taught", false}, {"progress", "story_clear", Json::array()},
        {"touch", "alpha", 0.6}, {"touch", "layout", Json::object()}, {"touch", "scale", Json::object()},
        {"touch", "size", 1.0},
        {"video", "fps_cap", 60}, {"video", "fullscreen", false}, {"video", "ui_size", 0},
    };
    ConfigFile c;
    ASSERT_TRUE(c.load(file()).ok());
    // Compared as an ordered list, so a renamed, added or moved section fails here.
    EXPECT_EQ(c.sections(), (std::vector<std::string>{"audio", "controls", "game", "look", "progress", "touch", "video"}));
    std::size_t keys = 0;
    for (const std::string& sec : c.sections()) keys += c.keys(sec).size();
    EXPECT_EQ(keys, want.size());
    for (const Key3& k : want) {
        SCOPED_TRACE(std::string(k.section) + "/" + k.key);
        const Json got = c.get_value(k.section, k.key);
        EXPECT_EQ(got, k.value);
        // Reals stay reals and whole numbers stay whole when read back.
        EXPECT_EQ(got.is_number_float(), k.value.is_number_float());
    }
}

// Loading without a file is a normal first start: it reports missing, leaves the defaults in place
// and creates nothing on disk.
TEST_F(SettingsTest, NoFileGivesTheDefaultRows) {
    EXPECT_EQ(s.load_cfg().status, ConfigFile::LoadStatus::missing);
    EXPECT_FALSE(Files::exists(file()));
    const std::vector<std::array<std::string, 2>> want = {
        {"CONTROLS", "EASY (one-button specials)"},
        {"CPU LEVEL", "EASY"},
        {"STAGE", "RANDOM"},
        {"MUSIC", "■■■■■■■□□□  70%"},
        {"SOUND EFFECTS", "■■■■■■■■■□  90%"},
        {"VOICES + ANNOUNCER", "■■■■■■■■■□  90%"},
        {"VIBRATION + HIT SHAKE", "FULL"},
        {"FULLSCREEN", "OFF"},
        {"RATE FIGHTS AFTER A MATCH", "ON"},
        {"LEGEND SEAL FINISHER", "FULL"},
        {"CONTROLLER + BUTTON MAPPING", "open  ▶"},
        {"UI SIZE (menus + HUD)", "AUTO  (100%)"},
        {"TOUCH CONTROLS LAYOUT", "edit  ▶"},
        {"FRAME RATE", "60 FPS (steady)"},
        {"BACK", ""},
    };
    // The position in this list is the row number used by adjust() and change(), so inserting a
    // row shifts the numbers in the tests below as well.
    EXPECT_EQ(s.items(IDS, NAMES, LEVELS), want);
    EXPECT_EQ(s.shake_mult(), 1.0);
    EXPECT_EQ(s.fps_target(), 60);
}

// Gives the fields values other than their defaults, since a field left out of saving or loading
// would otherwise come back right by accident. Comparing the text of both stores then covers them
// together.
TEST_F(SettingsTest, EveryFieldSurvivesASave) {
    s.easy = false;
    s.cpu_level = 2;
    s.stage = "waterfall";
    s.shake = 1;
    s.ratings = false;
    s.tutorial_done = true;
    s.finisher_mode = 1;
    s.easy_streak = 4;
    s.music = 0.3;
    s.sfx = 1.0;
    s.voice = 0.0;
    s.fullscreen = true;
    s.fps_cap = 0;
    s.ui_size = 3;
    s.skins = {{"kapi", "tripo_a"}};
    s.pad_profile = {"xbox", "switch"};
    s.pad_map[0] = {{"gr", "east"}, {"hp", "lt"}};
    s.key_map[1] = {{"lp", Key::J}};
    s.scrolls = {"mei", "kapi"};
    s.story_clear = {"kapi"};
    // Empty on purpose beside a story list that is not, so a loader that took an empty list for an
    // absent one would copy "kapi" into it.
    s.arcade_clear = {};
    s.soul_taught = true;
    s.touch_layout = {{"stick", {0.25, 0.5}}};
    s.touch_scale = {{"lp", 1.5}};
    s.touch_size = 0.5;
    s.touch_alpha = 0.85;
    ASSERT_TRUE(s.save_cfg());
    Settings back;
    back.dir = dir;
    ASSERT_TRUE(back.load_cfg().ok());
    EXPECT_EQ(back.to_cfg().to_text(), s.to_cfg().to_text());
    // An empty arcade list stays empty: only a missing one is copied from the story clears.
    EXPECT_TRUE(back.arcade_clear.empty());
    EXPECT_EQ(back.key_map[1].at("lp"), Key::J);
    EXPECT_EQ(back.touch_layout.at("stick")[1], 0.5);
}

// Loads one file of wrong types and out-of-range numbers. Such values do not make the file
// damaged: the load still reports ok, and each value is clamped or replaced by itself.
TEST_F(SettingsTest, OddStoredValuesLoadAsDefaultsOrClamped) {
    put_fixture("settings_odd_values.cfg");
    ASSERT_TRUE(s.load_cfg().ok());
    const std::vector<Key3> want = {
        {"audio", "music", 1.0},                   // clamped into 0..1
        {"audio", "sfx", 0.0},
        {"audio", "voice", 0.9},                   // text: the default
        {"controls", "keys0", {{"lp", 14}, {"st", 22}}},   // only bindable actions with real key codes
        {"controls", "keys1", Json::object()},     // a list is no table
        {"controls", "pad0", {{"lp", "south"}, {"mp", "paddle"}}},
        {"controls", "pad1", Json::object()},
        {"controls", "profile0", "auto"},          // no such profile
        {"controls", "profile1", "switch"},
        {"game", "cpu_level", 2},                  // the nearest level
        {"game", "easy", false},                   // 0 stands for false
        {"game", "easy_streak", 0},
        {"game", "finisher_mode", 2},
        {"game", "ratings", true},
        {"game", "shake", 0},
        {"game", "stage", "random"},
        {"game", "tutorial_done", true},
        {"look", "skins", Json::object()},         // a list is no table
        {"progress", "scrolls", Json::array()},    // a text is no list
        {"progress", "story_clear", {"kapi", "mei"}},
        {"progress", "arcade_clear", {"kapi", "mei"}},   // missing: the story clears copied over
        {"progress", "soul_taught", false},
        {"touch", "alpha", 0.35},
        {"touch", "layout", {{"stick", {0.2, 1.7}}}},   // off the canvas: kept as stored
        {"touch", "scale", {{"lp", 2.2}, {"sp", 0.75}}},
        {"touch", "size", 1.0},
        {"video", "fps_cap", 0},                   // anything but 60 follows the display
        {"video", "fullscreen", true},
        {"video", "ui_size", 3},
    };
    // Compares what the store would write next, so the repaired values are the ones that would
    // reach the disk at the next save.
    const ConfigFile c = s.to_cfg();
    for (const Key3& k : want) EXPECT_EQ(c.get_value(k.section, k.key), k.value) << k.section << "/" << k.key;
    // Row 13 is the frame rate. It shows that the menu text follows the repaired value and not the
    // stored one.
    EXPECT_EQ(s.items(IDS, NAMES, LEVELS)[13][1], "MATCH DISPLAY (120 / 144 Hz)");
    EXPECT_EQ(s.items(IDS, NAMES, LEVELS)[1][1], "HARD");
}

// Loading lays the file over the current fields instead of resetting them first, so the level of 1
// and the volume of 0.2 set here survive. Two progress keys differ: without its key soul_taught
// becomes false, and the arcade list is filled from the story clears.
TEST_F(SettingsTest, MissingKeysKeepWhatTheFieldsHold) {
    put("[game]\nstage = \"bamboo\"\n[progress]\nstory_clear = [\"kapi\"]\n[video]\nfps_cap = 60.0\n");
    s.cpu_level = 1;
    s.music = 0.2;
    s.soul_taught = true;
    ASSERT_TRUE(s.load_cfg().ok());
    EXPECT_EQ(s.stage, "bamboo");
    EXPECT_EQ(s.cpu_level, 1);
    EXPECT_EQ(s.music, 0.2);
    // The file holds 60.0, and a real that equals 60 counts as the fixed cap rather than as an
    // unknown value.
    EXPECT_EQ(s.fps_cap, 60);
    EXPECT_EQ(s.arcade_clear, std::vector<std::string>{"kapi"});
    EXPECT_FALSE(s.soul_taught);
}

// The first load moves the file to the .bad name and writes a fresh one from the lines it could
// read. The second load then finds a good file, which is why it has nothing to report.
TEST_F(SettingsTest, DamagedFileIsKeptAsideAndReportedOnce) {
    put_fixture("settings_damaged.cfg");
    const std::string original = read();
    // The capture spans both loads, so one line in total proves that the second stayed quiet.
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.load_cfg().status, ConfigFile::LoadStatus::damaged);
    Settings again;
    again.dir = dir;
    EXPECT_TRUE(again.load_cfg().ok());
    const std::string said = testing::internal::GetCapturedStderr();
    // One line, naming the file and where it went.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(file() + ".bad"), std::string::npos) << said;
    std::string bad;
    ASSERT_TRUE(Files::read(file() + ".bad", bad));
    // The copy is compared in full, so nothing of the player's damaged text is lost or rewritten
    // on the way.
    EXPECT_EQ(bad, original);
    // The good lines count, and are what the fresh file now holds.
    for (const Settings* x : {&s, &again}) {
        EXPECT_EQ(x->cpu_level, 1);
        EXPECT_EQ(x->stage, "bamboo");
        EXPECT_EQ(x->fps_cap, 0);
        EXPECT_TRUE(x->easy);
        EXPECT_EQ(x->music, 0.7);
    }
}

// When the damaged file cannot be set aside, writing a fresh one would destroy the only copy, so
// the file must stay untouched. The readable lines still count for this run.
TEST_F(SettingsTest, DamagedFileThatCannotMoveIsNotOverwritten) {
    put_fixture("settings_damaged.cfg");
    const std::string original = read();
    // Something in the way of the ".bad" name.
    ASSERT_TRUE(Files::make_dirs(file() + ".bad/x"));
    // A filled folder now holds the .bad name, and a file cannot be renamed onto a folder.
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.load_cfg().status, ConfigFile::LoadStatus::damaged);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(s.cpu_level, 1);
    EXPECT_EQ(read(), original);
}

// The padding alone is as long as the limit, so together with the lines before it the file is too
// big. It is refused whole: the level of 2 at its start is not taken, and unlike a damaged file it
// gets no fresh replacement.
TEST_F(SettingsTest, UnreadableFileIsKeptAsideAndLeavesTheDefaults) {
    put("[game]\ncpu_level = 2\n" + std::string(ConfigFile::MAX_BYTES, ';'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.load_cfg().status, ConfigFile::LoadStatus::unreadable);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(s.cpu_level, 0);
    EXPECT_TRUE(Files::exists(file() + ".bad"));
    EXPECT_FALSE(Files::exists(file()));
}

// A save writes its text elsewhere and then renames it over the old file, so a failure between the
// two steps must leave the old contents complete and the save must report false.
TEST_F(SettingsTest, FailedSaveLeavesTheOldFileWhole) {
    ASSERT_TRUE(s.save_cfg());
    const std::string old = read();
    s.cpu_level = 2;
    // A crash after the new text is flushed and before it replaces the old file.
    Files::set_before_rename_hook([](const std::string&) { return false; });
    // The hook answers false just before the rename, which stands for the process stopping there.
    EXPECT_FALSE(s.save_cfg());
    Files::set_before_rename_hook(nullptr);
    EXPECT_EQ(read(), old);
    // The settings file must be the sole entry, so the failed save left no half-finished file
    // behind.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), Settings::PATH);
    // The same store can save again once the obstacle is gone; the failure leaves no lasting
    // state.
    EXPECT_TRUE(s.save_cfg());
    EXPECT_NE(read(), old);
}

// Kills a real process at various points of its saving. Whatever moment it hits, the file must
// equal one of the two known texts exactly, never a mix or a shortened one.
TEST_F(SettingsTest, KilledWhileSavingLeavesOldOrNewWhole) {
    // Two states whose files differ in size, saved in turn by a child that is killed at odd moments.
    Settings a, b;
    a.dir = b.dir = dir;
    // Three thousand entries make the second text far longer than the first, so a partly written
    // file would differ from both and takes longer to write.
    for (int i = 0; i < 3000; ++i) b.scrolls.push_back("fighter_" + std::to_string(i));
    b.cpu_level = 2;
    const std::string text_a = a.to_cfg().to_text(), text_b = b.to_cfg().to_text();
    // Saved before the first round so that a child killed before it finishes any save still leaves
    // a whole file to find.
    ASSERT_TRUE(a.save_cfg());
    for (int round = 0; round < 24; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot return into the test runner or run
            // the teardown on the folder that the parent still uses. Only the kill ends it.
            for (;;) {
                a.save_cfg();
                b.save_cfg();
            }
        }
        // Spreads the kills between 200 and 9199 microseconds: round 0 waits 200, round 5 waits
        // 9085, and round 6 wraps to 10662 - 9000 + 200 = 1862.
        usleep(static_cast<useconds_t>(200 + (round * 1777) % 9000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before reading, as it could otherwise still replace
        // the file, and it would remain as a zombie.
        waitpid(pid, &status, 0);
        const std::string now = read();
        ASSERT_TRUE(now == text_a || now == text_b) << "round " << round << ": " << now.size() << " bytes";
        Settings loaded;
        loaded.dir = dir;
        EXPECT_TRUE(loaded.load_cfg().ok());
    }
}

// Each case prepares a fresh store, makes one step on one row and checks the outcome. A step of 1
// is right, -1 is left and 0 is accept, which moves a choice on by one or flips a switch.
TEST_F(SettingsTest, RowChanges) {
    struct Case {
        const char* what;
        std::function<void(Settings&)> before;
        int row, d;
        std::function<bool(const Settings&)> check;
        bool back = false;
    };
    // Choices wrap at both ends, but volumes stop at 0 and 1. A volume step also lands on a tenth,
    // so 0.33 goes up to 0.4 and not 0.43, which is what lets these checks compare reals with ==.
    const std::vector<Case> cases = {
        {"controls toggle", [](Settings&) {}, 0, 1, [](const Settings& x) { return !x.easy; }},
        {"cpu left wraps", [](Settings&) {}, 1, -1, [](const Settings& x) { return x.cpu_level == 2; }},
        {"accept steps on", [](Settings&) {}, 1, 0, [](const Settings& x) { return x.cpu_level == 1; }},
        {"random left: last arena", [](Settings&) {}, 2, -1, [](const Settings& x) { return x.stage == "great_wall"; }},
        {"random right: first arena", [](Settings&) {}, 2, 1, [](const Settings& x) { return x.stage == "courtyard"; }},
        {"last arena right: random", [](Settings& x) { x.stage = "great_wall"; }, 2, 1,
         [](const Settings& x) { return x.stage == "random"; }},
        {"unknown arena counts from random", [](Settings& x) { x.stage = "moon"; }, 2, 1,
         [](const Settings& x) { return x.stage == "courtyard"; }},
        {"music full stays full", [](Settings& x) { x.music = 1.0; }, 3, 1, [](const Settings& x) { return x.music == 1.0; }},
        {"music to silence", [](Settings& x) { x.music = 0.1; }, 3, -1, [](const Settings& x) { return x.music == 0.0; }},
        {"effects snap to tenths", [](Settings& x) { x.sfx = 0.33; }, 4, 1, [](const Settings& x) { return x.sfx == 0.4; }},
        {"voices down", [](Settings&) {}, 5, -1, [](const Settings& x) { return x.voice == 0.8; }},
        {"shake off left: full", [](Settings& x) { x.shake = 0; }, 6, -1, [](const Settings& x) { return x.shake == 2; }},
        {"fullscreen toggle", [](Settings&) {}, 7, 0, [](const Settings& x) { return x.fullscreen; }},
        {"ratings toggle", [](Settings&) {}, 8, -1, [](const Settings& x) { return !x.ratings; }},
        {"finisher wraps", [](Settings& x) { x.finisher_mode = 2; }, 9, 1, [](const Settings& x) { return x.finisher_mode == 0; }},
        {"finisher left", [](Settings&) {}, 9, -1, [](const Settings& x) { return x.finisher_mode == 2; }},
        {"ui size left wraps", [](Settings&) {}, 11, -1, [](const Settings& x) { return x.ui_size == 3; }},
        {"frame rate to display", [](Settings&) {}, 13, 1, [](const Settings& x) { return x.fps_cap == 0; }},
        {"frame rate back", [](Settings& x) { x.fps_cap = 0; }, 13, -1, [](const Settings& x) { return x.fps_cap == 60; }},
    };
    for (const Case& c : cases) {
        Settings x;
        c.before(x);
        // The return value says whether the menu should close, so none of these rows may give
        // true.
        EXPECT_FALSE(x.adjust(c.row, c.d, IDS)) << c.what;
        EXPECT_TRUE(c.check(x)) << c.what;
    }
    // Rows that open other screens, rows that do not exist, and BACK change nothing.
    const std::string untouched = Settings().to_cfg().to_text();
    // 10 and 12 open other screens, 14 is BACK, and 15 and -1 lie outside the rows. The full text
    // is compared to show that no field moved, and BACK alone returns true.
    for (int row : {10, 12, 14, 15, -1}) {
        Settings x;
        EXPECT_EQ(x.adjust(row, 1, IDS), row == Settings::ROW_BACK) << row;
        EXPECT_EQ(x.to_cfg().to_text(), untouched) << row;
    }
    // Without arenas the STAGE row stays on random.
    Settings x;
    // With an empty list there is nothing to step to, and the step must not index into it.
    x.adjust(2, 1, {});
    EXPECT_EQ(x.stage, "random");
}

// Covers the texts that the default rows do not show. Reading rows must cope with any stored
// stage, including one that is no longer among the arenas.
TEST_F(SettingsTest, RowValues) {
    s.easy = false;
    s.cpu_level = 1;
    s.music = 0.0;
    s.shake = 1;
    s.fullscreen = true;
    s.finisher_mode = 2;
    s.ui_size = 2;
    struct Case {
        std::string stage;
        std::string shown;
    };
    // Four ways a stage can show: by its display name in capitals, by its id in capitals when it
    // has no name, and as RANDOM both for an unknown id and for random itself.
    for (const Case& c : std::vector<Case>{{"bamboo", "BAMBOO GROVE"}, {"great_wall", "GREAT_WALL"},
                                           {"moon", "RANDOM"}, {"random", "RANDOM"}}) {
        s.stage = c.stage;
        EXPECT_EQ(s.items(IDS, NAMES, LEVELS)[2][1], c.shown) << c.stage;
    }
    // Without arenas every stage shows as random.
    s.stage = "bamboo";
    EXPECT_EQ(s.items({}, {}, LEVELS)[2][1], "RANDOM");
    // Taken after the fields above were set, and by then the stage is bamboo again; the rows below
    // do not look at the stage.
    const auto rows = s.items(IDS, NAMES, LEVELS);
    EXPECT_EQ(rows[0][1], "CLASSIC (motion inputs)");
    EXPECT_EQ(rows[1][1], "NORMAL");
    EXPECT_EQ(rows[3][1], "□□□□□□□□□□  0%");
    EXPECT_EQ(rows[6][1], "REDUCED");
    EXPECT_EQ(rows[7][1], "ON");
    EXPECT_EQ(rows[9][1], "OFF");
    EXPECT_EQ(rows[11][1], "LARGER  (115%)");
    // The REDUCED setting halves the shake, where FULL gives 1.0.
    EXPECT_EQ(s.shake_mult(), 0.5);
}

// Screen size in inches is the window height divided by the density, and a small screen gets a
// larger UI. The canvas is the 1280 x 720 base divided by the factor, so a larger UI means fewer
// logical pixels.
TEST_F(SettingsTest, UiScale) {
    struct Case {
        const char* what;
        Settings::Display d;
        int ui_size;
        double inches, factor;
        int canvas_w, canvas_h;
    };
    // Builds a desktop display, where the density comes from the screen and is given in dots per
    // inch.
    auto desk = [](int w, int h, double dpi) {
        Settings::Display d;
        d.headless = false;
        d.window_w = w;
        d.window_h = h;
        d.dpi = dpi;
        return d;
    };
    // Builds a browser display, which has a pixel ratio instead of a density. A ratio of 1 works
    // out as 160 dots per inch here: 360 / 160 = 2.25, and 720 / 320 gives the same.
    auto web = [](int w, int h, double dpr) {
        Settings::Display d;
        d.headless = false;
        d.web = true;
        d.window_w = w;
        d.window_h = h;
        d.dpr = dpr;
        return d;
    };
    Settings::Display dpi_arg = desk(1920, 1080, 96);
    // Contradicts the screen's own 96 on purpose: 1080 / 480 = 2.25 inches, where the screen alone
    // would give 11.25.
    dpi_arg.dpi_arg = 480;
    // For the phone, 1280 / (720 / 440) is 782 and 720 / (720 / 440) is 440. At the largest size
    // the width would come to about 602 and is held at 640, while the height goes down to 338. The
    // tall window gets the same least width.
    const std::vector<Case> cases = {
        {"headless", Settings::Display{}, 0, 10.0, 1.0, 1280, 720},
        {"desktop 1080p at 96 dpi", desk(1920, 1080, 96), 0, 11.25, 1.0, 1280, 720},
        {"smaller", desk(1920, 1080, 96), 1, 11.25, 0.85, 1506, 847},
        {"--dpi= wins", dpi_arg, 0, 2.25, 720.0 / 440.0, 782, 440},
        {"density under 72 counts as 72", desk(1280, 720, 10), 0, 10.0, 1.0, 1280, 720},
        {"web phone", web(640, 360, 1), 0, 2.25, 720.0 / 440.0, 782, 440},
        {"web phone largest", web(640, 360, 1), 3, 2.25, 720.0 / 440.0 * 1.3, 640, 338},
        {"web, dense page", web(1280, 720, 2), 0, 2.25, 720.0 / 440.0, 782, 440},
        {"taller than wide", desk(600, 1000, 96), 0, 1000.0 / 96.0, 1.0, 640, 720},
    };
    for (const Case& c : cases) {
        Settings x;
        x.display = c.d;
        x.ui_size = c.ui_size;
        EXPECT_NEAR(x.screen_inches(), c.inches, 1e-9) << c.what;
        EXPECT_NEAR(x.ui_factor(), c.factor, 1e-9) << c.what;
        EXPECT_EQ(x.canvas_size(), (std::array<int, 2>{c.canvas_w, c.canvas_h})) << c.what;
    }
}

// The path is the folder plus a bare file name. A refused name gives an empty path, and saving
// must then fail instead of falling back to some other file.
TEST_F(SettingsTest, FileNames) {
    EXPECT_EQ(s.file_path(), dir + "/settings.cfg");
    s.path = Settings::TEST_PATH;
    EXPECT_EQ(s.file_path(), dir + "/settings_test.cfg");
    // The platform's user folder when none is given (here the test's, through the environment).
    Settings plain;
    // This store has no dir of its own, so the result shows that the environment variable from
    // SetUp is what decides.
    EXPECT_EQ(plain.file_path(), dir + "/settings.cfg");
    // A name that would leave the folder is refused, and nothing is written.
    for (const char* bad : {"../settings.cfg", "a/b.cfg", "..", ""}) {
        s.path = bad;
        EXPECT_EQ(s.file_path(), "") << bad;
        EXPECT_FALSE(s.save_cfg()) << bad;
    }
}

namespace {

// A desktop window without a window system: its size, density and mode are the test's.
class DesktopBackend final : public Backend {
public:
    const char* name() const override { return "desktop"; }
    bool open(const WindowConfig&) override { return true; }
    void close() override {}
    // Each call moves the clock on by one frame, so time passes without sleeping and is the same
    // on every run.
    double now() override { return t += 1.0 / 60.0; }
    void sleep(double) override {}
    void poll_events(App&) override {}
    bool has_gl() const override { return false; }
    bool has_window() const override { return true; }
    Size2i drawable_size() const override { return size; }
    void present() override {}
    void set_window_mode(WindowMode m) override {
        mode = m;
        // Counts requests and not changes, so a repeated request for the mode already in use is
        // visible to the test.
        ++mode_sets;
    }
    WindowMode window_mode() const override { return mode; }
    float screen_dpi() const override { return dpi; }

    double t = 0.0;
    Size2i size{1920, 1080};
    float dpi = 96.f;
    WindowMode mode = WindowMode::Windowed;
    int mode_sets = 0;
};

// A director that was never started: only what the settings push into it.
struct Director {
    // Starts the app without GL and adds a Game whose start() is not called. The recorder is put
    // in as its sound and the input actions are registered, because applying settings pushes
    // volumes and bindings into both.
    explicit Director(std::unique_ptr<Backend> backend, std::vector<std::string> args = {})
        : app(std::move(backend)) {
        AppConfig cfg;
        // Neither backend used here needs to draw, and the desktop one reports that it has no GL.
        cfg.window.want_gl = false;
        app.start(cfg);
        game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input)));
        // Set before apply() is called, which looks here for --dpi=, --bench and --run=.
        game->args = std::move(args);
        game->sfx = &sfx;
        Controls::register_actions(input);
    }
    // The scene belongs to app, which is declared first and so destroyed last. Without this step
    // the game would still exist after the input and the sound recorder it points to are gone.
    ~Director() { app.scene().root()->remove_child(game); }
    Settings& settings() { return *game->settings; }

    App app;
    Input input;
    // Must stay above sfx: members are built in order of declaration, and the recorder takes this
    // log in its initializer.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    RecordingSfx sfx{log};
    // Not owned here; the scene holds the game, and this pointer is good until the destructor
    // removes it.
    Game* game = nullptr;
};

}  // namespace

// Sets values that differ from what the director holds and checks each place they should reach:
// control style, CPU level, volumes, bindings, canvas, and the two things that must stay alone
// without a display.
TEST_F(SettingsTest, ApplyPushesEverySettingIntoTheDirector) {
    Director d(make_headless_backend());
    Settings& x = d.settings();
    x.dir = dir;
    x.easy = false;
    x.cpu_level = 2;
    x.music = 0.3;
    x.voice = 0.0;
    x.ui_size = 3;
    x.fullscreen = true;
    // Swaps the two keys, so that pressing J gives a different action than before and the new map
    // can be seen at work.
    x.key_map[0] = {{"lp", Key::K}, {"mp", Key::J}};
    x.pad_map[1] = {{"gr", "east"}, {"hp", "lt"}};
    d.game->easy = {true, false};
    // Neither of the values the setting could push, 60 or 0, so a change of the cap would show.
    d.app.max_fps = 30;
    x.apply(*d.game);

    // Only player 1 follows the CONTROLS setting; player 2 keeps what the director gave it.
    EXPECT_EQ(d.game->easy, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(d.game->cpu_level, 2);
    std::vector<Json> volumes;
    for (const Call& c : d.log->of("sfx", "set_volume")) volumes.push_back(c.args);
    // The comparison fixes the order and the number of calls as well. SFX was not touched above
    // and arrives with its default of 0.9.
    EXPECT_EQ(volumes, (std::vector<Json>{{"Music", 0.3}, {"SFX", 0.9}, {"Voice", 0.0}}));
    d.input.feed(InputEvent::key(Key::J, true));
    d.input.feed(InputEvent::pad_axis(1, PadAxis::trigger_left, 1.0));
    // J is now bound to mp for player 1, which reads as 32. On the second pad the left trigger
    // stands for hp, which reads as 64, so an axis pushed fully counts as a button.
    EXPECT_EQ(Controls::bits(d.input, 0), 32);
    EXPECT_EQ(Controls::bits(d.input, 1), 64);
    // Headless: 10 inches, a 1280 x 720 window; LARGEST scales by 1.3.
    EXPECT_EQ(d.app.canvas().logical_size(), Vec2(985, 554));
    // No display: neither the frame-rate cap nor the window mode is touched.
    EXPECT_EQ(d.app.max_fps, 30);
    EXPECT_EQ(d.app.window_mode(), WindowMode::Windowed);

    // A later application copies CONTROLS to player 1 again (after a run-only classic override).
    x.easy = true;
    x.apply(*d.game);
    EXPECT_TRUE(d.game->easy[0]);
}

// Covers what the headless test cannot: the frame-rate cap and the window mode. Bench and driver
// runs set their own pace, so the stored cap must not replace it, though the rest still applies.
TEST_F(SettingsTest, ApplyOnADesktopWindow) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int fps_cap;
        bool fullscreen;
        int max_fps;          // what the app's cap is afterwards (it starts at 30)
        WindowMode mode;
        std::array<float, 2> canvas;
    };
    // With two --dpi= arguments the last one counts, since 782 x 440 is the canvas for 480. One
    // that is no number is passed over and the screen's own 96 is used.
    const std::vector<Case> cases = {
        {"capped, windowed", {}, 60, false, 60, WindowMode::Windowed, {1280, 720}},
        {"display rate, full screen", {}, 0, true, 0, WindowMode::Fullscreen, {1280, 720}},
        {"bench runs keep their cap", {"--bench"}, 60, false, 30, WindowMode::Windowed, {1280, 720}},
        {"driver runs keep their cap", {"--run=test/director"}, 0, false, 30, WindowMode::Windowed, {1280, 720}},
        {"--dpi= sizes the UI", {"--dpi=120", "--dpi=480"}, 60, false, 60, WindowMode::Windowed, {782, 440}},
        {"--dpi= that is no number", {"--dpi=lots"}, 60, false, 60, WindowMode::Windowed, {1280, 720}},
    };
    for (const Case& c : cases) {
        auto backend = std::make_unique<DesktopBackend>();
        // Taken before the backend is moved into the app, which then owns it; the pointer is good
        // for as long as d lives.
        DesktopBackend* window = backend.get();
        Director d(std::move(backend), c.args);
        d.app.max_fps = 30;
        Settings& x = d.settings();
        x.fps_cap = c.fps_cap;
        x.fullscreen = c.fullscreen;
        x.apply(*d.game);
        EXPECT_EQ(d.app.max_fps, c.max_fps) << c.what;
        EXPECT_EQ(window->mode, c.mode) << c.what;
        EXPECT_EQ(d.app.canvas().logical_size(), Vec2(c.canvas[0], c.canvas[1])) << c.what;
        // Applying again changes the window only when the wanted mode differs.
        const int sets = window->mode_sets;
        x.apply(*d.game);
        EXPECT_EQ(window->mode_sets, sets) << c.what;
    }
}

// change() is adjust() plus saving and applying. The file is read back after each single step, so
// a row that changed only memory would be caught at once, before a later row's save could hide it.
TEST_F(SettingsTest, EveryRowChangeIsSavedAtOnce) {
    Director d(make_headless_backend());
    Settings& x = d.settings();
    x.dir = dir;
    for (int row = 0; row < Settings::ROWS; ++row) {
        for (int step : {1, -1, 0}) {
            const bool back = x.change(row, step, *d.game);
            EXPECT_EQ(back, row == Settings::ROW_BACK);
            // A new store each time, because loading keeps current fields where a key is absent
            // and an older one could hide a key that was not written.
            Settings stored;
            stored.dir = dir;
            ASSERT_TRUE(stored.load_cfg().ok()) << row;
            EXPECT_EQ(stored.to_cfg().to_text(), x.to_cfg().to_text()) << "row " << row << " step " << step;
        }
    }
    // The changes reached the director too.
    EXPECT_EQ(d.game->cpu_level, x.cpu_level);
}
