// The test/render driver: its output line, the PNG it saves, and its refusals of bad options.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "main/exe_run.h"
#include "platform/io/image.h"

namespace {

using DriverRun = velmora::test::ExeRun;

// Standard error folded into out: the driver's own lines and the platform's warnings alike.
DriverRun run(const std::string& args, const std::string& prefix = "SDL_VIDEODRIVER=offscreen ") {
    DriverRun r = velmora::test::run_velmora(args, prefix);
    r.out += r.err;
    return r;
}

TEST(RenderDriver, RendersFramesAndSavesThePicture) {
    std::string png = ::testing::TempDir() + "velmora_render_driver.png";
    DriverRun r = run("--run=test/render --frames=3 --size=320x180 --out=" + png);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("RENDER frames=3 size=320x180 fps="), std::string::npos) << r.out;
    velmora::Image img;
    ASSERT_TRUE(img.load(png));
    EXPECT_EQ(img.width(), 320);
    EXPECT_EQ(img.height(), 180);
    std::remove(png.c_str());
}

TEST(RenderDriver, RefusesBadOptionsWithOneLine) {
    for (const char* bad : {"--frames=0", "--frames=abc", "--size=12", "--size=0x10", "--size=100000x2"}) {
        DriverRun r = run(std::string("--run=test/render ") + bad);
        EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
        EXPECT_NE(r.out.find("render: bad"), std::string::npos) << r.out;
    }
    // A misspelt option is refused rather than silently drawing the defaults.
    DriverRun u = run("--run=test/render --frame=3");
    EXPECT_EQ(u.status, 2) << u.out;
    EXPECT_NE(u.out.find("render: unknown option '--frame=3'"), std::string::npos) << u.out;
    DriverRun r = run("--run=test/render --frames=1 --size=64x64 --out=/nonexistent/dir/x.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("render: cannot write /nonexistent/dir/x.png"), std::string::npos) << r.out;
}

// The one smoke test of the real window path: an X server of its own (Xvfb), SDL's x11 driver.
TEST(RenderDriver, DrawsInARealWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
    DriverRun r = run("--run=test/render --frames=3 --size=320x180", "xvfb-run -a -s '-screen 0 640x480x24' env SDL_VIDEODRIVER=x11 ");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("no window"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("RENDER frames=3 size=320x180"), std::string::npos) << r.out;
}

}  // namespace
