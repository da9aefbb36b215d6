// The headless device layer: no devices; records the vibration asked for and lets a test say whether
// a touch screen exists. Tests inject events with Input::feed.
#pragma once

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

    bool touchscreen = false;
    double dpi = 0.0;
    // Every vibration request in order.
    std::vector<Vibration> requests;
};

}  // namespace velmora
