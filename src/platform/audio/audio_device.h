// Where the mix goes: the SDL audio device, a null device, or a capture device for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace velmora {

class AudioDevice {
public:
    // Fills frames of interleaved stereo floats. Called on the device's own thread (for the capture
    // device, on the thread that pumps it); it must not allocate or wait.
    using Render = std::function<void(float* out, int frames)>;

    virtual ~AudioDevice() = default;
    // Opens at about rate frames a second, stereo, and starts calling render.
    virtual bool open(int rate, Render render) = 0;
    virtual void close() = 0;
    virtual int rate() const = 0;
    virtual const char* name() const = 0;

    // The system's default output through SDL, or the null device when there is none.
    static std::unique_ptr<AudioDevice> open_default(int rate, Render render);
};

}  // namespace velmora
