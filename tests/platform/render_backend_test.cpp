// The SDL backend without a display: the offscreen driver (or EGL) still gives a GL context, and the
// app draws through it; window mode and vsync requests are kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/app/app.h"
#include "platform/app/backend_sdl.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"

namespace velmora {
namespace {

TEST(BackendSdl, OffscreenDriverRendersFrames) {
    // This must come before SDL starts its video system, which reads the variable then. The final
    // 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto backend = std::make_unique<BackendSdl>();
    // Taken before the move, since the App owns the backend afterwards; the pointer is valid only
    // as long as the App keeps it.
    BackendSdl* raw = backend.get();
    App app(std::move(backend));
    AppConfig cfg;
    cfg.window.width = 160;
    cfg.window.height = 90;
    ASSERT_TRUE(app.start(cfg));
    ASSERT_TRUE(raw->has_gl());
    EXPECT_STREQ(raw->video_driver(), "offscreen");
    std::printf("SDL window GL context: %s\n", raw->has_window() ? "yes" : "no (EGL surfaceless)");
    ASSERT_NE(app.renderer(), nullptr);
    EXPECT_EQ(raw->drawable_size(), (Size2i{160, 90}));
    app.scene().environment.background = Environment::Background::Color;
    app.scene().environment.background_color = {0, 0, 1};
    // Linear tone mapping keeps the pure blue background close to full strength, as the pixel
    // check at the centre of the frame expects.
    app.scene().environment.tonemap = Environment::Tonemap::Linear;
    app.step(App::TICK);
    Image img = app.renderer()->read_pixels();
    ASSERT_EQ(img.width(), 160);
    EXPECT_GT(img.get_pixel(80, 45).b, 0.95f);
    app.set_window_mode(WindowMode::Borderless);
    EXPECT_EQ(app.window_mode(), WindowMode::Borderless);
    double t0 = raw->now();
    raw->sleep(0.01);
    EXPECT_GT(raw->now(), t0);
}

TEST(BackendSdl, QuitEventEndsTheLoopWithTheCloseHandler) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    App app(std::make_unique<BackendSdl>());
    AppConfig cfg;
    // The test concerns only the loop and its exit code, so it asks for no GL context.
    cfg.window.want_gl = false;
    cfg.window.width = 64;
    cfg.window.height = 64;
    ASSERT_TRUE(app.start(cfg));
    int asked = 0;
    // The handler runs inside request_close, before run is entered. The exit code given to quit
    // must therefore be remembered until run returns it.
    app.on_close_request = [&] { ++asked; app.quit(7); };
    app.request_close();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(app.run(), 7);
}

}  // namespace
}  // namespace velmora
