// The director driver's script: every malformed script is refused with one line naming the fault,
// and the example scripts run through the real executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "director_fixture.h"
#include "game/director/director_script.h"

using namespace velmora;

namespace {

// One finished run of the driver. rc stays -1 when the process could not be started or did not
// exit normally, so a check for 0 or 2 fails in both cases.
struct ExeRun {
    int rc = -1;
    std::vector<std::string> out;   // standard output, line by line
    std::string err;
};

// Runs the executable through the shell and blocks until it ends. The shell splits args on spaces,
// so a script path in it must not contain any.
ExeRun run_exe(const std::string& args) {
    // Sets the user folder variable in this process, which the child inherits through popen. It
    // has to outlive pclose, because its destructor deletes the folder and the stderr file in it.
    velmora::test::TempUserDir dir;   // the driver's run never meets the player's folder
    const std::string errf = dir.file("stderr.txt");
    // popen hands back standard output only, so standard error goes to a file and the two streams
    // can be checked apart.
    const std::string cmd = std::string(VELMORA_EXE) + " " + args + " 2>" + errf;
    ExeRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[8192];
    std::string line;
    // fgets returns at most 8191 characters at a time, so a longer dump line arrives in pieces.
    // They gather in line until one ends in a newline, which is dropped before the line is stored.
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.out.push_back(line);
            line.clear();
        }
    }
    // pclose waits for the child to end, so the stderr file is complete before it is read below.
    const int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errf);
    // With a NUL as the delimiter, getline takes the whole file, newlines included, so a caller
    // can count the lines of the message.
    std::getline(e, r.err, '\0');
    return r;
}

}  // namespace

TEST(DirectorScript, MalformedScriptsAreRefusedWithTheirReason) {
    struct Case {
        const char* json;
        // A fragment that must occur in the error, not the full message.
        const char* says;
    };
    const std::vector<Case> cases = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"frames": -1})", "frames"},
        {R"({"frames": 1.5})", "frames"},
        {R"({"frames": 99999999})", "frames"},
        {R"({"args": "--trailer"})", "args"},
        {R"({"args": [1]})", "args"},
        {R"({"frame_dt": 0})", "frame_dt"},
        {R"({"bogus": 1})", "unknown key"},
        {R"({"settings": {"game": 3}})", "settings"},
        {R"({"script": {}})", "script"},
        {R"({"script": [{"at": -2, "dump": true}]})", "at"},
        {R"({"script": [{"at": 0}]})", "no op"},
        {R"({"script": [{"jump": 1}]})", "unknown op"},
        {R"({"script": [{"dump": ["screen"], "key": "a"}]})", "two ops"},
        {R"({"script": [{"dump": ["no_such_field"]}]})", "unknown field"},
        {R"({"script": [{"key": "notakey"}]})", "unknown key"},
        {R"({"script": [{"key": 9999}]})", "unknown key"},
        {R"({"script": [{"pad_button": "turbo"}]})", "pad button"},
        {R"({"script": [{"pad_axis": "left_x"}]})", "value"},
        {R"({"script": [{"pad_button": "start", "device": -1}]})", "device"},
        {R"({"script": [{"key": "a", "pressed": "yes"}]})", "pressed"},
        {R"({"script": [{"start_match": {"t0": ["kapi"], "t1": ["../x"], "mode": "cpu"}}]})", "known fighter"},
        {R"({"script": [{"start_match": {"t0": ["kapi"], "t1": [], "mode": "cpu"}}]})", "known fighter"},
        {R"({"script": [{"start_match": {"t0": ["kapi"], "t1": ["bao"], "mode": "arcade"}}]})", "mode"},
        {R"({"script": [{"set": {"screen": "limbo"}}]})", "screen"},
        {R"({"script": [{"set": {"m": null}}]})", "only screen, paused and tut_step"},
        {R"({"script": [{"set": {"tut_step": 14}}]})", "tut_step"},
        {R"({"script": [{"hp": [2, 0]}]})", "hp wants"},
        {R"({"script": [{"hp": [0, -1]}]})", "hp wants"},
        {R"({"script": [{"timer": -1}]})", "timer wants"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        DirectorScript s;
        std::string err;
        // Each text here has to be valid JSON, since parse comes before load. Broken syntax is
        // covered by the driver test with bad.json.
        EXPECT_FALSE(s.load(Json::parse(c.json), &err));
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(DirectorScript, ExampleWatchScriptRunsThroughTheDriver) {
    const ExeRun r = run_exe("--run=test/director " + std::string(VELMORA_TEST_DATA) + "/director_scripts/watch.json");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::vector<Json> dumps, calls;
    std::vector<std::string> tagged;
    // Sorts the output into three kinds: tagged SHADERS lines, logged calls, which carry a service
    // key, and state dumps, which are everything else.
    for (const auto& l : r.out) {
        if (l.rfind("SHADERS ", 0) == 0) {
            tagged.push_back(l);
            continue;
        }
        // With exceptions off, a bad line gives a discarded value instead of a throw, so the
        // assertion below can show the line itself.
        Json j = Json::parse(l, nullptr, false);
        ASSERT_TRUE(j.is_object()) << l;
        (j.contains("service") ? calls : dumps).push_back(j);
    }
    EXPECT_EQ(tagged, (std::vector<std::string>{"SHADERS warmed 5 materials ()"}));
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0], Json::parse(R"({"mode":"cpu","screen":"title","stage":"bamboo","stage_id":""})"));
    EXPECT_EQ(dumps[1]["m"]["frame"], 6) << "paused at tick 6";
    EXPECT_EQ(dumps[1]["paused"], true);
    // The same frame as in the dump before: the match has not stepped between the two.
    EXPECT_EQ(dumps[2]["m"]["frame"], 6);
    EXPECT_EQ(dumps[2]["screen"], "fight");
    // Keys of every line come sorted, and the layers were made in start-up order.
    for (const auto& l : r.out) {
        if (l[0] == '{') {
            // The round trip compares text, so spacing and number format must match the library's
            // compact output as well as the key order.
            EXPECT_EQ(Json::parse(l).dump(), l);
        }
    }
    std::vector<std::string> made;
    for (const auto& c : calls)
        if (c["service"] == "game" && c["op"] == "new") made.push_back(c["args"][0]);
    EXPECT_EQ(made, (std::vector<std::string>{"shader_keep", "quality", "stage", "camera", "sfx", "vfx", "hud", "touch"}));
}

