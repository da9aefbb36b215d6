// The headless device layer: no devices; records the vibration and text entry asked for and lets a
// test say whether a touch screen exists. Tests inject events with Input::feed and text with
// Input::type_text.
#pragma once

#include <array>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_backend.h"

namespace velmora {

class InputHeadless final : public InputBackend {
public:
    void vibrate(int device, double weak, double strong, double seconds) override {
        requests.push_back(Vibration{device, weak, strong, seconds});
    }
    bool has_touchscreen() const override { return touchscreen; }
    double screen_dpi() const override { return dpi; }
    void set_text_entry(bool on) override { text_entry = on; }
    void set_text_entry_area(double x, double y, double w, double h) override { text_area = {x, y, w, h}; }

    bool touchscreen = false;
    double dpi = 0.0;
    // Every vibration request in order.
    std::vector<Vibration> requests;
    // Whether text entry was last switched on, and the field's area.
    bool text_entry = false;
    std::array<double, 4> text_area{};
};

}  // namespace velmora
