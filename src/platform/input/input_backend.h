// What the input state needs from a device layer: rumble, key names, whether a touch screen exists.
#pragma once

#include <string>

namespace velmora {

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Strengths 0..1 of the weak (high-frequency) and strong (low-frequency) motors; 0 seconds stops.
    virtual void vibrate(int device, double weak, double strong, double seconds) = 0;
    // The layout's name for a physical key; "" to fall back to the built-in names.
    virtual std::string key_name(int physical) const { return ""; }
    virtual bool has_touchscreen() const { return false; }
    // Screen density in dots per inch, 0 when unknown.
    virtual double screen_dpi() const { return 0.0; }
};

}  // namespace velmora
