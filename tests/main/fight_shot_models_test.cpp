// The fight shot driver with another packaged tree: the model fixtures, with and without --greybox,
// and a folder that is not there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "main/exe_run.h"
#include "platform/io/image.h"

namespace {

using velmora::test::ExeRun;

ExeRun run(const std::string& args) { return velmora::test::run_velmora("--run=test/fight_shot " + args); }

TEST(FightShotModels, ReadsTheFixtureTreeAndKeepsItsOneLine) {
    const std::string png = ::testing::TempDir() + "velmora_fight_models.png";
    for (const char* extra : {"", " --greybox"}) {
        SCOPED_TRACE(extra);
        const ExeRun r = run(std::string("--frames=3 --size=320x180 --teams=kapi:mei --assets=") +
                             VELMORA_MODEL_FIXTURES + extra + " --out=" + png);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.rfind("FIGHT_SHOT size=320x180 fps=", 0), 0u) << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
        EXPECT_EQ(r.err.find("model_view: "), std::string::npos) << r.err;
        velmora::Image img;
        EXPECT_TRUE(img.load(png));
        std::remove(png.c_str());
    }
    const ExeRun bad = run("--assets=/nonexistent/tree");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_EQ(bad.err, "fight_shot: no asset folder at '/nonexistent/tree'\n");
}

}  // namespace
