// A new player's way through the menus as a director script, run by the real executable: the title,
// the tutorial question, the select screen, a VS CPU fight (intro shots skipped), the pause menu and
// back to the title.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "director_fixture.h"

using namespace velmora;

TEST(MenuScript, TitleToAVsCpuFightAndBackByKeys) {
    velmora::test::TempUserDir dir;
    const std::string cmd = std::string(VELMORA_EXE) + " --run=test/director " + VELMORA_TEST_DATA +
                            "/director_scripts/menu_vs_cpu.json 2>" + dir.file("err.txt");
    std::vector<Json> dumps;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[16384];
    while (fgets(buf, sizeof buf, p)) {
        Json j = Json::parse(buf, nullptr, false);
        if (j.is_object() && !j.contains("service")) dumps.push_back(j);
    }
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(dumps.size(), 8u);
    EXPECT_EQ(dumps[0]["screen"], "title");
    EXPECT_EQ(dumps[1]["overlay"], "tut_ask") << "a first fight asks about the tutorial";
    EXPECT_EQ(dumps[2]["screen"], "select");
    EXPECT_EQ(dumps[2]["mode"], "cpu");
    EXPECT_EQ(dumps[2]["show_fid"], "kapi") << "the showcase stands for the card under the cursor";
    EXPECT_EQ(dumps[3]["screen"], "intro");
    EXPECT_EQ(dumps[3]["m"]["teams"][0], Json::array({"kapi"}));
    EXPECT_NE(dumps[3]["m"]["teams"][1][0], "kapi");
    EXPECT_TRUE(dumps[3]["bots"][0].is_null()) << "player 1 plays side 0";
    EXPECT_EQ(dumps[4]["cine_side"], 1) << "Enter skipped side 0's shot";
    EXPECT_EQ(dumps[5]["screen"], "fight");
    EXPECT_EQ(dumps[6]["paused"], true);
    EXPECT_GT(dumps[6]["m"]["frame"].get<int>(), 0);
    EXPECT_EQ(dumps[7]["screen"], "title");
    EXPECT_TRUE(dumps[7]["m"].is_null());
    EXPECT_EQ(dumps[7]["show_fid"], "");
}
