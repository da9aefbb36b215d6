// Files: the per-user folder, atomic writes through failures, keeping bad files aside, the asset tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/io/files.h"

namespace fs = std::filesystem;
using velmora::Files;

namespace {

// Besides the temporary folder, this resets process-wide state after each test: the rename hook
// and both folder variables would otherwise leak into the next one.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        Files::set_before_rename_hook(nullptr);
        unsetenv(Files::USER_DIR_ENV);
        unsetenv(Files::ASSET_DIR_ENV);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Uses EXPECT, so a failed read is recorded and the test goes on with whatever the string
    // holds.
    std::string read(const std::string& p) {
        std::string s;
        EXPECT_TRUE(Files::read(p, s));
        return s;
    }
    std::string dir;
};

}  // namespace

TEST_F(FilesTest, UserFolderFollowsTheEnvironment) {
    setenv(Files::USER_DIR_ENV, (dir + "/user/nested").c_str(), 1);
    EXPECT_EQ(Files::user_dir(), dir + "/user/nested");
    // Asking for the folder also creates it, including missing parents.
    EXPECT_TRUE(Files::is_dir(dir + "/user/nested"));
    EXPECT_EQ(Files::user_path("settings.cfg"), dir + "/user/nested/settings.cfg");
    // Only plain names: nothing from outside can point the path elsewhere.
    EXPECT_EQ(Files::user_path("../x"), "");
    EXPECT_EQ(Files::user_path("a/b"), "");
    EXPECT_EQ(Files::user_path(".."), "");

    // The override must be cleared first, since it wins over XDG_DATA_HOME. The latter gets the
    // program's own subfolder appended.
    unsetenv(Files::USER_DIR_ENV);
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(Files::user_dir(), dir + "/xdg/velmora");
    // The fixture does not clear this variable, so the test does.
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFile) {
    std::string p = dir + "/settings.cfg";
    ASSERT_TRUE(Files::write_atomic(p, "first"));
    ASSERT_TRUE(Files::write_atomic(p, "second, longer"));
    EXPECT_EQ(read(p), "second, longer");
    EXPECT_FALSE(Files::exists(p + ".tmp"));
}

TEST_F(FilesTest, AtomicWriteSurvivesAFailureBeforeTheRename) {
    std::string p = dir + "/fights.json";
    ASSERT_TRUE(Files::write_atomic(p, "[1,2,3]"));
    std::string seen_tmp;
    // The hook runs between writing the temporary file and renaming it; returning false makes
    // write_atomic give up there.
    Files::set_before_rename_hook([&](const std::string& tmp) {
        seen_tmp = tmp;
        // The new content is complete on disk at this moment...
        std::string s;
        Files::read(tmp, s);
        EXPECT_EQ(s, "[1,2,3,4]");
        return false;  // ...and then the "crash" happens.
    });
    EXPECT_FALSE(Files::write_atomic(p, "[1,2,3,4]"));
    // Proves the hook really ran; otherwise the failure could have come from an earlier step.
    EXPECT_FALSE(seen_tmp.empty());
    EXPECT_EQ(read(p), "[1,2,3]");
    // An abandoned write removes its temporary file and leaves the old content in place.
    EXPECT_FALSE(Files::exists(seen_tmp));

    // The hook captures locals by reference, so it must not outlive them.
    Files::set_before_rename_hook(nullptr);
    EXPECT_TRUE(Files::write_atomic(p, "[1,2,3,4]"));
    EXPECT_EQ(read(p), "[1,2,3,4]");
}

TEST_F(FilesTest, TwoProcessesSavingOneFileNeverLeaveItEmptyOrMixed) {
    // Both writers used to share one temporary name: one truncated the other's file just before it
    // was renamed into place, and a reader caught the settings empty or half written.
    std::string p = dir + "/settings.cfg";
    // Different letters and lengths: an empty, truncated or mixed read equals neither string.
    const std::string a(4000, 'a'), b(6000, 'b');
    // The file exists before the writers start, so the reader has a complete version to find from
    // the outset.
    ASSERT_TRUE(Files::write_atomic(p, a));
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            bool ok = true;
            // The call stands before "&& ok", so writing continues after a failure and the failure
            // is still remembered.
            for (int i = 0; i < 400; ++i) ok = Files::write_atomic(p, k ? b : a) && ok;
            // Leaves the child at once; returning would let it run the teardown and the remaining
            // tests, deleting the folder under its parent.
            _exit(ok ? 0 : 1);
        }
    }
    int bad = 0, reads = 0;
    // The parent keeps reading while a child is alive. WNOHANG lets it poll without blocking, and
    // alive is recounted each round.
    for (int alive = 2; alive > 0;) {
        std::string s;
        if (Files::read(p, s)) {
            ++reads;
            if (s != a && s != b) ++bad;
        }
        alive = 0;
        for (pid_t& kid : kids) {
            int status = 0;
            if (kid > 0 && waitpid(kid, &status, WNOHANG) == kid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
                // Zero marks a reaped child, so it is neither waited for again nor counted as
                // alive.
                kid = 0;
            }
            if (kid > 0) ++alive;
        }
    }
    // Without one successful read, the zero below would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    // No temporary file is left behind.
    for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "settings.cfg");
}

