// The web build's device layer: the html5 backend's queued events as platform input events, pads
// numbered from 0 as they connect, and their rumble through the browser.
#pragma once

#include <map>

#include "platform/input/input_backend.h"

namespace velmora {

class Input;

class Html5Input final : public InputBackend {
public:
    explicit Html5Input(Input& input) : input_(input) {}
    ~Html5Input() override;
    Html5Input(const Html5Input&) = delete;
    Html5Input& operator=(const Html5Input&) = delete;

    // One Html5Event.
    void handle(const void* event);

    void vibrate(int device, double weak, double strong, double seconds) override;
    bool has_touchscreen() const override;
    double screen_dpi() const override;
    // Typed characters become text events only while a field takes text, as on desktop.
    void set_text_entry(bool on) override { text_entry_ = on; }

private:
    int _finger_index(int id, bool create);

    Input& input_;
    std::map<int, int> pads_;      // browser slot -> device number
    std::map<int, int> fingers_;   // touch identifier -> finger index
    bool text_entry_ = false;
};

}  // namespace velmora
