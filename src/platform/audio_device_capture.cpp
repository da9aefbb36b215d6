// The capture device and the default-device choice.
#include "platform/audio_device_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/audio_device_null.h"
#include "platform/audio_device_sdl.h"
#include "platform/files.h"

namespace velmora {

bool AudioDeviceCapture::open(int rate, Render render) {
    rate_ = rate > 0 ? rate : 48000;
    render_ = std::move(render);
    return true;
}

void AudioDeviceCapture::pump(int frames) {
    if (!render_) return;
    float block[512 * 2];
    while (frames > 0) {
        int n = std::min(frames, 512);
        render_(block, n);
        captured_.insert(captured_.end(), block, block + n * 2);
        frames -= n;
    }
}

bool AudioDeviceCapture::write_wav(const std::string& path) const {
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const auto data_bytes = static_cast<std::uint32_t>(captured_.size() * 2);
    out += "RIFF";
    u32(36 + data_bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<std::uint32_t>(rate_));
    u32(static_cast<std::uint32_t>(rate_) * 4);
    u16(4);
    u16(16);
    out += "data";
    u32(data_bytes);
    for (float s : captured_) {
        auto v = static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(v));
    }
    return Files::write_atomic(path, out);
}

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
    auto sdl = std::make_unique<AudioDeviceSdl>();
    if (sound_output_possible() && sdl->open(rate, render)) return sdl;
    auto null = std::make_unique<AudioDeviceNull>();
    null->open(rate, std::move(render));
    return null;
}

}  // namespace velmora
