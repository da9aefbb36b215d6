// The test/sound driver, run as the real executable on the fixture tones and on bad files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct SoundRun {
    int status = -1;
    std::string out, err;
};

SoundRun run_sound(const std::string& file) {
    char tmpl[] = "/tmp/velmora_sound_err_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    SoundRun r;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + VELMORA_EXE + "' --run=test/sound '" + file +
                            "' 2>'" + tmpl + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(tmpl);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    std::remove(tmpl);
    return r;
}

}  // namespace

TEST(SoundDriver, PlaysTheFixturesAndReportsThem) {
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {{"tone_mono.ogg", "SOUND frames=11025 rate=44100 channels=1\n"},
                 {"tone_stereo.ogg", "SOUND frames=48000 rate=48000 channels=2\n"}};
    for (const Case& c : cases) {
        SoundRun r = run_sound(std::string(VELMORA_TEST_DATA) + "/" + c.file);
        EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
        EXPECT_EQ(r.out, c.line);
    }
}

TEST(SoundDriver, BadFilesGiveOneLineNamingTheFileAndAFailure) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "velmora_sound_driver";
    fs::create_directories(dir);
    std::ifstream in(std::string(VELMORA_TEST_DATA) + "/tone_stereo.ogg", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    std::ofstream((dir / "cut.ogg").string(), std::ios::binary) << good.substr(0, good.size() * 2 / 3);
    std::ofstream((dir / "notes.ogg").string()) << "not a sound";
    struct Case {
        std::string file, reason;
    } cases[] = {{(dir / "missing.ogg").string(), "missing file"},
                 {(dir / "cut.ogg").string(), "truncated"},
                 {(dir / "notes.ogg").string(), "not an Ogg Vorbis file"}};
    for (const Case& c : cases) {
        SoundRun r = run_sound(c.file);
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "sound: cannot play " + c.file + ": " + c.reason + "\n");
    }
    fs::remove_all(dir);
}
