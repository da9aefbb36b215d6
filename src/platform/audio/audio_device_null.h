// The null device: pulls the mix at the pace of real time on a thread of its own and drops it, so that
// sounds start and end as they would on a sound card.
#pragma once

#include <atomic>
#include <thread>

#include "platform/audio/audio_device.h"

namespace velmora {

class AudioDeviceNull final : public AudioDevice {
public:
    ~AudioDeviceNull() override { close(); }
    bool open(int rate, Render render) override;
    void close() override;
    int rate() const override { return rate_; }
    const char* name() const override { return "null"; }

private:
    Render render_;
    std::thread thread_;
    std::atomic<bool> run_{false};
    int rate_ = 0;
};

}  // namespace velmora
