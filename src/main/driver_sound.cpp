// Driver "test/sound": plays one Ogg Vorbis file through the mixer on the default device (the null
// device when there is none) and reports what it played.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"

namespace velmora {

namespace {

int run_sound(const std::vector<std::string>& args) {
    const std::string path = DriverOptions::positional(args).value_or("");
    if (path.empty()) {
        std::fprintf(stderr, "sound: no file given (usage: --run=test/sound FILE.ogg)\n");
        return 2;
    }
    std::string err;
    auto sound = Sound::load_ogg(path, &err);
    if (!sound) {
        std::fprintf(stderr, "sound: cannot play %s: %s\n", path.c_str(), err.c_str());
        return 1;
    }
    Mixer mixer;
    if (!mixer.start_default()) {
        std::fprintf(stderr, "sound: no audio output for %s\n", path.c_str());
        return 1;
    }
    AudioPlayer* player = mixer.create_player();
    bool done = false;
    player->on_finished = [&] { done = true; };
    player->set_sound(sound);
    player->play();
    // The sound's own length plus a margin for the device to start.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long long>(sound->seconds() * 1000.0) + 3000);
    while (!done && std::chrono::steady_clock::now() < limit) {
        mixer.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string device = mixer.device() ? mixer.device()->name() : "audio";
    mixer.stop();
    if (!done) {
        std::fprintf(stderr, "sound: %s did not finish playing on the %s device\n", path.c_str(), device.c_str());
        return 1;
    }
    std::printf("SOUND frames=%lld rate=%d channels=%d\n", sound->frames(), sound->rate, sound->channels);
    return 0;
}

}  // namespace

VELMORA_DRIVER("test/sound", run_sound);

}  // namespace velmora
