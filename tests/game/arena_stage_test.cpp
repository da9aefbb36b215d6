// The arena built headless: what each builder leaves, seeded scenery, the fallback arena, the run-long
// caches, the clock, the batches, and the kit's shared pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/arena/kit_stand_ins.h"
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "stage_rig.h"

namespace velmora {
namespace {

struct ArenaFixture : test::StageRig {
    // The batch drawn with the material (or with its baked copy, for a world-triplanar one).
    MeshInstance* batch_of(const MaterialPtr& m, bool cast) const {
        const MaterialPtr drawn = st->_baked(m);
        for (auto* b : content<MeshInstance>("Batch"))
            if (b->material_override == drawn && b->cast_shadow == cast) return b;
        return nullptr;
    }
};

// What each builder leaves behind, counted by kind of node.
struct BuildCase {
    const char* id;
    size_t batches, emitters, ridges, shafts, breakables, lanterns, wind_mats, anims;
};

TEST_F(ArenaFixture, EachBuilderLeavesItsNodesPoolsAndBreakables) {
    const BuildCase cases[] = {
        {"courtyard", 41, 4, 4, 0, 8, 2, 0, 0},
        {"bamboo", 24, 4, 2, 4, 4, 0, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        st->build(c.id);
        EXPECT_EQ(st->id, c.id);
        EXPECT_EQ(content<MeshInstance>("Batch").size(), c.batches);
        EXPECT_EQ(content<Particles>().size(), c.emitters);
        EXPECT_EQ(content<MeshInstance>("Ridge").size(), c.ridges) << "each far ridge with its mirrored copy";
        EXPECT_EQ(content<MeshInstance>("Shaft").size(), c.shafts);
        EXPECT_EQ(st->_breakables.size(), c.breakables);
        EXPECT_EQ(content<MeshInstance>("Lantern").size(), c.lanterns);
        EXPECT_EQ(st->_gust_mats.size(), c.wind_mats);
        EXPECT_EQ(st->_anims.size(), c.anims);
        EXPECT_TRUE(st->_batches.empty()) << "everything pending was flushed";
        // One sun, one environment, the damage pools.
        EXPECT_EQ(content<DirectionalLight>().size(), 1u);
        ASSERT_TRUE(st->_dmg_ready);
        EXPECT_EQ(st->_dec.size(), 32u);
        EXPECT_EQ(st->_chunks.size(), 28u);
        EXPECT_EQ(st->_bursts.size(), 8u);
        EXPECT_EQ(st->_flames.size(), 4u);
        EXPECT_EQ(st->warm_materials().size(), 4u);
        // Breakables stand by the walls, within reach of wall hits, and are nodes of their own.
        for (const auto& b : st->_breakables) {
            EXPECT_GE(std::fabs(b.pos.x), 5.7f);
            EXPECT_LE(std::fabs(b.pos.x), 6.45f);
            EXPECT_LE(std::fabs(b.pos.z), 1.7f);
            EXPECT_EQ(b.n->parent(), st->_content);
        }
        // Neither arena has a light but the sun: lanterns glow by emission.
        EXPECT_TRUE(content<OmniLight>().empty());
        EXPECT_NE(st->_sun(), nullptr);
        EXPECT_TRUE(st->_sun()->shadow_enabled);
    }
}

TEST_F(ArenaFixture, FloorAndSideWallsSitWhereTheFightNeedsThem) {
    st->build("courtyard");
    // The light fight strip: 18 m along x, its top at 0, z -1.3..1.3, casting no shadow.
    auto* strip = batch_of(st->_tm("monastery_stone_floor", 2.4, {1, 1, 1, 1}, 0.8), false);
    ASSERT_NE(strip, nullptr);
    const Aabb fb = strip->mesh->aabb();
    EXPECT_NEAR(fb.min.x, -9, 1e-4);
    EXPECT_NEAR(fb.max.x, 9, 1e-4);
    EXPECT_NEAR(fb.max.y, 0, 1e-4);
    EXPECT_NEAR(fb.min.z, -1.3, 1e-4);
    EXPECT_NEAR(fb.max.z, 1.3, 1e-4);
    // Side walls of stone (2.6 m, 0.9 thick) share their batch with the hall's stone; find them by their faces.
    auto* stone = batch_of(st->_tm("japanese_stone_wall", 1.6), true);
    ASSERT_NE(stone, nullptr);
    float inner_left = -100, inner_right = 100;
    for (const Vec3& v : stone->mesh->surface_arrays(0).vertices) {
        if (std::fabs(v.z) > 1.61f || v.y > 2.61f) continue;
        if (v.x < -6.8f && v.x > inner_left) inner_left = v.x;
        if (v.x > 6.8f && v.x < inner_right) inner_right = v.x;
    }
    EXPECT_NEAR(inner_left, -Stage::WALL_X, 1e-4);
    EXPECT_NEAR(inner_right, Stage::WALL_X, 1e-4);

    st->build("bamboo");
    auto* path = batch_of(st->_tm("stone_pavers", 2.0, {1, 1, 1, 1}, 0.9), false);
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->mesh->aabb().max.y, 0, 1e-4);
    EXPECT_NEAR(path->mesh->aabb().min.z, -1.6, 1e-4);
    EXPECT_NEAR(path->mesh->aabb().max.z, 1.6, 1e-4);
}

TEST_F(ArenaFixture, ScenerySeededByTheIdIsTheSameOnEveryBuild) {
    st->build("courtyard");
    const std::string court = st->digest();
    st->build("bamboo");
    const std::string bamboo = st->digest();
    EXPECT_NE(court, bamboo);
    st->build("courtyard");
    EXPECT_EQ(st->digest(), court);
    // A second arena object of the run builds the same scenery too.
    Stage* other = scene.root()->add<Stage>();
    other->build("bamboo");
    EXPECT_EQ(other->digest(), bamboo);
    // "" and ids outside the list build the courtyard and say so.
    for (const char* bad : {"", "nowhere", "../../etc/passwd", "COURTYARD"}) {
        SCOPED_TRACE(bad);
        st->build(bad);
        EXPECT_EQ(st->id, "courtyard");
        EXPECT_EQ(st->digest(), court);
    }
    // Every listed arena has its own builder: none shows the courtyard's scenery.
    for (std::string_view sv : StageService::IDS) {
        const std::string id(sv);
        if (id == "courtyard") continue;
        SCOPED_TRACE(id);
        st->build(id);
        EXPECT_EQ(st->id, id);
        EXPECT_NE(st->digest(), court);
    }
}

TEST_F(ArenaFixture, RebuildingReadsNoFileTwiceAndMakesNoNewMaterial) {
    st->build("courtyard");
    st->build("bamboo");
    const auto reads = st->file_reads();
    const size_t mats = st->_mats.size(), texs = st->_texs.size();
    const MaterialPtr floor = st->_tm("monastery_stone_floor", 2.4, {1, 1, 1, 1}, 0.8);
    st->build("courtyard");
    st->build("bamboo");
    EXPECT_EQ(st->file_reads(), reads) << "every texture, sky and model was read on its first use only";
    EXPECT_EQ(std::set<std::string>(reads.begin(), reads.end()).size(), reads.size());
    EXPECT_EQ(st->_mats.size(), mats);
    // Generated textures and the turned sky copies are cached too; only shaders joined the cache once.
    EXPECT_EQ(st->_texs.size(), texs);
    st->build("courtyard");
    EXPECT_EQ(batch_of(floor, false)->material_override, st->_baked(floor)) << "the very same material object";
}

TEST_F(ArenaFixture, TheClockCarriesOverAndStaleAnimationsNeverRun) {
    st->build("bamboo");
    int stale = 0;
    st->_anims.push_back([&](double, double) { ++stale; });
    st->tick(1.5);
    EXPECT_EQ(stale, 1);
    st->build("bamboo");
    EXPECT_DOUBLE_EQ(st->_t, 1.5) << "builds never reset the arena clock";
    st->tick(0.25);
    EXPECT_EQ(stale, 1) << "the anim list went with the old build";
    // A shaft of the new build breathes on the carried clock: 2.4 a (1 - 0.5 p + 0.5 p sin(0.7 t + ph)).
    auto* shaft = content<MeshInstance>("Shaft").at(1);
    auto* m = dynamic_cast<StandardMaterial*>(shaft->material_override.get());
    ASSERT_NE(m, nullptr);
    const double t = 1.75, want = 2.4 * 0.28 * (1 - 0.3 + 0.3 * std::sin(0.7 * t + 1.3));
    EXPECT_NEAR(m->albedo.a, want, 1e-5);
}

TEST_F(ArenaFixture, BatchesMergeByMaterialIdentityAndShadowFlag) {
    st->build("courtyard");
    const MaterialPtr a = st->_cm({0.3f, 0.4f, 0.5f, 1}, 0.6, 0.1), b = st->_cm({0.3f, 0.4f, 0.5f, 1}, 0.6, 0.1);
    EXPECT_EQ(a, b) << "equal arguments, one material";
    const size_t before = st->_batches.size();
    st->_box({0, 1, 0}, {1, 1, 1}, a);
    st->_box({2, 1, 0}, {1, 1, 1}, b);
    EXPECT_EQ(st->_batches.size(), before + 1);
    st->_box({4, 1, 0}, {1, 1, 1}, a, 0, false);
    EXPECT_EQ(st->_batches.size(), before + 2) << "a different shadow flag makes a second batch";
    const MaterialPtr tex = st->_tm("stone_pavers", 2.5);
    st->_box({0, 3, 0}, {1, 1, 1}, tex);
    Node* parent = st->_content->add<Node>("probe");
    st->_flush(parent);
    EXPECT_TRUE(st->_batches.empty());
    ASSERT_EQ(parent->children().size(), 3u);
    for (const auto& c : parent->children()) {
        auto* mi = static_cast<MeshInstance*>(c.get());
        const bool textured = mi->material_override == st->_baked(tex);
        EXPECT_EQ(mi->mesh->surface_arrays(0).tangents.empty(), !textured) << "tangents only for normal-mapped batches";
    }
    EXPECT_EQ(static_cast<MeshInstance*>(parent->children()[0].get())->mesh->surface_arrays(0).vertices.size(), 48u)
        << "two boxes in one mesh";
    // A world-triplanar batch is drawn on UVs holding the same world-space projection: every
    // triangle's corners carry the projection along the axis its face looks down, at 1 / tile.
    st->_cyl({0, 0, -6}, 0.4, 2.0, tex, -1, 12);
    st->_box({3, 1, -6}, {1, 2, 1}, tex, 30);
    Node* baked = st->_content->add<Node>("baked");
    st->_flush(baked);
    ASSERT_EQ(baked->children().size(), 1u);
    auto* bm = static_cast<MeshInstance*>(baked->children()[0].get());
    auto* bmat = dynamic_cast<StandardMaterial*>(bm->material_override.get());
    ASSERT_NE(bmat, nullptr);
    EXPECT_FALSE(bmat->uv1_triplanar);
    EXPECT_EQ(bmat->albedo_texture, dynamic_cast<StandardMaterial*>(tex.get())->albedo_texture);
    const SurfaceArrays& ba = bm->mesh->surface_arrays(0);
    ASSERT_EQ(ba.tangents.size(), ba.vertices.size());
    for (size_t t = 0; t + 2 < ba.indices.size(); t += 3) {
        const Vec3 a = ba.vertices[ba.indices[t]], b = ba.vertices[ba.indices[t + 1]], c = ba.vertices[ba.indices[t + 2]];
        const Vec3 fn = cross(b - a, c - a);
        const int ax = std::fabs(fn.y) >= std::fabs(fn.x) && std::fabs(fn.y) >= std::fabs(fn.z) ? 1
                       : std::fabs(fn.x) >= std::fabs(fn.z)                                      ? 0
                                                                                                 : 2;
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = ba.vertices[ba.indices[t + k]] * (1.f / 2.5f);
            const Vec2 want = ax == 0 ? Vec2{p.z, p.y} : ax == 1 ? Vec2{p.x, p.z} : Vec2{p.x, p.y};
            const Vec2 got = ba.uv[ba.indices[t + k]];
            ASSERT_NEAR(got.x, want.x, 1e-4) << "triangle " << t / 3;
            ASSERT_NEAR(got.y, want.y, 1e-4) << "triangle " << t / 3;
        }
    }
    // Far from the fight camera a normal-mapped surface loses its bumps (its own batch, no tangents);
    // within a batch the pieces are merged nearest first, whatever order they came in.
    st->_box({0, 1, -30}, {1, 1, 1}, tex);
    st->_box({0, 1, -2}, {1, 1, 1}, tex);
    st->_box({0, 1, -8}, {1, 1, 1}, a);
    st->_box({0, 1, 2}, {1, 1, 1}, a);
    Node* graded = st->_content->add<Node>("graded");
    st->_flush(graded);
    ASSERT_EQ(graded->children().size(), 3u);
    int far_batches = 0;
    for (const auto& c : graded->children()) {
        auto* mi = static_cast<MeshInstance*>(c.get());
        auto* sm = dynamic_cast<StandardMaterial*>(mi->material_override.get());
        ASSERT_NE(sm, nullptr);
        const SurfaceArrays& ga = mi->mesh->surface_arrays(0);
        const float zmin = compute_aabb(ga.vertices).min.z;
        if (sm->albedo_texture && zmin < -20) {
            ++far_batches;
            EXPECT_FALSE(sm->normal_enabled);
            EXPECT_TRUE(ga.tangents.empty());
        } else if (sm->albedo_texture) {
            EXPECT_TRUE(sm->normal_enabled);
        } else {
            ASSERT_EQ(ga.vertices.size(), 48u);
            EXPECT_GT(ga.vertices.front().z, 1.f) << "the box nearer the camera comes first";
            EXPECT_LT(ga.vertices.back().z, -7.f);
        }
    }
    EXPECT_EQ(far_batches, 1);
    // A swinging flush takes whatever is pending and hangs it on a pivot that sways.
    st->_box({0, 2, -3}, {0.5f, 0.5f, 0.5f}, a);
    Node* swing = st->_flush_swing({0, 3, -3}, 0.05);
    ASSERT_NE(swing, nullptr);
    ASSERT_EQ(swing->children().size(), 1u);
    EXPECT_EQ(swing->children()[0]->position, (Vec3{0, -3, 3}));
    ASSERT_EQ(st->_sway.size(), 1u);
    st->tick(1.0);
    EXPECT_NE(swing->rotation, Quat()) << "the group swings about its pivot";
}

// The stalks and leaf cards light themselves with the mean light of the build's sky picture, above
// and below; a later arena's build sets its own.
TEST_F(ArenaFixture, StalksAndCardsTakeTheSkyOfTheirBuild) {
    st->build("bamboo");
    const Vec3 up = st->_sky_up, down = st->_sky_down;
    EXPECT_NE(up, (Vec3{0.5f, 0.5f, 0.5f})) << "read from the grove's sky picture";
    EXPECT_GT(up.x + up.y + up.z, down.x + down.y + down.z) << "the sky above is brighter than the ground below";
    ASSERT_FALSE(st->_gust_mats.empty());
    for (const auto& m : st->_gust_mats) {
        const auto* p = std::get_if<Vec3>(m->param("sky_up"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, up);
    }
    const auto card = std::dynamic_pointer_cast<ShaderMaterial>(st->_card_mat("bleaf", {0.45f, 0.72f, 0.3f, 1}));
    ASSERT_NE(card, nullptr);
    st->build("courtyard");
    EXPECT_NE(st->_sky_up, up) << "the courtyard's own sky";
    st->_card_mat("bleaf", {0.45f, 0.72f, 0.3f, 1});
    EXPECT_EQ(*std::get_if<Vec3>(card->param("sky_up")), st->_sky_up) << "a cached card takes the new sky";
}

TEST_F(ArenaFixture, MovingPiecesAreNeverBatched) {
    st->build("bamboo");
    // The grove's stalks are batched with their wind materials (in arena space), everything that
    // moves on the CPU is a node of its own under the content root.
    size_t wind_batches = 0;
    for (auto* b : content<MeshInstance>("Batch"))
        for (const auto& w : st->_gust_mats)
            if (b->material_override == w) ++wind_batches;
    EXPECT_EQ(wind_batches, 2u);
    for (auto* s : content<MeshInstance>("Shaft")) EXPECT_FALSE(s->cast_shadow);
    for (const auto& b : st->_breakables) EXPECT_NE(b.n->name, "Batch");
    // No stalk foot stands in front of the fight line between the camera and the fight.
    for (auto* b : content<MeshInstance>("Batch")) {
        if (!dynamic_cast<ShaderMaterial*>(b->material_override.get())) continue;
        for (const Vec3& v : b->mesh->surface_arrays(0).vertices)
            if (v.y < 0.01f && v.z > 0) {
                EXPECT_GE(std::fabs(v.x), 7.5f - 0.14f);
            }
    }
}

TEST_F(ArenaFixture, MissingModelsWarnOncePerKeyAndStandInsKeepTheirPlace) {
    st->build("courtyard");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) st->_glb("nature", "no_such_model", {float(i), 0, -20});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "stage: missing glb nature/no_such_model\n");
    EXPECT_TRUE(st->_glb_parts("nature", "no_such_model").empty());
    EXPECT_TRUE(st->_batches.empty()) << "nothing in its place";
    // A model the kit knows gets a stand-in of its size: a tree of about 1 m at scale 1.
    ASSERT_TRUE(KitStandIns::knows("tree_oak_fall"));
    const auto& tree = st->_glb_parts("nature", "tree_oak_fall");
    ASSERT_FALSE(tree.empty());
    float top = 0;
    for (const auto& p : tree) top = std::max(top, p.xf.point(p.mesh->aabb().max).y);
    EXPECT_GT(top, 0.8f);
    EXPECT_LT(top, 1.6f);
    // A breakable whose model is missing is an empty group that still counts.
    Node* g = st->_small_prop("survival", "no_crate", {6, 0, 0});
    EXPECT_TRUE(g->children().empty());
    EXPECT_EQ(st->_breakables.back().n, g);
}

