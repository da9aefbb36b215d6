// The main loop: fixed 60 Hz tick, rendered frames, timers, tweens and deferred calls.
#pragma once

namespace velmora {

class App;

}  // namespace velmora