TEST_F(FilesTest, AtomicWriteIntoAMissingFolderFailsCleanly) {
    // Missing parent folders are not created, unlike for the user folder.
    EXPECT_FALSE(Files::write_atomic(dir + "/no/such/folder/f.txt", "x"));
    EXPECT_FALSE(Files::write_atomic("", "x"));
}

TEST_F(FilesTest, KeepAsideMovesTheFileUnderBadSuffix) {
    std::string p = dir + "/settings.cfg";
    ASSERT_TRUE(Files::write(p, "garbage\x01"));
    // An older kept file is already there; the newer one replaces it, so at most one is kept per
    // name.
    ASSERT_TRUE(Files::write(p + ".bad", "older garbage"));
    EXPECT_EQ(Files::keep_aside(p), p + ".bad");
    EXPECT_FALSE(Files::exists(p));
    EXPECT_EQ(read(p + ".bad"), "garbage\x01");
    EXPECT_EQ(Files::keep_aside(p), "");  // nothing left to move
}

TEST_F(FilesTest, ReadRefusesFoldersAndOversizedFiles) {
    std::string s = "left";
    EXPECT_FALSE(Files::read(dir, s));
    // A failed read empties the output string, so stale content cannot be mistaken for the file's.
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(Files::read(dir + "/missing", s));
    ASSERT_TRUE(Files::write(dir + "/big", std::string(100, 'x')));
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(Files::read(dir + "/big", s, 99));
    EXPECT_TRUE(Files::read(dir + "/big", s, 100));
    EXPECT_EQ(s.size(), 100u);
}

TEST_F(FilesTest, AssetPathsStayInsideTheTree) {
    setenv(Files::ASSET_DIR_ENV, dir.c_str(), 1);
    ASSERT_TRUE(Files::make_dirs(dir + "/audio/sfx"));
    ASSERT_TRUE(Files::write(dir + "/audio/sfx/tick_1.ogg", "x"));
    ASSERT_TRUE(Files::write(dir + "/audio/sfx/block_2.ogg", "x"));
    ASSERT_TRUE(Files::make_dirs(dir + "/audio/sfx/sub"));
    ASSERT_TRUE(Files::write(dir + "/audio/sfx/.hidden", "x"));

    EXPECT_TRUE(Files::asset_exists("audio/sfx/tick_1.ogg"));
    // The "assets/" prefix is optional and stripped, so both spellings reach the same file.
    EXPECT_TRUE(Files::asset_exists("assets/audio/sfx/tick_1.ogg"));
    EXPECT_FALSE(Files::asset_exists("audio/sfx/tick_9.ogg"));
    EXPECT_EQ(Files::asset_path("assets/audio/sfx/tick_1.ogg"), dir + "/audio/sfx/tick_1.ogg");
    // Names come back sorted, without the dot file; the flag in the next call marks folders with a
    // trailing slash.
    EXPECT_EQ(Files::list_assets("audio/sfx"), (std::vector<std::string>{"block_2.ogg", "sub", "tick_1.ogg"}));
    EXPECT_EQ(Files::list_assets("assets/audio/sfx", true),
              (std::vector<std::string>{"block_2.ogg", "sub/", "tick_1.ogg"}));
    EXPECT_TRUE(Files::list_assets("audio/none").empty());

    // Parent steps, absolute paths, empty or single-dot segments and backslashes are all refused,
    // even where the path would resolve inside the tree. Stripping "assets/" does not let a parent
    // step through either.
    const char* escaping[] = {"../etc/passwd", "audio/../../x", "/etc/passwd", "audio//x", "audio/./x",
                              "audio\\..\\x", "..", "assets/../x"};
    for (const char* p : escaping) {
        EXPECT_EQ(Files::asset_path(p), "") << p;
        EXPECT_FALSE(Files::asset_exists(p)) << p;
        EXPECT_TRUE(Files::list_assets(p).empty()) << p;
    }
    // One trailing slash is accepted, although an empty segment in the middle is not.
    EXPECT_TRUE(Files::safe_relative("audio/sfx/"));
}
