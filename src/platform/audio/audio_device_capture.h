// The capture device for tests: nothing plays by itself; pump() pulls frames of the mix on the calling
// thread and keeps them.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace velmora {

class AudioDeviceCapture final : public AudioDevice {
public:
    bool open(int rate, Render render) override;
    void close() override { render_ = nullptr; }
    int rate() const override { return rate_; }
    const char* name() const override { return "capture"; }

    // Renders frames (in blocks of at most 512, as a sound card would ask) and appends them.
    void pump(int frames);
    const std::vector<float>& samples() const { return captured_; }
    long long frames() const { return static_cast<long long>(captured_.size() / 2); }
    void clear() { captured_.clear(); }
    // Writes what was captured as 16-bit stereo WAV.
    bool write_wav(const std::string& path) const;

private:
    Render render_;
    int rate_ = 48000;
    std::vector<float> captured_;
};

}  // namespace velmora
