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
    // Text entry on or off: the platform starts composing text (and may show an on-screen keyboard).
    virtual void set_text_entry(bool on) {}
    // Where the field being typed into lies, in window pixels, for the input method's candidates.
    virtual void set_text_entry_area(double x, double y, double w, double h) {}
};

}  // namespace velmora
