// The SDL device layer: turns SDL events into platform input events, opens game controllers as pads
// numbered from 0, and drives their rumble. Only platform code includes this header.
#pragma once

#include <cstdint>
#include <map>

#include "platform/input/input_backend.h"

namespace velmora {

class Input;

class InputSdl final : public InputBackend {
public:
    explicit InputSdl(Input& input);
    ~InputSdl() override;
    InputSdl(const InputSdl&) = delete;
    InputSdl& operator=(const InputSdl&) = delete;

    // One SDL_Event.
    void handle(const void* sdl_event);

    void vibrate(int device, double weak, double strong, double seconds) override;
    std::string key_name(int physical) const override;
    bool has_touchscreen() const override;
    double screen_dpi() const override;
    void set_text_entry(bool on) override;
    void set_text_entry_area(double x, double y, double w, double h) override;

private:
    void _open_pad(int joystick_index);
    void _close_pad(std::int32_t instance_id);
    int _finger_index(std::int64_t touch, std::int64_t finger, bool create);

    Input& input_;
    bool subsystem_ = false;
    struct Pad {
        void* controller = nullptr;  // SDL_GameController*
        int device = 0;
    };
    std::map<std::int32_t, Pad> pads_;  // by joystick instance id
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
};

}  // namespace velmora
