// The tutorial played through the director driver: the scripts in tests/data/director_scripts walk,
// jump, crouch and attack through the first steps, run the block and spray drills, and finish it
// into the select screen; the dumps show each check pass at its tick.
#include <gtest/gtest.h>

#include <sstream>

#include "../main/exe_run.h"
#include "director_fixture.h"
#include "platform/io/json.h"

using namespace velmora;

namespace {

struct ScriptRun {
    std::vector<Json> dumps;   // the director's dumps, in order
    std::vector<Json> sounds;  // the sound player's play calls: [name, pitch, dB]
};

ScriptRun run_script(const std::string& name) {
    test::TempUserDir dir;
    const auto r = test::run_velmora("--run=test/director '" + std::string(VELMORA_TEST_DATA) + "/director_scripts/" +
                                     name + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    ScriptRun out;
    std::istringstream lines(r.out);
    std::string l;
    while (std::getline(lines, l)) {
        if (l.empty() || l[0] != '{') continue;
        Json j = Json::parse(l);
        if (!j.contains("service"))
            out.dumps.push_back(j);
        else if (j["service"] == "sfx" && j["op"] == "play")
            out.sounds.push_back(j["args"]);
    }
    return out;
}

// The dumps that hold all the given fields.
std::vector<Json> with(const ScriptRun& r, std::initializer_list<const char*> keys) {
    std::vector<Json> out;
    for (const Json& d : r.dumps) {
        bool all = true;
        for (const char* k : keys) all = all && d.contains(k);
        if (all) out.push_back(d);
    }
    return out;
}

int count_sound(const ScriptRun& r, const char* name, double pitch) {
    int n = 0;
    for (const Json& s : r.sounds)
        if (s[0] == name && s[1] == pitch) ++n;
    return n;
}

}  // namespace

TEST(TutorialScript, WalkJumpCrouchAndTheLightAttackPassTheirSteps) {
    const ScriptRun r = run_script("tutorial_steps.json");
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.dumps[0], Json::parse(R"({"mode":"tutorial","screen":"fight","tut_step":0})"))
        << "TUTORIAL on the title goes straight into the fight";
    const auto ticks = with(r, {"tut_step", "tut_n", "tut_wait"});
    // Step 0: the counter climbs one a tick while walking forward; the twentieth passes the step.
    size_t i = 0;
    while (i < ticks.size() && ticks[i]["tut_n"] == 0) ++i;
    for (int n = 1; n <= 20; ++n, ++i) {
        ASSERT_LT(i, ticks.size());
        EXPECT_EQ(ticks[i]["tut_n"], n);
        EXPECT_EQ(ticks[i]["tut_wait"], n == 20 ? 0.9 : 0.0) << n;
    }
    const auto said = with(r, {"callouts"});
    ASSERT_EQ(said.size(), 1u);
    const Json& nice = said[0]["callouts"][0];
    EXPECT_EQ(nice["text"], "NICE!");
    EXPECT_EQ(nice["key"], "tut");
    EXPECT_EQ(nice["side"], 0);
    EXPECT_EQ(nice["dur"], 0.9);
    // The pause: the step moves on 0.9 s later with a fresh counter, and the jump made during it
    // counts for nothing.
    size_t passed = i - 1, next = passed;
    while (next < ticks.size() && ticks[next]["tut_step"] == 0) ++next;
    ASSERT_LT(next, ticks.size());
    EXPECT_EQ(ticks[next]["tut_n"], 0);
    EXPECT_EQ(ticks[next]["tut_wait"], 0.0);
    EXPECT_EQ(ticks[next + 5]["tut_step"], 1) << "still waiting for a jump";
    EXPECT_EQ(ticks[next + 5]["tut_wait"], 0.0);
    const auto landed = with(r, {"m"});
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0]["m"]["cur"][0]["state"], "idle");
    // Step 1 passes on the later jump; step 2 after fifteen crouching ticks in a row.
    bool jumped = false, crouched = false;
    for (size_t k = next; k < ticks.size(); ++k) {
        if (ticks[k]["tut_step"] == 1 && ticks[k]["tut_wait"] > 0.0) jumped = true;
        if (ticks[k]["tut_step"] == 2 && ticks[k]["tut_wait"] == 0.9) {
            crouched = true;
            EXPECT_EQ(ticks[k]["tut_n"], 15);
            EXPECT_EQ(ticks[k - 1]["tut_n"], 14);
        }
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(crouched);
    // Step 3: the light attack's start passes it.
    EXPECT_EQ(ticks.back()["tut_step"], 3);
    EXPECT_GT(ticks.back()["tut_wait"], 0.0);
    EXPECT_EQ(count_sound(r, "good", 1.2), 4) << "one per pass";
    EXPECT_EQ(count_sound(r, "tick", 1.4), 3) << "one per step begun";
}

