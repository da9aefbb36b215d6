// The sectioned configuration file: typed round trips, a stable text form, tolerant reading of damage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <string>

#include "platform/io/config_file.h"
#include "platform/io/files.h"

namespace fs = std::filesystem;
using velmora::ConfigFile;
using velmora::Files;
using velmora::Json;

namespace {

// Gives each test its own temporary folder, so the files one test saves or sets aside cannot reach
// another.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/velmora_cfg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/settings.cfg";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        fs::remove_all(dir, ec);
    }
    std::string dir, path;
};

// Sections and map keys are inserted out of alphabetical order, so the sorted text the tests
// expect has to come from the writing side. It also holds one value of each kind: integer, text,
// boolean, real, map and list.
ConfigFile sample() {
    ConfigFile c;
    c.set_value("video", "fps_cap", 60);
    c.set_value("game", "stage", "random");
    c.set_value("game", "easy", true);
    c.set_value("audio", "music", 0.7);
    c.set_value("audio", "sfx", 1.0);
    c.set_value("controls", "keys0", Json{{"mp", 13}, {"lp", 14}});
    c.set_value("progress", "scrolls", Json::array({"kapi", "mei"}));
    c.set_value("touch", "layout", Json{{"stick", {0.2, 0.75}}});
    return c;
}

}  // namespace

TEST_F(ConfigTest, WritesSectionsAndKeysInSortedOrder) {
    // Sorting reaches inside maps too: lp precedes mp. A blank line separates sections, but none
    // follows the last one.
    EXPECT_EQ(sample().to_text(),
              "[audio]\nmusic = 0.7\nsfx = 1.0\n\n"
              "[controls]\nkeys0 = {\"lp\":14,\"mp\":13}\n\n"
              "[game]\neasy = true\nstage = \"random\"\n\n"
              "[progress]\nscrolls = [\"kapi\",\"mei\"]\n\n"
              "[touch]\nlayout = {\"stick\":[0.2,0.75]}\n\n"
              "[video]\nfps_cap = 60\n");
}

TEST_F(ConfigTest, RoundTripKeepsEveryType) {
    ConfigFile out = sample();
    ASSERT_TRUE(out.save(path));
    ConfigFile in;
    ConfigFile::LoadResult r = in.load(path);
    ASSERT_TRUE(r.ok()) << r.message(path);
    EXPECT_EQ(in.to_text(), out.to_text());
    // Written as a bare 1, the value would come back as an integer, hence the "1.0" in the text
    // form.
    EXPECT_TRUE(in.get_value("audio", "sfx").is_number_float());  // 1.0 stays a real
    EXPECT_TRUE(in.get_value("video", "fps_cap").is_number_integer());
    // Exact equality is intended: the decimal text must parse back to the same double.
    EXPECT_EQ(in.get_real("audio", "music", 0.0), 0.7);
    EXPECT_EQ(in.get_text("game", "stage", ""), "random");
    EXPECT_EQ(in.get_map("controls", "keys0")["mp"], 13);
    EXPECT_EQ(in.get_list("progress", "scrolls").size(), 2u);
    EXPECT_EQ(in.sections(), (std::vector<std::string>{"audio", "controls", "game", "progress", "touch", "video"}));
    // Saving what was read gives the same bytes.
    ASSERT_TRUE(in.save(path + "2"));
    std::string a, b;
    Files::read(path, a);
    Files::read(path + "2", b);
    EXPECT_EQ(a, b);
}

