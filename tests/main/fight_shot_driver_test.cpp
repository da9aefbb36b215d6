// The test/fight_shot driver: its one output line, the PNG it saves, and its refusals of bad options.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main/exe_run.h"
#include "platform/io/image.h"

namespace {

using velmora::test::ExeRun;

// Each test runs the driver as its own process through run(), which puts the --run argument before
// the options, and reads the exit status and both streams. A good run exits 0 and starts its
// output with the FIGHT_SHOT line. Refused options exit 2 with nothing on standard output, and a
// picture that cannot be written exits 1.
ExeRun run(const std::string& args) { return velmora::test::run_velmora("--run=test/fight_shot " + args); }

TEST(FightShotDriver, RendersTheFightAndSavesThePicture) {
    const std::string png = ::testing::TempDir() + "velmora_fight_shot.png";
    const ExeRun r = run("--frames=4 --size=320x180 --teams=kapi,lin:bao,mei --stage=bamboo --out=" + png);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Exactly one line on standard output.
    ASSERT_EQ(r.out.rfind("FIGHT_SHOT size=320x180 fps=", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    // Loading the file back proves that it is a readable picture of the requested size, not just
    // that something was written.
    velmora::Image img;
    ASSERT_TRUE(img.load(png));
    EXPECT_EQ(img.width(), 320);
    EXPECT_EQ(img.height(), 180);
    std::remove(png.c_str());
}

// The whole fight as the player sees it: the frame profiler's report names the HUD's and the effects
// layer's keys, which the 3D-only run never reaches.
TEST(FightShotDriver, FullFightRunsTheHudAndEffectsLayers) {
    const ExeRun r = run("--frames=6 --size=320x180 --full --quality=2 --prof");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const size_t nl = r.out.find('\n');
    ASSERT_NE(nl, std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind("FIGHT_SHOT size=320x180 fps=", 0), 0u) << r.out;
    const std::string prof = r.out.substr(nl + 1);
    // The report covers one frame fewer than --frames asks for: 6 gives 5.
    EXPECT_EQ(prof.rfind("PROF ms/frame over 5 frames: ", 0), 0u) << prof;
    for (const char* key : {"hud.draw", "hud.process", "vfx.process", "stage.process", "game.process(total)"})
        EXPECT_NE(prof.find(key), std::string::npos) << key << " in " << prof;

    // The same report without --full must lack the HUD's key, which shows that its presence above
    // comes from the full fight.
    const ExeRun bare = run("--frames=3 --size=64x64 --prof");
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out.find("hud.draw"), std::string::npos) << bare.out;
}

TEST(FightShotDriver, RefusesBadOptionsWithOneLine) {
    struct Case {
        std::string args;
        std::string line;
    };
    // The sizes fail in three ways: no second number, too small, too large. The team limit here is
    // 3, so it takes four names to break it. The expected texts are prefixes, so a message may go
    // on after them.
    const std::vector<Case> cases = {
        {"--frames=0", "fight_shot: bad frame count '0'"},
        {"--frames=abc", "fight_shot: bad frame count 'abc'"},
        {"--size=12", "fight_shot: bad size '12'"},
        {"--size=8x8", "fight_shot: bad size '8x8'"},
        {"--size=100000x20", "fight_shot: bad size '100000x20'"},
        {"--teams=kapi", "fight_shot: bad --teams value 'kapi'"},
        {"--teams=kapi:nobody", "fight_shot: unknown fighter id 'nobody'"},
        {"--teams=kapi,lin,wu,mei:bao", "fight_shot: side 0 names 4 fighters; a team holds at most 3"},
        {"--stage=../etc", "fight_shot: unknown arena id '../etc'"},
        {"--frame=3", "fight_shot: unknown option '--frame=3'"},
        {"--quality=4", "fight_shot: bad quality level '4' (want 0 to 3)"},
        {"--quality=high", "fight_shot: bad quality level 'high' (want 0 to 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ExeRun r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
        // The first newline must be the last character. On empty text both sides would wrap to the
        // same value and pass, but the prefix check before it already fails there.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // These options are all valid, so the run gets as far as saving and fails there, with status 1
    // instead of 2.
    const ExeRun w = run("--frames=1 --size=64x64 --out=/nonexistent/dir/x.png");
    EXPECT_EQ(w.status, 1);
    EXPECT_NE(w.err.find("fight_shot: cannot write /nonexistent/dir/x.png"), std::string::npos) << w.err;
}

}  // namespace