TEST(TutorialScript, TheDummyBlocksDrillAndTheSprayDrill) {
    const ScriptRun r = run_script("tutorial_drills.json");
    const auto ds = with(r, {"m", "tut_step", "tut_wait"});
    ASSERT_FALSE(ds.empty());
    bool close = false, spawned = false, passed_spray = false;
    int64_t block_frame = -1;
    for (size_t k = 0; k < ds.size(); ++k) {
        const Json& m = ds[k]["m"];
        const Json& p = m["cur"][0];
        const Json& d = m["cur"][1];
        const double gap = std::abs(p["x"].get<double>() - d["x"].get<double>());
        const int64_t frame = m["frame"];
        if (ds[k]["tut_step"] == 9) {
            // The dummy walks in while more than 1.15 m away and never presses medium from afar.
            if (d["state"] == "walk") { EXPECT_GT(gap, 1.15 - 0.07) << frame; }
            if (d["state"] == "attack") {
                EXPECT_LE(gap, 1.15) << frame;
                // Dumped every other tick: an attack first seen here was pressed on a multiple of 50.
                if (k > 0 && ds[k - 1]["m"]["cur"][1]["state"] != "attack") { EXPECT_LE(frame % 50, 2) << frame; }
                close = true;
            }
            if (block_frame < 0 && ds[k]["tut_wait"] > 0.0) block_frame = frame;
        }
        if (ds[k]["tut_step"] == 10) {
            for (const Json& e : m["ents"]) {
                if (e["t"] == 0 || e["t"] == 1) {
                    // Spawned only on frames that are multiples of 120, 0.6 m in front of the dummy.
                    EXPECT_EQ((frame - e["t"].get<int64_t>()) % 120, 0) << frame;
                    spawned = true;
                }
                EXPECT_LE((e["x"].get<double>() - p["x"].get<double>()) * e["dir"].get<double>(), 0.7 + 0.2);
            }
            if (spawned && ds[k]["tut_wait"] > 0.0) {
                passed_spray = true;
                EXPECT_TRUE(m["ents"].empty()) << "the spray that flew past is gone";
            }
        }
    }
    EXPECT_TRUE(close);
    EXPECT_GT(block_frame, 0) << "blocking the dummy's medium passed the block step";
    EXPECT_TRUE(spawned);
    EXPECT_TRUE(passed_spray);
    // Each drill takes its projectile from its source fighter once; step 11 has begun by the end.
    EXPECT_EQ(ds.back()["tut_proj_moves"], Json::parse(R"({"taisuper":"Grand Ultimate Sphere","zuis1":"Gourd Spray"})"));
}

TEST(TutorialScript, TwoHundredTicksOfReadyOpenTheSelectScreenAndTheQuestionStaysAway) {
    const ScriptRun r = run_script("tutorial_finish.json");
    const auto ds = with(r, {"screen", "mode", "tut_n"});
    ASSERT_GE(ds.size(), 3u);
    EXPECT_EQ(ds[1]["screen"], "fight");
    EXPECT_EQ(ds[1]["tut_n"], 199);
    EXPECT_EQ(ds[2]["screen"], "select");
    EXPECT_EQ(ds[2]["mode"], "cpu");
    EXPECT_EQ(ds[2]["tut_n"], 200);
    EXPECT_TRUE(ds[2]["m"].is_null()) << "the tutorial's match is dropped";
    const auto saved = with(r, {"settings"});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["settings"]["game"]["tutorial_done"], true);
    // Back on the title, VS CPU goes straight to the select screen.
    const auto last = r.dumps.back();
    EXPECT_EQ(last, Json::parse(R"({"menu_i":0,"mode":"cpu","overlay":"","screen":"select"})"));
}