TEST_F(ConfigTest, TypedReadsConvertOrFallBack) {
    ConfigFile c;
    ASSERT_TRUE(c.parse("[s]\nb_int = 1\nb_text = \"yes\"\ni_real = 2.6\ni_bool = true\ni_text = \"7\"\n"
                        "r_int = 3\nt_num = 5\nl_map = {\"a\":1}\nm_list = [1]\nhuge = 1e300\n")
                    .ok());
    EXPECT_TRUE(c.get_bool("s", "b_int", false));
    EXPECT_FALSE(c.get_bool("s", "b_text", false));
    // Reals are rounded to the nearest integer; truncation would give 2.
    EXPECT_EQ(c.get_int("s", "i_real", 0), 3);
    EXPECT_EQ(c.get_int("s", "i_bool", 0), 1);
    // Text is not parsed as a number, even when it holds one, so the fallback is returned.
    EXPECT_EQ(c.get_int("s", "i_text", -1), -1);
    // A real beyond the integer range gives the fallback instead of an overflowing conversion.
    EXPECT_EQ(c.get_int("s", "huge", -1), -1);
    EXPECT_EQ(c.get_real("s", "r_int", 0.0), 3.0);
    EXPECT_EQ(c.get_text("s", "t_num", "fb"), "fb");
    // The list and map readers take no fallback here; a value of the wrong kind yields an empty
    // container of the requested kind.
    EXPECT_EQ(c.get_list("s", "l_map"), Json::array());
    EXPECT_EQ(c.get_map("s", "m_list"), Json::object());
    EXPECT_EQ(c.get_int("missing", "x", 9), 9);
}

TEST_F(ConfigTest, DamagedLinesAreReportedAndGoodOnesKept) {
    ConfigFile c;
    ConfigFile::LoadResult r = c.parse(
        "; comment\n[game]\neasy = false\nbroken line\nstage = \"river_pier\n[bad section\nlost = 1\n"
        "[audio]\nmusic = 0.5\n= 3\nsfx = nan\n");
    EXPECT_EQ(r.status, ConfigFile::LoadStatus::damaged);
    ASSERT_EQ(r.issues.size(), 6u);
    // Line numbers start at 1 and count comment lines.
    EXPECT_EQ(r.issues[0].line, 4);
    // The fallback is true, so false can only come from the parsed line.
    EXPECT_FALSE(c.get_bool("game", "easy", true));
    EXPECT_FALSE(c.has_key("game", "stage"));
    EXPECT_FALSE(c.has_key("game", "lost"));  // under a broken header: not filed into [game]
    EXPECT_EQ(c.get_real("audio", "music", 0.0), 0.5);

    // A file saved by an editor that marks UTF-8 and ends lines with CR LF is not damage.
    r = c.parse("\xEF\xBB\xBF[game]\r\neasy = true\r\n");
    EXPECT_TRUE(r.ok()) << r.message("settings.cfg");
    EXPECT_TRUE(c.get_bool("game", "easy", false));
}

TEST_F(ConfigTest, DamagedFileIsKeptAsideAndReported) {
    ASSERT_TRUE(Files::write(path, "[game]\neasy = true\ncpu_level = \x01\x02garbage\n"));
    ConfigFile c;
    ConfigFile::LoadResult r = c.load_keeping_damage(path);
    EXPECT_EQ(r.status, ConfigFile::LoadStatus::damaged);
    // Setting aside is a move, not a copy, which is why the original path is gone afterwards.
    EXPECT_EQ(r.kept_as, path + ".bad");
    EXPECT_FALSE(Files::exists(path));
    EXPECT_TRUE(Files::exists(path + ".bad"));
    std::string msg = r.message(path);
    EXPECT_NE(msg.find("config: " + path + " is damaged"), std::string::npos) << msg;
    EXPECT_NE(msg.find("kept as " + path + ".bad"), std::string::npos) << msg;
    // The values that could be read stay in memory although their file was moved away, so the next
    // save still carries them.
    EXPECT_TRUE(c.get_bool("game", "easy", false));

    // The next save writes a fresh file and leaves the kept one alone.
    ASSERT_TRUE(c.save(path));
    std::string bad;
    Files::read(path + ".bad", bad);
    EXPECT_NE(bad.find("garbage"), std::string::npos);

    // A clean file and a missing one are left where they are, with nothing to report.
    EXPECT_TRUE(c.load_keeping_damage(path).ok());
    EXPECT_TRUE(Files::exists(path));
    ConfigFile::LoadResult missing = c.load_keeping_damage(dir + "/none.cfg");
    // A missing file has its own status, but its message is empty, so a first start prints
    // nothing.
    EXPECT_EQ(missing.status, ConfigFile::LoadStatus::missing);
    EXPECT_EQ(missing.message(dir + "/none.cfg"), "");
}

