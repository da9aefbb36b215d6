// Starting the headless app with an offscreen GL context (EGL surfaceless on Mesa), as every picture
// test draws.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/render/render.h"

namespace velmora::test {

// Starts app with a w x h frame; the failure names what is missing.
inline ::testing::AssertionResult start_offscreen(App& app, int w, int h) {
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = w;
    cfg.window.height = h;
    if (!app.start(cfg)) return ::testing::AssertionFailure() << "the app did not start";
    if (!app.renderer()) return ::testing::AssertionFailure() << "no offscreen GL context";
    return ::testing::AssertionSuccess();
}

}  // namespace velmora::test
