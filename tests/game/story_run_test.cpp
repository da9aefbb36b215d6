// A whole story run through the director driver: the opening pages turned and skipped, the heading of
// each fight, fights 2 and 3 with no pages, RETRY against the same foes, the pages before the shade,
// Zhan and the last fight with their art, and the ending (with Heng's scroll page only when the
// scroll was not unlocked before).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "director_fixture.h"
#include "platform/io/json.h"

using namespace velmora;

namespace {

// The dumps a driver run printed, in order (the call-log lines left out).
std::vector<Json> dumps_of(const std::string& script_path, std::string* err) {
    velmora::test::TempUserDir dir;
    const std::string cmd = std::string(VELMORA_EXE) + " --run=test/director " + script_path + " 2>" + dir.file("err");
    std::vector<Json> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int rc = pclose(p);
    std::ifstream ef(dir.file("err"));
    std::stringstream es;
    es << ef.rdbuf();
    *err = "rc " + std::to_string(rc) + ": " + es.str();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Json j = Json::parse(line, nullptr, false);
        if (j.is_object() && !j.contains("service")) out.push_back(j);
    }
    return out;
}

std::vector<std::string> speakers(const Json& d) {
    std::vector<std::string> s;
    for (const auto& p : d["story_pages"]) s.push_back(p[0].get<std::string>());
    return s;
}

const std::string SCRIPT = std::string(VELMORA_TEST_DATA) + "/director_scripts/story_run.json";

}  // namespace

TEST(StoryRun, FromTheOpeningPagesToTheEnding) {
    std::string err;
    const std::vector<Json> d = dumps_of(SCRIPT, &err);
    ASSERT_EQ(d.size(), 21u) << err;
    EXPECT_EQ(d[0]["screen"], "title");
    EXPECT_EQ(d[1]["screen"], "select");
    EXPECT_EQ(d[1]["mode"], "story");
    // The opening: Heng's pages over their pictures, then the first fight.
    EXPECT_EQ(d[2]["screen"], "story");
    EXPECT_EQ(d[2]["story_title"], "THE LEGENDS TOURNAMENT");
    EXPECT_EQ(speakers(d[2]), std::vector<std::string>(d[2]["story_pages"].size(), "heng"));
    EXPECT_EQ(d[2]["story_art"][0], "intro_1");
    EXPECT_EQ(d[2]["story_after"], "fight");
    EXPECT_EQ(d[3]["story_page"], 1);   // ok turned one page
    EXPECT_EQ(d[4]["screen"], "intro"); // back skipped the rest
    EXPECT_EQ(d[4]["mode"], "story");
    EXPECT_EQ(d[4]["last_teams"][0], Json::array({"kapi"}));

    // Fights 2 and 3: nothing to read, straight into the fight.
    for (int i : {5, 7}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d[i]["screen"], "intro");
        EXPECT_TRUE(d[i]["story_pages"].empty());
        EXPECT_EQ(d[i]["story_title"], "FIGHT " + std::to_string(i == 5 ? 2 : 3) + " / 7");
        EXPECT_NE(d[i]["last_teams"][1], d[i - 1]["last_teams"][1]);
    }
    // Fight 4, the rival: pages, then lost and retried against the same foes, no pages.
    EXPECT_EQ(d[9]["screen"], "story");
    EXPECT_EQ(d[9]["story_title"], "FIGHT 4 / 7");
    EXPECT_FALSE(d[9]["story_pages"].empty());
    EXPECT_TRUE(d[9]["story_art"].empty());
    EXPECT_EQ(d[10]["screen"], "intro");
    EXPECT_EQ(d[11]["screen"], "intro");
    EXPECT_EQ(d[11]["last_teams"], d[10]["last_teams"]) << "RETRY changed the foes";
    EXPECT_EQ(d[11]["story_title"], "FIGHT 4 / 7");
    // Fight 5: the reveal opens the pages; fight 6 (Zhan) and 7 carry his pictures, 7 the shackles page.
    EXPECT_EQ(d[12]["story_title"], "FIGHT 5 / 7");
    EXPECT_EQ(d[12]["story_pages"][0][0], "");
    EXPECT_TRUE(d[12]["story_art"].empty());
    EXPECT_EQ(d[14]["story_title"], "FIGHT 6 / 7");
    ASSERT_FALSE(d[14]["story_art"].empty());
    EXPECT_EQ(d[14]["story_art"].size(), d[14]["story_pages"].size());
    for (const auto& a : d[14]["story_art"]) EXPECT_EQ(a, "zhan_1");
    EXPECT_EQ(d[16]["story_title"], "FIGHT 7 / 7");
    EXPECT_EQ(d[16]["story_pages"][0][0], "");
    EXPECT_NE(d[16]["story_pages"][0][1].get<std::string>().find("shackles"), std::string::npos);
    for (const auto& a : d[16]["story_art"]) EXPECT_EQ(a, "zhan_2");
    EXPECT_EQ(d[17]["screen"], "intro");

    // The clear: Zhan's line, the ending, Heng's scroll page; then the title, the run gone.
    const Json& end = d[18];
    EXPECT_EQ(end["screen"], "story");
    EXPECT_EQ(end["story_title"], "ENDING \u00B7 KAPI");
    EXPECT_EQ(end["story_after"], "title");
    EXPECT_EQ(end["scroll_new"], Json::array({"kapi"}));
    const auto who = speakers(end);
    ASSERT_GE(who.size(), 3u);
    EXPECT_EQ(who.front(), "zhan");
    EXPECT_EQ(who.back(), "heng");
    for (size_t i = 1; i + 1 < who.size(); ++i) EXPECT_EQ(who[i], "");
    EXPECT_EQ(end["story_art"][0], "zhan_2");
    for (size_t i = 1; i < who.size(); ++i) EXPECT_EQ(end["story_art"][i], "end_kapi");
    EXPECT_EQ(d[19]["story_page"], 1);
    EXPECT_EQ(d[20]["screen"], "title");
    EXPECT_EQ(d[20]["mode"], "cpu");
    EXPECT_TRUE(d[20]["story"].is_null());
}

TEST(StoryRun, AScrollAlreadyUnlockedAddsNoScrollPage) {
    velmora::test::TempUserDir dir;
    std::ifstream in(SCRIPT);
    Json s = Json::parse(in);
    s["settings"] = {{"progress", {{"scrolls", Json::array({"kapi"})}}}};
    const std::string path = dir.file("story_unlocked.json");
    std::ofstream(path) << s.dump();
    std::string err;
    const std::vector<Json> d = dumps_of(path, &err);
    ASSERT_EQ(d.size(), 21u) << err;
    const Json& end = d[18];
    EXPECT_EQ(end["story_title"], "ENDING \u00B7 KAPI");
    EXPECT_TRUE(end["scroll_new"].empty());
    const auto who = speakers(end);
    ASSERT_FALSE(who.empty());
    EXPECT_NE(who.back(), "heng");
    EXPECT_EQ(end["story_art"].size(), who.size());
}