TEST_F(ConfigTest, OversizedFileIsUnreadable) {
    // One byte over the limit, and newlines only: blank lines are valid content, so size is the
    // sole reason for refusal.
    ASSERT_TRUE(Files::write(path, std::string(ConfigFile::MAX_BYTES + 1, '\n')));
    ConfigFile c;
    EXPECT_EQ(c.load_keeping_damage(path).status, ConfigFile::LoadStatus::unreadable);
    EXPECT_TRUE(Files::exists(path + ".bad"));
}

TEST_F(ConfigTest, NamesAndValuesThatCannotBeWrittenAreRefused) {
    ConfigFile c;
    c.set_value("game", "bad key", 1);
    c.set_value("ga]me", "k", 1);
    // NaN has no text form and is stored as 0.0, while the two bad names above are dropped
    // entirely.
    c.set_value("game", "nan", std::nan(""));
    c.set_value("game", "gone", 1);
    // Setting null removes the key, so "gone" does not appear in the text.
    c.set_value("game", "gone", nullptr);
    EXPECT_EQ(c.to_text(), "[game]\nnan = 0.0\n");
}

TEST_F(ConfigTest, AwkwardValuesRoundTripExactly) {
    ConfigFile out;
    // Each string holds something the format itself uses or could lose: separators, headers,
    // comment marks, line ends, quotes, outer spaces, multi-byte characters. The one with a NUL
    // needs its explicit length of 8, as construction from a plain literal would stop at the NUL.
    const std::string texts[] = {"a = b", "[not] a section", "; # not comments", "line\nbreak\r\n", "tab\there",
                                 "\xe6\xad\xa6\xe8\xa1\x93 caf\xc3\xa9 \xf0\x9f\xa5\x8b", "  padded  ", "\"quoted\\\"",
                                 std::string("nul\0byte", 8), ""};
    int i = 0;
    for (const std::string& t : texts) out.set_value("texts", "t" + std::to_string(i++), t);
    out.set_value("numbers", "neg_zero", -0.0);
    // Above the signed 64-bit range, so it survives only if kept as an unsigned integer.
    out.set_value("numbers", "u64_max", 18446744073709551615ull);
    // The parentheses around min stop a macro of that name from expanding.
    out.set_value("numbers", "i64_min", (std::numeric_limits<long long>::min)());
    out.set_value("numbers", "huge", 1.7976931348623157e308);
    // Rounds to the smallest subnormal double; together with the largest finite one above, it
    // covers both ends of the range.
    out.set_value("numbers", "tiny", 4.9e-324);
    out.set_value("numbers", "third", 1.0 / 3.0);
    out.set_value("numbers", "nan", std::nan(""));
    ASSERT_TRUE(out.save(path));
    ConfigFile in;
    ConfigFile::LoadResult r = in.load(path);
    ASSERT_TRUE(r.ok()) << r.message(path);
    // The counter restarts so that t0, t1 and so on pair with the same strings as when they were
    // written.
    i = 0;
    // The fallback "?" equals none of the strings, so a lost key cannot pass for the empty one.
    for (const std::string& t : texts) EXPECT_EQ(in.get_text("texts", "t" + std::to_string(i++), "?"), t);
    double nz = in.get_real("numbers", "neg_zero", 1.0);
    EXPECT_EQ(nz, 0.0);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(nz));
    EXPECT_EQ(in.get_value("numbers", "u64_max").get<unsigned long long>(), 18446744073709551615ull);
    EXPECT_EQ(in.get_int("numbers", "i64_min", 0), (std::numeric_limits<long long>::min)());
    EXPECT_EQ(in.get_real("numbers", "huge", 0.0), 1.7976931348623157e308);
    EXPECT_EQ(in.get_real("numbers", "tiny", 0.0), 4.9e-324);
    EXPECT_EQ(in.get_real("numbers", "third", 0.0), 1.0 / 3.0);
    // The fallback 5.0 tells a stored 0.0 apart from a missing key.
    EXPECT_EQ(in.get_real("numbers", "nan", 5.0), 0.0);
    EXPECT_EQ(in.to_text(), out.to_text());
}
