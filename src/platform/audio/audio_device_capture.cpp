// The capture device.
#include "platform/audio/audio_device_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/io/files.h"

namespace velmora {

// Hands the render callback to pump(), which collects its output in captured_ for write_wav().
// Opening again changes the rate and callback but keeps earlier samples; clear() drops them.
bool AudioDeviceCapture::open(int rate, Render render) {
    rate_ = rate > 0 ? rate : 48000;
    render_ = std::move(render);
    return true;
}

void AudioDeviceCapture::pump(int frames) {
    if (!render_) return;
    float block[512 * 2];
    while (frames > 0) {
        // 1200 frames are asked for as 512, 512 and 176.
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
    // Two bytes for each stored float; left and right are counted separately.
    const auto data_bytes = static_cast<std::uint32_t>(captured_.size() * 2);
    out += "RIFF";
    u32(36 + data_bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<std::uint32_t>(rate_));
    // Four bytes a frame: 48000 frames make 192000 bytes a second.
    u32(static_cast<std::uint32_t>(rate_) * 4);
    u16(4);
    u16(16);
    out += "data";
    u32(data_bytes);
    for (float s : captured_) {
        // Clamped first, since a larger value would not fit 16 bits: 1.0 gives 32767, 0.5 gives
        // 16383.
        auto v = static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<std::uint16_t>(v));
    }
    return Files::write_atomic(path, out);
}

}  // namespace velmora
