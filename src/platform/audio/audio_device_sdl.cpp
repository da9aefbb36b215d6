// The SDL audio device: float stereo, SDL converting to what the hardware wants.
#include "platform/audio/audio_device_sdl.h"

#include <SDL.h>

namespace velmora {

namespace {

// SDL calls this on its audio thread with a length in bytes, and the stored render_ fills the
// buffer: 4096 bytes are 512 stereo frames. open() therefore sets render_ before the device
// exists.
void sdl_callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<AudioDeviceSdl*>(user);
    int frames = len / static_cast<int>(2 * sizeof(float));
    self->render_(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

bool AudioDeviceSdl::open(int rate, Render render) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    render_ = std::move(render);
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = sdl_callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts format and channels, so the callback
    // can count on stereo floats.
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev_ == 0) {
        close();
        return false;
    }
    rate_ = have.freq;
    // A device opens paused, so rate_ is set before the first callback.
    SDL_PauseAudioDevice(dev_, 0);
    return true;
}

void AudioDeviceSdl::close() {
    if (dev_ != 0) {
        SDL_CloseAudioDevice(dev_);  // waits for a running callback to return
        dev_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace velmora
