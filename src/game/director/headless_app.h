// The app the game runs in off screen (the director's scripted runs, the benches, the tests): on the
// headless backend, without a window or GL, its clock moved by hand.
#pragma once

#include <memory>

#include "platform/app/app.h"
#include "platform/app/backend_headless.h"

namespace velmora {

// The app, started; backend, when given, is pointed at the headless backend for moving the clock.
inline std::unique_ptr<App> start_headless_app(BackendHeadless** backend = nullptr) {
    auto b = std::make_unique<BackendHeadless>();
    if (backend) *backend = b.get();
    auto app = std::make_unique<App>(std::move(b));
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.want_gl = false;
    app->start(cfg);
    return app;
}

}  // namespace velmora
