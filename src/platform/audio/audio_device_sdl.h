// The SDL audio device (works headless with SDL_AUDIODRIVER=dummy).
#pragma once

#include <cstdint>

#include "platform/audio/audio_device.h"

namespace velmora {

// Keeps one SDL output device behind the AudioDevice interface: open() takes the render function
// that supplies the samples, and the destructor goes through close().
class AudioDeviceSdl final : public AudioDevice {
public:
    ~AudioDeviceSdl() override { close(); }
    bool open(int rate, Render render) override;
    void close() override;
    int rate() const override { return rate_; }
    const char* name() const override { return "sdl"; }

    Render render_;

private:
    std::uint32_t dev_ = 0;
    int rate_ = 0;
    bool subsystem_ = false;
};

}  // namespace velmora
