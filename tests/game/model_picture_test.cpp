// A CPU fight of two fixture models (a plain rig with its staff, an auto-rigged one) in the
// courtyard, seen from the fight camera: probes check their size, footing and facing, that the
// procedural bodies are hidden, and the whole picture matches the stored one; with greybox on the
// same fight shows the procedural bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/director/fight_shot.h"
#include "game/director/game.h"
#include "game/views/clip_bank.h"
#include "game/views/model_view.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/render.h"
#include "platform/render/skeleton.h"
#include "sim/match.h"
#include "picture_match.h"

namespace velmora {
namespace {

constexpr int W = 640, H = 360;
constexpr int FRAMES = 60;

struct ModelPicture : ::testing::Test {
    std::string old_root;
    std::unique_ptr<App> app;
    std::unique_ptr<FightShot> shot;
    Image img;

    void start(bool greybox) {
        old_root = Files::asset_root();
        ClipBank::reset();
        app = std::make_unique<App>(make_headless_backend());
        AppConfig cfg;
        cfg.headless = true;
        cfg.window.width = W;
        cfg.window.height = H;
        ASSERT_TRUE(app->start(cfg));
        ASSERT_NE(app->renderer(), nullptr) << "no offscreen GL context";
        FightShot::Options opt;
        opt.assets = VELMORA_MODEL_FIXTURES;
        opt.greybox = greybox;
        opt.teams = {{{"kapi"}, {"mei"}}};
        // Single-sampled at full size (quality level 1), as the fight picture: the stored picture is of
        // the models, not of the governor's first level.
        opt.args = {"--quality=1"};
        shot = std::make_unique<FightShot>(*app, opt);
        ASSERT_TRUE(shot->fighting());
        for (int i = 0; i < FRAMES; ++i) shot->frame();
        img = app->renderer()->read_pixels();
    }
    void TearDown() override {
        shot.reset();
        app.reset();
        Files::set_asset_root(old_root);
        ClipBank::reset();
        ModelView::use_tripo = false;
    }
    FighterViewService* view(int64_t side) { return shot->game->views.at({side, 0}); }
    static Vec3 bone_world(const ModelView& v, const char* b) {
        return v.skel->global_matrix().point(v.skel->bone_global_pose(v.bone.at(b)).origin);
    }
};

TEST_F(ModelPicture, ModelsStandOnTheFloorAtTheirHeightFacingEachOther) {
    start(false);
    const Match& m = *shot->game->m;
    const double heights[2] = {1.66, 1.62};
    for (int64_t s = 0; s < 2; ++s) {
        auto* v = dynamic_cast<ModelView*>(view(s));
        ASSERT_NE(v, nullptr) << "side " << s;
        ASSERT_NE(v->skel, nullptr);
        EXPECT_EQ(v->tripo(), s == 1);
        // The procedural shapes stay unseen.
        for (const auto& zone : v->zone_meshes())
            for (MeshInstance* mi : zone) EXPECT_FALSE(mi->is_visible_in_tree());
        for (const auto& zone : v->armour())
            for (MeshInstance* mi : zone) EXPECT_FALSE(mi->is_visible_in_tree());
        // The lower sole on the floor, the head at about the fighter's head height.
        double low = 9;
        for (const auto& [bi, rest] : v->sole)
            low = std::min(low, double(v->skel->global_matrix().point(v->skel->bone_global_pose(bi).origin).y) -
                                    rest * v->model_scale);
        if (m.cur(s).y <= 0.05) {
            EXPECT_NEAR(low, 0.0, 0.02) << "side " << s;
        }
        const double head = bone_world(*v, "Head").y;
        EXPECT_GT(head, 0.7 * heights[s]) << "side " << s;
        EXPECT_LT(head, 0.95 * heights[s]) << "side " << s;
        // Each model's front (+z of the model) points at the foe.
        const Vec3 front = v->model->global_matrix().dir({0, 0, 1});
        EXPECT_GT(front.x * float(s == 0 ? 1 : -1), 0.5f) << "side " << s;
    }
    // kapi holds the staff in a hand.
    auto* k = dynamic_cast<ModelView*>(view(0));
    ASSERT_EQ(k->bone_armour["staff"].size(), 1u);
    EXPECT_TRUE(k->bone_armour["staff"][0]->is_visible_in_tree());
    const Vec3 staff = k->bone_armour["staff"][0]->global_position(), hand = bone_world(*k, "hand_l");
    EXPECT_LT((staff - hand).length(), 0.05f);
}

TEST_F(ModelPicture, GreyboxKeepsTheProceduralBodies) {
    start(true);
    for (int64_t s = 0; s < 2; ++s) {
        EXPECT_EQ(dynamic_cast<ModelView*>(view(s)), nullptr);
        auto* v = dynamic_cast<FighterView*>(view(s));
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->zone_meshes()[1][0]->is_visible_in_tree());
    }
}

// The stored picture was made by this fixture and looked at: kapi (left, staff across the body) and
// mei (right) as box-built skinned models in guard on the courtyard's flagstones, feet on the floor,
// facing each other, their shadows beside them. MODEL_PICTURE_OUT=file.png writes this run's picture.
TEST_F(ModelPicture, MatchesTheStoredPicture) {
    start(false);
    if (const char* out = std::getenv("MODEL_PICTURE_OUT")) img.save_png(out);
    test::expect_matches_stored(img, "fight_shot_models.png", {1.0, 24, 0.003});
}

}  // namespace
}  // namespace velmora
