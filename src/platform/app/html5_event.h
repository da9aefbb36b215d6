// One browser input event as the html5 backend queues it for the frame (the web build's native event).
#pragma once

#include <cstdint>

namespace velmora {

struct Html5Event {
    enum Kind : std::uint8_t { key, mouse_button, mouse_move, wheel, touch_start, touch_move, touch_end,
                               pad_connected, pad_disconnected, pad_button, pad_axis, blur };
    Kind kind = key;
    bool down = false;
    bool repeat = false;
    int code = 0;          // key: physical key; mouse: button (0 left, 1 middle, 2 right); pad: button/axis
    int id = 0;            // touch identifier, pad slot
    std::uint32_t unicode = 0;
    double x = 0, y = 0;   // canvas pixels; wheel: delta y; axis: value
    char name[64] = {};    // pad_connected: the pad's id text
};

}  // namespace velmora
