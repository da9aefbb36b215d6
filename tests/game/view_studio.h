// The plain studio the fighter-view picture tests pose bodies in, drawn offscreen: a grey-blue
// backdrop, a matte floor, a sun from the back left casting shadows, a camera of 40 degrees.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "offscreen_app.h"
#include "picture_match.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"

namespace velmora::test {

// Bodies are smooth and lit alike on every Mesa build: the kept pictures hold them to a close match.
constexpr PictureTolerance VIEW_TOLERANCE{1.0, 24, 0.003};

struct ViewStudio : ::testing::Test {
    std::unique_ptr<App> app;
    Camera* cam = nullptr;
    DirectionalLight* sun = nullptr;
    int w = 0, h = 0;

    // The studio at a frame of width x height, the camera at eye looking at target.
    ::testing::AssertionResult open(int width, int height, Vec3 eye, Vec3 target, int shadow_size) {
        w = width;
        h = height;
        app = std::make_unique<App>(make_headless_backend());
        if (auto started = start_offscreen(*app, w, h); !started) return started;
        Scene& sc = app->scene();
        sc.environment.background = Environment::Background::Color;
        sc.environment.background_color = {0.55f, 0.6f, 0.68f};
        sc.environment.ambient_energy = 0.45f;
        sc.environment.reflection_energy = 0.2f;
        sc.environment.tonemap = Environment::Tonemap::Filmic;

        cam = sc.root()->add<Camera>("cam");
        cam->fov = 40.f;
        cam->position = eye;
        cam->look_at(target);
        cam->make_current();

        sun = sc.root()->add<DirectionalLight>("sun");
        sun->energy = 2.0f;
        sun->shadow_enabled = true;
        sun->shadow_max_distance = 16.f;
        sun->shadow_size = shadow_size;
        sun->position = {-3, 8, 5};
        sun->look_at({0.f, 0.f, 0.f});

        auto floor = std::make_shared<StandardMaterial>();
        floor->albedo = {0.62f, 0.6f, 0.56f};
        floor->roughness = 0.95f;
        auto* fl = sc.root()->add<MeshInstance>(Mesh::plane({30, 30}));
        fl->material_override = floor;
        fl->cast_shadow = false;
        return ::testing::AssertionSuccess();
    }
    void TearDown() override { app.reset(); }

    Image frame() {
        app->step(App::TICK);
        return app->renderer()->read_pixels();
    }
    Vec2 at(Vec3 world) const { return cam->project(world, {float(w), float(h)}); }
    Color probe(const Image& img, Vec3 world) const {
        const Vec2 p = at(world);
        return img.get_pixel(int(p.x), int(p.y));
    }
    static float luma(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

}  // namespace velmora::test