TEST(DirectorScript, DriverRefusesBadInputWithOneLineAndExitTwo) {
    velmora::test::TempUserDir dir;
    const std::string bad_json = dir.file("bad.json");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // driver runs.
    std::ofstream(bad_json) << "{\"frames\": ";
    const std::string bad_step = dir.file("step.json");
    std::ofstream(bad_step) << R"({"script": [{"start_match": {"t0": ["kapi"], "t1": ["x"], "mode": "cpu"}}]})";
    // Four faults: no script path, a file that does not exist, JSON cut off midway, and valid JSON
    // with an unknown fighter.
    for (const std::string& args : {std::string("--run=test/director"), "--run=test/director " + dir.file("missing.json"),
                                     "--run=test/director " + bad_json, "--run=test/director " + bad_step}) {
        SCOPED_TRACE(args);
        const ExeRun r = run_exe(args);
        EXPECT_EQ(r.rc, 2);
        // Even the script with the bad step prints nothing, so it is refused before any output is
        // made.
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("director: ", 0), 0u) << r.err;
    }
}

TEST(DirectorScript, StoredSettingsAndStartupDumpStayInTheRunsOwnFolder) {
    const ExeRun r = run_exe("--run=test/director " + std::string(VELMORA_TEST_DATA) + "/director_scripts/startup.json");
    ASSERT_EQ(r.rc, 0) << r.err;
    Json first;
    // Call log lines may come before the dump, so the first line with a screen key is taken. If
    // there is none, first stays null and the comparisons below fail.
    for (const auto& l : r.out)
        if (l.find("\"screen\"") != std::string::npos) {
            first = Json::parse(l);
            break;
        }
    EXPECT_EQ(first["mode"], "cpu");
    EXPECT_EQ(first["screen"], "title");
    EXPECT_EQ(first["stage"], "courtyard");
    EXPECT_EQ(first["touch_on"], false);
    // A bare file name, without the randomly named temporary folder, so the dump can be matched
    // exactly.
    EXPECT_EQ(first["settings"]["path"], "settings.cfg");
    EXPECT_EQ(first["settings"]["game"]["cpu_level"], 0);
    EXPECT_EQ(first["settings"]["audio"]["music"], 0.7);

    // A settings section in the script is what the run loads.
    velmora::test::TempUserDir dir;
    // The script lies in this folder, while run_exe gives the child another one, so the settings
    // can reach the run only through the script.
    const std::string f = dir.file("classic.json");
    std::ofstream(f) << R"({"settings": {"game": {"easy": false, "cpu_level": 2}}, "script": [{"dump": ["easy", "cpu_level"]}]})";
    const ExeRun c = run_exe("--run=test/director " + f);
    ASSERT_EQ(c.rc, 0) << c.err;
    // The single false given for easy comes back as the first of two values; the second is true.
    EXPECT_EQ(c.out.back(), R"({"cpu_level":2,"easy":[false,true]})");
}
