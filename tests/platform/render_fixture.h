// Offscreen rendering for tests: a headless app with an EGL surfaceless context on Mesa.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"

namespace velmora {

// GoogleTest builds a new fixture for each test, so scene, camera and environment changes do not
// carry over.
struct RenderFixture : ::testing::Test {
    static constexpr int W = 320, H = 180;
    std::unique_ptr<App> app;
    // Owned by the scene tree, so it dangles once the app is reset.
    Camera* cam = nullptr;

    void SetUp() override {
        app = std::make_unique<App>(make_headless_backend());
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = W;
        cfg.window.height = H;
        // A fatal failure here makes GoogleTest skip the test body, so tests may use app and cam
        // unchecked.
        ASSERT_TRUE(app->start(cfg));
        ASSERT_NE(app->renderer(), nullptr) << "no offscreen GL context";
        // Matching the frame size makes one canvas unit one pixel.
        app->canvas().set_logical_size({float(W), float(H)});
        cam = app->scene().root()->add<Camera>("cam");
        cam->make_current();
        // Plain output unless a test asks for more.
        auto& env = app->scene().environment;
        env.background = Environment::Background::Color;
        env.background_color = {0.05f, 0.05f, 0.05f};
        env.tonemap = Environment::Tonemap::Linear;
        env.ambient_energy = 0.f;
        env.reflection_energy = 0.f;
    }
    void TearDown() override { app.reset(); }

    // Steps the app n times and reads back only the last picture.
    Image frame(int n = 1) {
        for (int i = 0; i < n; ++i) app->step(App::TICK);
        return app->renderer()->read_pixels();
    }
    // Projects with the camera's present pose, so probe before moving it. The image must be W by H
    // and the point in view.
    Color probe(const Image& img, Vec3 world) const {
        Vec2 p = cam->project(world, {float(W), float(H)});
        return img.get_pixel(int(p.x), int(p.y));
    }
    // The weights sum to 1, so white gives 1, but pure blue gives only 0.07.
    static float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    MeshInstance* put(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vec3 pos) {
        auto* mi = app->scene().root()->add<MeshInstance>(std::move(mesh));
        mi->material_override = std::move(m);
        mi->position = pos;
        return mi;
    }
    static std::shared_ptr<StandardMaterial> mat(Color c) {
        auto m = std::make_shared<StandardMaterial>();
        m->albedo = c;
        return m;
    }
};

}  // namespace velmora
