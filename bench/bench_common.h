// What the rendering benchmarks share: the process's processor time and the offscreen app's start.
#pragma once

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "platform/app/app.h"
#include "platform/render/render.h"

namespace velmora::bench {

// Processor time of every thread of the process (the software rasteriser's workers too), in ms: steadier
// than the wall clock on a machine shared with other builds.
inline double process_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// Starts app with a w x h offscreen frame; without a GL context the benchmark is skipped, saying why.
inline bool start_offscreen(benchmark::State& st, App& app, int w, int h) {
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = w;
    cfg.window.height = h;
    if (!app.start(cfg) || !app.renderer()) {
        st.SkipWithError("no offscreen GL context");
        return false;
    }
    return true;
}

}  // namespace velmora::bench
