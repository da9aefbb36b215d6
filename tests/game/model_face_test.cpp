// The painted face of an auto-rigged model, seen from the front: a shout paints its dark mouth and
// eyes over the head, no expression leaves the head's own colour, and the set-up's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"
#include "sim/move_record.h"

namespace velmora {
namespace {

// Renders one auto-rigged fighter in a headless app and judges its face by counting near-black
// pixels. The fixture builds app, light, camera and view; look() puts the fighter in or out of a
// shout, syncs the view, aims the camera and steps the app, and painted() counts the result. The
// asset root, the clip bank and the use_tripo flag are process-wide, so they are set before the
// view is built and put back afterwards. The last test calls the face helpers directly with
// hand-worked numbers.
constexpr int W = 320, H = 320;

// v and cam point to nodes added under the app's scene root; the fixture does not delete them, and
// they are not to be used after app.reset().
struct PaintedFace : ::testing::Test {
    std::string old_root;
    std::unique_ptr<App> app;
    ModelView* v = nullptr;
    Camera* cam = nullptr;
    Fighter f;
    MoveRecord shout;

    void SetUp() override {
        old_root = Files::asset_root();
        Files::set_asset_root(VELMORA_MODEL_FIXTURES);
        ClipBank::reset();
        // Must be on before build("mei"): the flag decides which model file the id leads to.
        ModelView::use_tripo = true;
        app = std::make_unique<App>(make_headless_backend());
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = W;
        cfg.window.height = H;
        // A fatal failure here skips the test body but not TearDown, so the tests can use v and
        // cam without a null check.
        ASSERT_TRUE(app->start(cfg));
        ASSERT_NE(app->renderer(), nullptr) << "no offscreen GL context";
        Scene& sc = app->scene();
        sc.environment.background = Environment::Background::Color;
        sc.environment.background_color = {0.2f, 0.45f, 0.25f};
        sc.environment.ambient_energy = 0.8f;
        auto* sun = sc.root()->add<DirectionalLight>("sun");
        sun->energy = 1.5f;
        sun->position = {2, 4, 6};
        sun->look_at({0, 1.4f, 0});
        cam = sc.root()->add<Camera>("cam");
        cam->fov = 20.f;
        cam->make_current();
        v = sc.root()->add<ModelView>();
        v->build("mei");
        ASSERT_TRUE(f.setup("mei", 0));
        shout.super = true;
        // The shout's full strength lasts to frame 10 + 4 = 14, so the frame 11 used by look()
        // lies inside it.
        shout.startup = 10, shout.active = 4;
    }
    void TearDown() override {
        app.reset();
        Files::set_asset_root(old_root);
        ClipBank::reset();
        ModelView::use_tripo = false;
    }
    // Six frames in the given expression, then the face from straight in front.
    Image look(bool shouting) {
        f.move = shouting ? &shout : nullptr;
        f.move_frame = 11;
        // Nothing advances the fighter, so the move stays on frame 11 for all six passes, 0.1 s in
        // total, which has to be enough for the face blend to finish.
        for (int i = 0; i < 6; ++i) {
            v->sync(f, 1.0 / 60);
            // Read after the sync and before the step, so the camera follows the pose that is
            // about to be drawn.
            const Vec3 head = v->head_world();
            const Vec3 front = v->model->global_matrix().dir({0, 0, 1}).normalized();
            // Camera and target are raised by the same 0.12, which keeps the view level. At 2.2 m
            // a 20 degree view is about 0.78 m tall, so the head fills much of the picture.
            cam->position = head + front * 2.2f + Vec3{0, 0.12f, 0};
            cam->look_at(head + Vec3{0, 0.12f, 0});
            app->step(App::TICK);
        }
        return app->renderer()->read_pixels();
    }
    // Counts over the whole picture, not only the face. The backdrop's channels are set to a sum
    // of 0.9, far above the 0.35 limit, so it adds nothing.
    static int painted(const Image& img) {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color c = img.get_pixel(x, y);
                n += c.r + c.g + c.b < 0.35f;   // the pictures' near-black eyes and brows, the dark mouth
            }
        return n;
    }
};

TEST_F(PaintedFace, AShoutPaintsTheFaceAndNoExpressionLeavesItBare) {
    ASSERT_TRUE(v->fx_face_mat) << "the fixture's face pictures and face box paint mei";
    EXPECT_EQ(v->face_tex.size(), 6u);
    const Image bare = look(false);
    EXPECT_EQ(v->face_to, "");
    const Image kiai = look(true);
    EXPECT_EQ(v->face_to, "kiai");
    // Compared exactly: the blend must have ended, not merely come close.
    EXPECT_EQ(v->face_t, 1.0);
    if (const char* out = std::getenv("FACE_PICTURE_OUT")) kiai.save_png(out);
    EXPECT_LT(painted(bare), 20);
    EXPECT_GT(painted(kiai), 60);
}

// A second view of the same face takes the first one's face-mapped meshes (made once per run) and
// still paints its own face pass; a reset of the caches makes fresh copies.
TEST_F(PaintedFace, ViewsOfOneFaceShareTheFaceMappedMeshes) {
    ASSERT_TRUE(v->fx_face_mat);
    auto* w = app->scene().root()->add<ModelView>();
    w->build("mei");
    ASSERT_TRUE(w->fx_face_mat);
    EXPECT_NE(w->fx_face_mat, v->fx_face_mat);
    // Fatal, because the loop below indexes both lists by the first one's size.
    ASSERT_EQ(w->body.size(), v->body.size());
    int shared = 0;
    for (size_t i = 0; i < v->body.size(); ++i) shared += v->body[i]->mesh == w->body[i]->mesh;
    EXPECT_EQ(shared, int(v->body.size()));
    EXPECT_GT(painted(look(true)), 60) << "the first view still paints its shout";

    ModelView::reset_caches();
    auto* x = app->scene().root()->add<ModelView>();
    x->build("mei");
    ASSERT_TRUE(x->fx_face_mat);
    bool any_new = false;
    // The first view still holds its meshes, so a fresh copy cannot land on an old address and
    // pass for a shared one.
    for (size_t i = 0; i < v->body.size(); ++i) any_new = any_new || v->body[i]->mesh != x->body[i]->mesh;
    EXPECT_TRUE(any_new);
}

TEST_F(PaintedFace, KeysBoxesAndThePick) {
    EXPECT_EQ(ModelView::face_key("zhan2"), "zhan");
    EXPECT_EQ(ModelView::face_key("kapi", "opera"), "kapi_opera");
    const std::array<double, 5> box{0.0, 1.7, 0.3, 0.1, 0.0};
    const auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f; };
    EXPECT_TRUE(near(ModelView::face_uv({0, 1.7f, 0.1f}, {0, 0, 1}, box), {0.5f, 0.5f}));
    // Half the box's 0.3 to the side gives 0.5 + 0.15 / 0.3 = 1, and the same distance down gives
    // 1 as well: the second coordinate grows downward.
    EXPECT_TRUE(near(ModelView::face_uv({0.15f, 1.55f, 0.1f}, {0, 0, 1}, box), {1.0f, 1.0f}));
    EXPECT_EQ(ModelView::face_uv({0, 1.7f, -0.01f}, {0, 0, 1}, box), Vec2(-0.5f, -0.5f)) << "behind the mid depth";
    EXPECT_EQ(ModelView::face_uv({0, 1.7f, 0.1f}, {0, 0, -1}, box), Vec2(-0.5f, -0.5f)) << "facing backward";
    // Pain wins over a shout; a blink shows at once when its time comes.
    Fighter g;
    g.state = FighterState::hitstun;
    g.move = &shout;
    g.move_frame = 11;
    EXPECT_EQ(v->_face_pick(&g, 1.0 / 60), "hurt");
    g = Fighter{};
    v->next_blink = 0;
    EXPECT_EQ(v->_face_pick(&g, 1.0 / 60), "blink");
    // The 0.2 s step runs past the blink's end. The pick still answers blink once, while the timer
    // goes back to -1 and the next blink is set about two seconds or more ahead.
    EXPECT_EQ(v->_face_pick(&g, 0.2), "blink") << "the frame it ends still blinks";
    EXPECT_EQ(v->blink_t, -1.0);
    EXPECT_GT(v->next_blink, 1.9);
}

}  // namespace
}  // namespace velmora
