// The web build's sound output: a Web Audio context pulling our mix block by block on the page's
// thread. Browsers start it only at the first user gesture, so it is resumed by the page's first key,
// click or touch.
#pragma once

#include <vector>

#include "platform/audio/audio_device.h"

namespace velmora {

class WebAudioDevice final : public AudioDevice {
public:
    ~WebAudioDevice() override { close(); }
    bool open(int rate, Render render) override;
    void close() override;
    int rate() const override { return rate_; }
    const char* name() const override { return "webaudio"; }

    // The context's pull of one block (called from the page's audio callback).
    void pull(int frames);
    float* buffer() { return buf_.data(); }

private:
    Render render_;
    std::vector<float> buf_;
    int rate_ = 0;
    bool open_ = false;
};

}  // namespace velmora
