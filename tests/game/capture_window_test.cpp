// The capture runs in a real window under Xvfb: the select run saves its four cards and quits, the
// fight run plays the watch match and saves the shots its screens reach; without a display both say
// so in one line and stop at once. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <set>

#include "platform/io/image.h"
#include "xvfb_fixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

struct CaptureRun {
    int rc = -1;
    double seconds = 0.0;
    std::string out;
};

// Runs a capture with the packaged tree seen through a folder of the test's own, so the pictures land
// in that folder's shots/ and not in the source tree.
CaptureRun capture(const TempUserDir& dir, const Xvfb* xvfb, const std::string& arg, double limit) {
    const std::string tree = dir.file("tree");
    std::filesystem::create_directories(tree);
    std::error_code ec;
    std::filesystem::create_directory_symlink(std::string(VELMORA_SOURCE_DIR) + "/assets", tree + "/assets", ec);
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "VELMORA_USER_DIR=" + dir.path,
                                    "VELMORA_ASSET_DIR=" + tree + "/assets", "PATH=/usr/bin:/bin"};
    if (xvfb) env.push_back("DISPLAY=" + xvfb->display);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = spawn({VELMORA_EXE, arg, "--quality=1"}, env,  // single-sampled: the flow is tested
                           dir.file("out.txt"));
    CaptureRun r;
    if (pid <= 0) return r;
    r.rc = wait_for(pid, limit);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.out = read_all(dir.file("out.txt"));
    return r;
}

// A saved picture: the window's size, and more than a flat fill.
void expect_picture(const std::string& path) {
    Image img;
    ASSERT_TRUE(img.load(path)) << path;
    EXPECT_EQ(img.width(), 1280) << path;
    EXPECT_EQ(img.height(), 720) << path;
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < img.height(); y += 16)
        for (int x = 0; x < img.width(); x += 16) {
            const Color c = img.get_pixel(x, y);
            colours.insert({int(c.r * 255), int(c.g * 255), int(c.b * 255)});
        }
    EXPECT_GT(colours.size(), 20u) << path;
}

}  // namespace

TEST(CaptureWindow, SelectRunSavesFourCardsAndQuits) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempUserDir dir;
    Xvfb xvfb(dir);
    ASSERT_TRUE(xvfb.ok());
    const CaptureRun r = capture(dir, &xvfb, "--shots-select", 90.0);
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_GT(r.seconds, 10.0) << "four visits of 2.6 s";
    const std::string shots = dir.file("tree/shots");
    for (const char* id : {"kapi", "bao", "yong", "ying"}) expect_picture(shots + "/select_" + id + ".png");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), {}), 4);
}

TEST(CaptureWindow, FightRunSavesTheShotsItsScreensReachAndQuits) {
    if (!on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempUserDir dir;
    Xvfb xvfb(dir);
    ASSERT_TRUE(xvfb.ok());
    const CaptureRun r = capture(dir, &xvfb, "--shots", 400.0);
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string shots = dir.file("tree/shots");
    // The fight at frames 420 and 2400, the intro's two shots on its clock and the winner's shot.
    for (const char* k : {"a", "b", "intro", "intro2", "victory"}) expect_picture(shots + "/fight_" + k + ".png");
}

TEST(CaptureWindow, WithoutADisplayBothRunsSaySoAndStopAtOnce) {
    for (const char* arg : {"--shots", "--shots-select"}) {
        SCOPED_TRACE(arg);
        TempUserDir dir;
        const CaptureRun r = capture(dir, nullptr, arg, 20.0);
        EXPECT_GT(r.rc, 0);
        EXPECT_LT(r.seconds, 10.0);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("tree/shots")));
    }
}