TEST_F(ArenaFixture, KitPiecesFollowTheirMeasures) {
    st->build("courtyard");
    // Ray against a rectangle.
    EXPECT_NEAR(Stage::_rect_hit(0, 4.4, 1, 1).x, 4.4f, 1e-5);
    EXPECT_NEAR(Stage::_rect_hit(3.14159265358979 / 2, 4.4, 1.8, 1).y, 1.8f, 1e-5);
    EXPECT_NEAR(Stage::_rect_hit(3.14159265358979 / 2, 4.4, 1.8, 1).x, 0.f, 1e-5);
    EXPECT_NEAR(Stage::_rect_hit(-3.14159265358979 / 2, 4.4, 1.8, 1.9).y, -1.9f, 1e-5);
    // The small prop's vase rule: the same spot always shows the same vase.
    EXPECT_EQ(st->_small_prop("ph", "ceramic_vase_01", {5.9f, 0, -1.3f})->name, "ceramic_vase_03");
    EXPECT_EQ(st->_small_prop("ph", "ceramic_vase_01", {-5.9f, 0, -1.3f})->name, "ceramic_vase_01");
    // Generated textures are painted once; an unknown name is an opaque 8 x 8 white.
    EXPECT_EQ(st->_gen_tex("leaf"), st->_gen_tex("leaf"));
    const auto white = st->_gen_tex("no_recipe");
    EXPECT_EQ(white->width(), 8);
    EXPECT_EQ(white->image.get_pixel(3, 3), (Color{1, 1, 1, 1}));
    EXPECT_NE(st->_gen_tex("white"), white);
    EXPECT_EQ(st->_gen_tex("bleaf")->width(), 128);
    EXPECT_EQ(st->_card_mat("bleaf", {0.4f, 0.7f, 0.3f, 1}), st->_card_mat("bleaf", {0.4f, 0.7f, 0.3f, 1}));
    EXPECT_NE(st->_card_mat("bleaf", {0.4f, 0.7f, 0.3f, 1}), st->_card_mat("bleaf", {0.3f, 0.6f, 0.2f, 1}));
    // A pillar of 4 m has its capital's top at exactly 4 m; a moon gate reaches down to the floor.
    Node* parent = st->_content->add<Node>("probe");
    const MaterialPtr m = st->_cm({0.9f, 0.1f, 0.9f, 1});
    st->_pillar(0, -30, 4.0, 0.3, m, m, m);
    st->_moon_gate({10, 1.9f, -30}, 1.2, 2.0, 3.4, 0.4, m, m);
    st->_flush(parent);
    float top = -1, bottom = 100;
    for (const auto& c : parent->children())
        for (const Vec3& v : static_cast<MeshInstance*>(c.get())->mesh->surface_arrays(0).vertices) {
            if (std::fabs(v.x) < 1) top = std::max(top, v.y);
            if (v.x > 7.5f) bottom = std::min(bottom, v.y);
        }
    EXPECT_NEAR(top, 4.0f, 1e-4);
    EXPECT_NEAR(bottom, 0.0f, 1e-4);
    // A far ridge comes with its copy behind the camera, 0.9 times as far; a near one alone.
    const size_t ridges = content<MeshInstance>("Ridge").size();
    st->_ridge(-20, 30, 0, 10, {0.5f, 0.5f, 0.5f, 1}, 3);
    EXPECT_EQ(content<MeshInstance>("Ridge").size(), ridges + 1);
    // The keep-clear rule drops every draw on the fighting floor and in front of it.
    st->_glb_scatter("nature", {"tree_oak_fall"}, 30, {-9, 9}, {-1.5f, 5}, {1, 1});
    EXPECT_TRUE(st->_batches.empty());
    st->_glb_scatter("nature", {"tree_oak_fall"}, 3, {-9, 9}, {-1.5f, 5}, {1, 1}, nullptr, false);
    EXPECT_FALSE(st->_batches.empty());
}

}  // namespace
}  // namespace velmora
