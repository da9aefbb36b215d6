// The main loop: fixed 60 Hz tick, rendered frames, timers, tweens and deferred calls.
#include "platform/app.h"
