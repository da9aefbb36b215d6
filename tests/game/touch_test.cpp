// The touch controls on the 1280x720 canvas: where they stand, what finger scripts send as player 1's
// actions, the labels they show, and the layout editor's tools, drag and saving.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "director_fixture.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/recording_canvas.h"
#include "game/hud/touch.h"
#include "platform/input/input.h"
#include "platform/io/config_file.h"

using namespace velmora;

namespace {

using V = std::vector<std::string>;

// Drives a Touch layer by hand against a started game: nothing here adds it to a scene, so it
// advances only when frame() calls process. Its drawing goes to rec, its input effects to sent.
struct TouchRig : ::testing::Test {
    test::DirectorRig rig;
    Game* g = nullptr;
    RecordingCanvas rec{{1280, 720}};
    Touch t;
    V sent;   // "+p1_lp" / "-p1_lp", in order
    int probe = 0;

    void SetUp() override {
        g = &rig.start({"--touch"});
        t.game = g;
        t.set_canvas(&rec);
        // Keeps action events only, so the raw touches a script feeds in do not show up in sent
        // beside what they caused.
        probe = rig.input.add_listener([this](const InputEvent& ev) {
            if (ev.type == InputEventType::action) sent.push_back((ev.pressed ? "+" : "-") + ev.action);
            return false;
        }, 100);
    }
    // The callback captures this fixture, so it must be gone before the members it writes to are
    // destroyed.
    void TearDown() override { rig.input.remove_listener(probe); }
    // Sets the screen to "fight" directly instead of playing through whatever precedes it, then
    // runs a frame so that shown and the recorded labels belong to the new match.
    void fight(std::vector<std::string> t0 = {"kapi"}, std::vector<std::string> t1 = {"bao"}) {
        g->start_match(t0, t1, "cpu");
        g->screen = "fight";
        frame();
    }
    void editor() {
        g->_open_overlay("touch_layout");
        frame();
    }
    // Clears the recording first, so find_text and calls() see one frame's drawing and no label
    // left from an earlier one.
    void frame() {
        rec.clear();
        t.process(1.0 / 60.0);
    }
    Vec2 mid(Rect2 r) const { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void tap(Vec2 q) {
        t.edit_press(q);
        t.edit_release();
    }
    // Finds the tool by its label and taps the middle of its box, so tests do not depend on the
    // order of TOOLS. A label that matches no entry taps nothing.
    void tool(std::string_view name) {
        for (int i = 0; i < int(Touch::TOOLS.size()); ++i)
            if (Touch::TOOLS[size_t(i)] == name) tap(mid(t.tool_rect(i)));
    }
};

}  // namespace

TEST_F(TouchRig, ControlsStandAtTheirDefaultPlacesOnTheCanvas) {
    fight();
    EXPECT_TRUE(t.shown);
    const Vec2 s = t.centre("stick");
    EXPECT_NEAR(s.x, 144.0, 1e-3);
    EXPECT_NEAR(s.y, 547.2, 1e-3);
    EXPECT_NEAR(t.stick_radius(), 93.6, 1e-3);
    EXPECT_NEAR(t.centre("lp").x, 879.392, 1e-3);
    EXPECT_NEAR(t.centre("lp").y, 618.048, 1e-3);
    EXPECT_NEAR(t.centre("wp").x, 1185.248, 1e-3);
    EXPECT_NEAR(t.centre("wp").y, 414.144, 1e-3);
    // The rectangle is held by its corner: the box spans x 604 to 676 and y 154.8 to 205.2, which
    // is why the finger script below can hit it at (640, 180).
    const Rect2 p = t.pause_rect();
    EXPECT_NEAR(p.w, 72.0, 1e-3);
    EXPECT_NEAR(p.h, 50.4, 1e-3);
    EXPECT_NEAR(p.x + p.w / 2, 640.0, 1e-3);
    EXPECT_NEAR(p.y + p.h / 2, 180.0, 1e-3);
}

TEST_F(TouchRig, FingerScriptsSendOnlyChangesOfPlayerOnesActions) {
    // A lift is matched by finger number, so scripts leave its position empty; h uses neither
    // finger nor position.
    struct Op {
        char kind;   // d down, m move, u up, h hide (pause)
        int finger;
        Vec2 at;
    };
    const Vec2 stick{144.f, 547.2f};
    const float r = 93.6f;
    // Three radii measured along the diagonal: 280.8 / sqrt(2) is about 198.6 on each axis, which
    // puts the finger past the canvas's left edge.
    const float diag = 3.f * r / std::sqrt(2.f);
    struct Case {
        const char* what;
        bool edit;
        std::vector<Op> ops;
        V sent;
        // Can name a button as well as the stick: the sliding case ends with "lp".
        const char* stick_finger;   // the binding of finger 0 at the end, "" for none
    };
    // The expected events are compared in exact order. The dead zone move ends 0.2 r and 0.3 r off
    // centre, about 0.36 r away. The pause case must stay last, because the checks after the loop
    // read the state it leaves.
    const std::vector<Case> cases = {
        {"1.5 r from the stick grabs it in play", false, {{'d', 0, {stick.x + 1.5f * r, stick.y}}}, {"+p1_right"}, "stick"},
        {"but picks nothing in the editor", true, {{'d', 0, {stick.x + 1.5f * r, stick.y}}}, {}, ""},
        {"three radii up-left holds left and up; the dead zone lets both go", false,
         {{'d', 0, stick}, {'m', 0, {stick.x - diag, stick.y - diag}}, {'m', 0, {stick.x + 0.2f * r, stick.y + 0.3f * r}}},
         {"+p1_left", "+p1_up", "-p1_left", "-p1_up"}, "stick"},
        {"WPN holds stance and heavy; a second finger on ST adds nothing; lifting WPN lets both go", false,
         {{'d', 0, {1185.248f, 414.144f}}, {'d', 1, {879.392f, 516.096f}}, {'u', 0, {}}, {'u', 1, {}}},
         {"+p1_st", "+p1_hp", "-p1_st", "-p1_hp"}, ""},
        {"a finger sliding off a button keeps it", false, {{'d', 0, {879.392f, 618.048f}}, {'m', 0, {500.f, 300.f}}},
         {"+p1_lp"}, "lp"},
        {"hiding releases everything", false, {{'d', 0, {879.392f, 618.048f}}, {'d', 1, stick}, {'m', 1, {0.f, stick.y}},
                                              {'h', 0, {}}},
         {"+p1_lp", "+p1_left", "-p1_left", "-p1_lp"}, ""},
        {"the pause box sends the pause key and binds nothing", false, {{'d', 0, {640.f, 180.f}}},
         {"+ui_cancel", "-ui_cancel"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may end with a finger still down, the fight paused or the editor open, so all
        // three are undone before the next match starts.
        t._release_all();
        g->paused = false;
        g->overlay.clear();
        fight();
        if (c.edit) editor();
        // Emptied only after the set-up, since releasing the previous case's fingers can itself
        // send actions.
        sent.clear();
        for (const Op& op : c.ops) {
            if (op.kind == 'h') {
                g->paused = true;
                frame();
            } else if (op.kind == 'd' || op.kind == 'u') {
                // Goes in through the input system rather than finger_down, so the route from
                // event to layer is tested too.
                rig.input.feed(InputEvent::touch(op.finger, op.kind == 'd', op.at.x, op.at.y));
            } else {
                rig.input.feed(InputEvent::touch_drag(op.finger, op.at.x, op.at.y));
            }
        }
        EXPECT_EQ(sent, c.sent);
        auto f = t.fingers.find(0);
        EXPECT_EQ(f == t.fingers.end() ? std::string() : f->second, c.stick_finger);
        if (c.edit) { EXPECT_EQ(t.pick, ""); }
    }
    // The pause box paused the fight, and the layer hid with it.
    EXPECT_TRUE(g->paused);
    // The layer notices the pause in process, so shown is checked only after another frame.
    frame();
    EXPECT_FALSE(t.shown);
}

TEST_F(TouchRig, WeaponButtonLightsStanceAndHeavyAndTagReadsSoulAlone) {
    fight();
    t.finger_down(0, t.centre("wp"));
    EXPECT_TRUE(t.pressed("st"));
    EXPECT_TRUE(t.pressed("hp"));
    EXPECT_TRUE(t.pressed("wp"));
    EXPECT_FALSE(t.pressed("lp"));
    frame();
    // One against one in play, the team buttons stay hidden; in the editor TAG shows as SOUL.
    EXPECT_EQ(rec.find_text("TAG"), nullptr);
    EXPECT_EQ(rec.find_text("AS"), nullptr);
    EXPECT_FALSE(t.button_shown("tag"));
    editor();
    EXPECT_NE(rec.find_text("SOUL"), nullptr);
    EXPECT_EQ(rec.find_text("TAG"), nullptr);
    // The editor has to close first, or its labels would be drawn in place of those used in play.
    g->overlay.clear();
    fight({"kapi", "lin"}, {"bao", "mei"});
    EXPECT_NE(rec.find_text("TAG"), nullptr);
    EXPECT_NE(rec.find_text("AS"), nullptr);
    EXPECT_EQ(rec.find_text("SOUL"), nullptr);
}

TEST_F(TouchRig, EditorToolsResizeFadeResetAndSave) {
    editor();
    ASSERT_TRUE(t.shown) << "the editor shows without a fight";
    std::vector<double> fades;
    for (int i = 0; i < 3; ++i) {
        // Three taps go round the whole cycle, 0.6 to 0.85 to 0.35 and back, so the status line
        // below can expect 60%.
        tool("OPACITY");
        fades.push_back(g->settings->touch_alpha);
    }
    EXPECT_EQ(fades, (std::vector<double>{0.85, 0.35, 0.6}));
    tool("BIGGER");   // nothing picked: nothing changes
    EXPECT_TRUE(g->settings->touch_scale.empty());
    tap(t.centre("lp"));
    EXPECT_EQ(t.pick, "lp");
    // Ten taps are enough to run into the ceiling of 2.2, shown as 220%.
    for (int i = 0; i < 10; ++i) tool("BIGGER");
    frame();
    EXPECT_NE(rec.find_text("selected: lp \u00B7 size 220% \u00B7 all 100% \u00B7 opacity 60%"), nullptr);
    // Changes the factor shared by all controls, from 1.0 to 0.9, whatever is picked.
    tool("ALL \u2212");
    EXPECT_DOUBLE_EQ(g->settings->touch_size, 0.9);

    // A drag keeps the grab offset and stays inside the clamps, stored as fractions of the canvas.
    const Vec2 c = t.centre("mp");
    t.edit_press({c.x + 10.f, c.y});
    // Grabbed 10 right of its centre, the button would go to (-510, 40); the clamps stop it at
    // (20, 150).
    t.edit_move({-500.f, 40.f});
    t.edit_release();
    // Asserted before the lookups, because indexing the map would insert a missing entry.
    ASSERT_TRUE(g->settings->touch_layout.count("mp"));
    EXPECT_NEAR(g->settings->touch_layout["mp"][0], 20.0 / 1280.0, 1e-9);
    EXPECT_NEAR(g->settings->touch_layout["mp"][1], 150.0 / 720.0, 1e-9);
    EXPECT_EQ(t.pick, "mp");

    tool("RESET");
    tool("DONE");
    EXPECT_EQ(g->overlay, "settings");
    EXPECT_EQ(g->overlay_i, Settings::ROW_TOUCH);
    ConfigFile saved;
    // Reads the file back from disk, so it proves the reset values were written and not just held
    // in memory.
    ASSERT_TRUE(saved.load(rig.dir.file(g->settings->path)).ok());
    EXPECT_EQ(saved.get_value("touch", "layout"), Json::object());
    EXPECT_EQ(saved.get_value("touch", "scale"), Json::object());
    EXPECT_EQ(saved.get_value("touch", "size"), 1.0);
    EXPECT_EQ(saved.get_value("touch", "alpha"), 0.6);
}

// Writes the bad values straight into the settings, past any check made on loading, so the
// controls themselves must cope with them.
TEST_F(TouchRig, StoredFactorsOutOfRangeOrNotNumbersNeverReachTheControls) {
    g->settings->touch_scale["lp"] = 50.0;
    g->settings->touch_scale["mp"] = std::nan("");
    g->settings->touch_size = std::numeric_limits<double>::infinity();
    g->settings->touch_layout["hp"] = {std::nan(""), 0.5};
    g->settings->touch_layout["sp"] = {1.5, -0.2};   // off the canvas: used as stored
    fight();
    // The factor 50 is held to 2.2 and the infinite overall size counts as 1, giving 86.4 * 2.2 =
    // 190.08. The NaN factor of mp also counts as 1.
    EXPECT_NEAR(t.button_size("lp"), 0.12 * 720 * 2.2, 1e-3);
    EXPECT_NEAR(t.button_size("mp"), 0.12 * 720, 1e-3);
    // One bad coordinate discards the whole position, even though the other, 0.5, is usable.
    EXPECT_EQ(t.centre("hp"), t.default_centre("hp"));
    EXPECT_NEAR(t.centre("sp").x, 1920.0, 1e-3);
    EXPECT_NEAR(t.centre("sp").y, -144.0, 1e-3);
    for (const auto& call : rec.calls()) {
        ASSERT_TRUE(std::isfinite(call.r.x) && std::isfinite(call.r.y) && std::isfinite(call.r.w) &&
                    std::isfinite(call.r.h));
    }
}

TEST(TouchSettings, LoadingKeepsPositionsAndDropsWhatIsNoNumber) {
    test::TempUserDir dir;
    {
        // The inner scope closes the stream, so the text is on disk before load_cfg reads it.
        std::ofstream f(dir.file("settings.cfg"));
        f << "[touch]\nlayout = {\"lp\": [1.4, 0.5], \"mp\": [null, 0.5]}\nscale = {\"lp\": 50, \"mp\": 0.1, \"hp\": null}\n"
             "size = 1.5\n";
    }
    Settings s;
    ASSERT_TRUE(s.load_cfg().ok());
    // The null in mp drops that whole entry, while lp stays at 1.4 although that lies off the
    // canvas.
    EXPECT_EQ(s.touch_layout.size(), 1u);
    EXPECT_EQ(s.touch_layout["lp"][0], 1.4);
    // Factors are clamped on loading, 50 to 2.2 and 0.1 to 0.5; the null one for hp is left out
    // rather than set to 1.
    EXPECT_EQ(s.touch_scale, (std::map<std::string, double>{{"lp", 2.2}, {"mp", 0.5}}));
    EXPECT_EQ(s.touch_size, 1.5);
}
