// A sound player for tests: the headless app on the test clock, a mixer on the capture device, and a
// packaged tree of its own in a temporary folder, filled with short fixture tones under the names the
// tables give (minus whatever a test leaves out).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/director/headless_app.h"
#include "game/sound/sfx.h"
#include "game/sound/sound_tables.h"
#include "platform/audio/audio_device_capture.h"
#include "platform/io/files.h"

namespace velmora::test {

namespace fs = std::filesystem;

// A packaged tree in a temporary folder, pointed at through the environment while it lives.
struct SoundTree {
    std::string root;
    std::string old;
    bool had_old = false;

    explicit SoundTree(bool fill = true) {
        std::string tmpl = (fs::temp_directory_path() / "velmora_sound_test_XXXXXX").string();
        root = mkdtemp(tmpl.data()) ? tmpl : "";
        if (const char* e = std::getenv(Files::ASSET_DIR_ENV)) {
            had_old = true;
            old = e;
        }
        setenv(Files::ASSET_DIR_ENV, root.c_str(), 1);
        if (fill)
            for (const auto& p : sound::all_asset_paths()) put(p);
    }
    ~SoundTree() {
        if (had_old) setenv(Files::ASSET_DIR_ENV, old.c_str(), 1);
        else unsetenv(Files::ASSET_DIR_ENV);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The file of a packaged path ("assets/audio/...").
    std::string file(const std::string& packaged) const { return root + "/" + packaged.substr(7); }
    // Writes a fixture tone (music gets the longer stereo one) at a packaged path.
    void put(const std::string& packaged, const char* fixture = nullptr) {
        const bool music = packaged.find("/music/") != std::string::npos;
        const std::string src = std::string(VELMORA_TEST_DATA) + "/" + (fixture ? fixture : music ? "tone_stereo.ogg" : "tone_mono.ogg");
        fs::create_directories(fs::path(file(packaged)).parent_path());
        fs::copy_file(src, file(packaged), fs::copy_options::overwrite_existing);
    }
    void drop(const std::string& packaged) { fs::remove(file(packaged)); }
    void drop_dir(const std::string& packaged) { fs::remove_all(file(packaged)); }
};

struct SoundRig {
    std::unique_ptr<SoundTree> tree;
    BackendHeadless* backend = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<Mixer> mixer;
    AudioDeviceCapture* cap = nullptr;
    std::unique_ptr<Sfx> sfx;
    std::vector<std::string> warnings;

    explicit SoundRig(bool fill = true, uint64_t seed = 1) : tree(std::make_unique<SoundTree>(fill)) {
        app = start_headless_app(&backend);
        MixerConfig mc = Sfx::mixer_config();
        mc.threaded_decoding = false;  // exact captures: streams decode inside update()
        mixer = std::make_unique<Mixer>(mc);
        auto dev = std::make_unique<AudioDeviceCapture>();
        cap = dev.get();
        mixer->start(std::move(dev));
        mixer->attach(*app);
        sfx = std::make_unique<Sfx>(*app, mixer.get());
        sfx->warn = [this](const std::string& l) { warnings.push_back(l); };
        sfx->record = true;
        sfx->_rng.seed_with(seed);
    }
    ~SoundRig() {
        sfx.reset();
        mixer.reset();
    }
    // Moves the clock and runs frames of the app (and the mixer's update) in steps of at most dt.
    void advance(double seconds, double dt = 1.0 / 120.0) {
        while (seconds > 1e-12) {
            const double d = std::min(dt, seconds);
            backend->advance(d);
            app->step(d);
            seconds -= d;
        }
    }
    // Renders frames of the mix in device blocks with the game thread's update between them.
    void pump(int frames) {
        while (frames > 0) {
            const int n = std::min(frames, 512);
            mixer->update();
            cap->pump(n);
            frames -= n;
        }
        mixer->update();
    }
    // Root mean square of the left channel over the last `frames` captured frames.
    double rms_last(int frames) const {
        const auto& s = cap->samples();
        const long long total = static_cast<long long>(s.size() / 2);
        double sum = 0.0;
        long long n = 0;
        for (long long i = std::max(0LL, total - frames); i < total; ++i, ++n) sum += double(s[2 * i]) * s[2 * i];
        return n ? std::sqrt(sum / n) : 0.0;
    }
    double music_bus_db() const { return mixer->bus_volume_db(mixer->bus_index("Music")); }
};

// The bank a played path belongs to: "assets/audio/sfx/hit_light_2.ogg" -> "hit_light".
inline std::string bank_of(const std::string& path) {
    const std::string pre = "assets/audio/sfx/";
    if (path.rfind(pre, 0) != 0) return "";
    std::string name = path.substr(pre.size());
    name = name.substr(0, name.size() - 4);
    return name.substr(0, name.rfind('_'));
}

inline int variant_of(const std::string& path) {
    const auto cut = path.rfind('_');
    return std::stoi(path.substr(cut + 1, path.size() - cut - 5));
}

}  // namespace velmora::test
