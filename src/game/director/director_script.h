// Runs a headless director from a JSON script: user arguments, rendered frames on the test clock,
// input injected at given ticks, matches started directly, and dumps of the director's fields. The
// director driver ("test/director") is this runner over a file; tests run it in-process.
//
// Script (one JSON object; every key optional but "frames" is usually wanted):
//   "args":      ["--stage=bamboo", ...]  the command-line user arguments of the run
//   "frames":    300                     rendered frames to run
//   "frame_dt":  0.0166666667            real seconds per frame (default 1/60: one fixed tick a frame)
//   "test_mode": false                   the director's test hook (test seed, test settings file)
//   "seed":      7                       a fixed seed for the director's generator
//   "settings":  {"game": {"easy": true}} written as settings.cfg into the run's user folder first
//   "script":    [ step, ... ]           steps in order; each has "at" (a tick count, default 0) and one op
// A step runs before the first frame that begins with at least "at" fixed ticks done. Ops:
//   {"dump": ["screen", "mode"]}         print those fields (all of them for [] or true)
//   {"key": "escape", "pressed": true}   a physical key by name ("a", "escape", "left", "kp 1") or code
//   {"pad_button": "start", "device": 0, "pressed": true}
//   {"pad_axis": "left_x", "device": 0, "value": -1.0}
//   {"pad_connect": 0, "name": "Pad"}    {"pad_disconnect": 0}
//   {"action": "p1_lp", "pressed": true} a synthetic action
//   {"start_match": {"t0": ["kapi"], "t1": ["bao"], "mode": "watch"}}
//   {"set": {"screen": "fight"}}          stands in for screens not built yet: "screen" or "paused" only
//   {"hp": [1, 0]}                       side 1's current fighter's health (0: knocked out next frame)
//   {"timer": 1}                         the match's round clock in frames (1: time runs out next frame)
// "pressed" defaults to true. Output, one JSON line each, in order: every call the stand-ins received
// ({"args", "op", "service"}), every dump (the fields under their names), and the director's own result
// lines as they are printed. Keys are sorted. The run's user folder is a fresh temporary one unless
// the environment names one, so the player's settings file is never read or written.
#pragma once

#include <functional>
#include <string>

#include "platform/io/json.h"

namespace velmora {

class DirectorScript {
public:
    // Checks the whole script before anything runs; false with a reason for the first fault.
    bool load(const Json& script, std::string* err);
    // Runs it; each output line goes to out. Returns 0.
    int run(const std::function<void(const std::string&)>& out);

    static constexpr int MAX_FRAMES = 1'000'000;

private:
    Json script_;
};

}  // namespace velmora
