// The arena shot driver: one line per picture, and one clear line with a non-zero exit for bad input.
#include <gtest/gtest.h>

#include <filesystem>

#include "main/exe_run.h"
#include "platform/io/image.h"

namespace velmora {
namespace {

bool have_exe() { return std::filesystem::exists(VELMORA_EXE); }

TEST(ArenaShotDriver, SavesThePictureAndSaysOneLine) {
    if (!have_exe()) GTEST_SKIP() << "the game executable is not built";
    const std::string out = (std::filesystem::temp_directory_path() / "velmora_arena_shot_test.png").string();
    std::filesystem::remove(out);
    const auto r = test::run_velmora("--run=test/arena_shot --stage=bamboo --size=160x90 --frames=2 --out='" + out + "'",
                                     "SDL_VIDEODRIVER=offscreen ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("ARENA_SHOT stage=bamboo size=160x90 frames=2 fps=", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    Image img;
    ASSERT_TRUE(img.load(out));
    EXPECT_EQ(img.width(), 160);
    std::filesystem::remove(out);
}

TEST(ArenaShotDriver, BadInputIsOneLineAndANonZeroExit) {
    if (!have_exe()) GTEST_SKIP() << "the game executable is not built";
    // An arena id is looked up among the ten ids; it never names a file.
    const char* bad[] = {"--stage=../../etc/passwd", "--stage=", "--size=12", "--frames=0", "--bogus"};
    for (const char* a : bad) {
        SCOPED_TRACE(a);
        const auto r = test::run_velmora(std::string("--run=test/arena_shot ") + a, "SDL_VIDEODRIVER=offscreen ");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("arena_shot: ", 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace velmora
