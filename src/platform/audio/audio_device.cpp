// The choice of the default audio output.
#include "platform/audio/audio_device.h"

#include <cstdlib>
#include <string>

#include "platform/audio/audio_device_null.h"
#ifdef __EMSCRIPTEN__
#include "platform/audio/web_audio_device.h"
#else
#include "platform/audio/audio_device_sdl.h"
#endif
#include "platform/io/files.h"

namespace velmora {

namespace {

// Whether SDL can find an output here. On a Linux machine without sound hardware or a sound server
// SDL would try every driver in turn and the sound library would print its failures; the null
// device is the answer there anyway.
bool sound_output_possible() {
#if defined(__linux__)
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    if (Files::exists("/dev/snd")) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run && *run) {
        std::string dir = run;
        if (Files::exists(dir + "/pulse/native") || Files::exists(dir + "/pipewire-0")) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open_default(int rate, Render render) {
#ifdef __EMSCRIPTEN__
    auto web = std::make_unique<WebAudioDevice>();
    if (web->open(rate, render)) return web;
#else
    auto sdl = std::make_unique<AudioDeviceSdl>();
    if (sound_output_possible() && sdl->open(rate, render)) return sdl;
#endif
    auto null = std::make_unique<AudioDeviceNull>();
    null->open(rate, std::move(render));
    return null;
}

}  // namespace velmora
