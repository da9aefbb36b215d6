// The test/sound driver, run as the real executable on the fixture tones and on bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/exe_run.h"

namespace {

using SoundRun = velmora::test::ExeRun;

// The single quotes keep a path with spaces as one shell argument. The second string sets an
// environment variable for the run: SDL's dummy audio driver needs no sound device, so the test
// also works on a machine without one.
SoundRun run_sound(const std::string& file) {
    return velmora::test::run_velmora("--run=test/sound '" + file + "'", "SDL_AUDIODRIVER=dummy ");
}

}  // namespace

TEST(SoundDriver, PlaysTheFixturesAndReportsThem) {
    struct Case {
        const char* file;
        // Compared with the whole of standard output, newline included, so an additional line
        // fails too. 11025 frames at 44100 Hz is a quarter of a second, and 48000 at 48000 Hz is
        // one second.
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
    // Two thirds of the file keeps its start intact, so it still looks like Ogg Vorbis and must
    // fail as truncated. The temporary stream closes at the end of this statement, which puts the
    // bytes on disk before the driver runs.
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

TEST(SoundDriver, PlaysTheShippedSounds) {
    // One of each folder of the packaged tree (the asset walk in the game tests decodes them all).
    for (const char* rel : {"sfx/hit_heavy_1.ogg", "voice/bao/win_1.ogg", "announcer/fight.ogg"}) {
        const std::string file = std::string(VELMORA_SOURCE_DIR) + "/assets/audio/" + rel;
        SoundRun r = run_sound(file);
        EXPECT_EQ(r.status, 0) << rel << ": " << r.err;
        EXPECT_EQ(r.out.rfind("SOUND frames=", 0), 0u) << rel << ": " << r.out;
        // The frame count is left open because each sound has its own length. The closing newline
        // stops a value such as channels=10 from matching.
        EXPECT_NE(r.out.find(" rate=22050 channels=1\n"), std::string::npos) << rel << ": " << r.out;
    }
}
