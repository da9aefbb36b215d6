// The null audio device.
#include "platform/audio/audio_device_null.h"

#include <chrono>
#include <vector>

namespace velmora {

bool AudioDeviceNull::open(int rate, Render render) {
    close();
    rate_ = rate > 0 ? rate : 48000;
    render_ = std::move(render);
    run_ = true;
#ifdef __EMSCRIPTEN__
    // No threads in the web build: the mix is simply never pulled.
    return true;
#endif
    thread_ = std::thread([this] {
        constexpr int BLOCK = 512;
        std::vector<float> buf(BLOCK * 2);
        auto next = std::chrono::steady_clock::now();
        const auto block_time = std::chrono::nanoseconds(1000000000ll * BLOCK / rate_);
        while (run_.load(std::memory_order_relaxed)) {
            render_(buf.data(), BLOCK);
            next += block_time;
            std::this_thread::sleep_until(next);
        }
    });
    return true;
}

void AudioDeviceNull::close() {
    run_ = false;
    if (thread_.joinable()) thread_.join();
}

}  // namespace velmora
