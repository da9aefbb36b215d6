// The sea-floor palace, the volcano ledge, the snow monastery, the river pier and the great wall built
// headless: pools, breakables and the warm-up's light per arena, repeatable scenery, and the pieces
// whose place or motion the fight depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/arena/shader_keep.h"
#include "game/arena/stage.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "stage_rig.h"

namespace velmora {
namespace {

constexpr double PI = 3.14159265358979323846;

struct BuildFixture : test::StageRig {
    // The first light in tree order below the arena: what the director's warm-up lights its spot with.
    static OmniLight* first_omni(Node* n) {
        for (const auto& c : n->children()) {
            if (auto* l = dynamic_cast<OmniLight*>(c.get())) return l;
            if (auto* l = first_omni(c.get())) return l;
        }
        return nullptr;
    }
    // Every vertex of the batches drawn with this material.
    std::vector<Vec3> verts_of(const MaterialPtr& m) const {
        std::vector<Vec3> out;
        for (auto* b : content<MeshInstance>("Batch"))
            if (b->material_override == st->_baked(m) || b->material_override == m)
                for (const Vec3& v : b->mesh->surface_arrays(0).vertices) out.push_back(v);
        return out;
    }
};

struct ArenaCase {
    const char* id;
    size_t breakables, omnis;
    bool lit_spot;      // the warm-up adds a spot under the arena's first point light ("omni")
    Vec3 first_light;
    size_t wind_mats;
    float exposure;     // set after the sky, which resets it
};

TEST_F(BuildFixture, EachArenaBuildsWithItsPoolsBreakablesAndWarmUpLight) {
    const ArenaCase cases[] = {
        {"dragon_palace", 4, 1, true, {0, 1.5f, -3.2f}, 1, 1.0f},
        {"flame_mountain", 4, 6, true, {-10, 0.2f, -6}, 0, 1.1f},
        {"snow_monastery", 4, 0, false, {}, 15, 0.85f},
        {"river_pier", 8, 2, true, {-6.5f, 2.7f, 1.6f}, 0, 1.0f},
        {"great_wall", 6, 2, true, {-7.0f, 3.3f, 0}, 6, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        st->build(c.id);
        EXPECT_EQ(st->id, c.id);
        ASSERT_TRUE(st->_dmg_ready);
        EXPECT_EQ(st->_dec.size(), 32u);
        EXPECT_EQ(st->_chunks.size(), 28u);
        EXPECT_EQ(st->_bursts.size(), 8u);
        EXPECT_EQ(st->_flames.size(), 4u);
        EXPECT_TRUE(st->_batches.empty()) << "everything pending was flushed";
        EXPECT_EQ(st->_breakables.size(), c.breakables);
        // Every breakable stands within the wall-shatter zone of its side: 2.4 m around x = +-5.4.
        for (const auto& b : st->_breakables) {
            EXPECT_LT(std::fabs(std::fabs(b.pos.x) - 5.4f), 2.4f);
            EXPECT_EQ(b.n->parent(), st->_content) << "a node of its own";
        }
        EXPECT_EQ(content<OmniLight>().size(), c.omnis);
        OmniLight* l = first_omni(st);
        EXPECT_EQ(l != nullptr, c.lit_spot);
        if (l) {
            EXPECT_EQ(l->global_position(), c.first_light);
        }
        EXPECT_EQ(st->_gust_mats.size(), c.wind_mats);
        EXPECT_FLOAT_EQ(st->_env->env.exposure, c.exposure);
        EXPECT_EQ(scene.environment.exposure, c.exposure) << "handed to the scene";
        ASSERT_NE(st->_sun(), nullptr);
        EXPECT_TRUE(st->_sun()->shadow_enabled);
        EXPECT_EQ(st->warm_materials().size(), 4u);
    }
}

TEST_F(BuildFixture, TwoBuildsGiveTheSameSceneryEvenWithDamageBetween) {
    for (const char* id : {"dragon_palace", "flame_mountain", "snow_monastery", "river_pier", "great_wall"}) {
        SCOPED_TRACE(id);
        st->build(id);
        const std::string first = st->digest();
        st->damage("fire", {5, 0.5f, 0}, 0.8, "wall");
        st->damage("earth", {0, 0, 0}, 1.0, "super");
        st->tick(0.5);
        st->build("courtyard");
        st->build(id);
        EXPECT_EQ(st->digest(), first);
        Stage* other = scene.root()->add<Stage>();
        other->build(id);
        EXPECT_EQ(other->digest(), first) << "another arena object of the run";
        scene.root()->remove_child(other);
    }
}

TEST_F(BuildFixture, TheFishCircleBehindThePalaceAQuarterTurnAhead) {
    ASSERT_EQ(st->_t, 0.0);
    st->build("dragon_palace");
    std::vector<Node*> fish;
    for (const auto& c : st->_content->children())
        if (c->name == "fish") fish.push_back(c.get());
    ASSERT_EQ(fish.size(), 14u);
    st->tick(0.0);
    // Clock 0: fish 0 at the near end of its ellipse, turned a quarter.
    EXPECT_NEAR(fish[0]->position.x, 0, 1e-5);
    EXPECT_NEAR(fish[0]->position.y, 2.2, 1e-5);
    EXPECT_NEAR(fish[0]->position.z, -8.4, 1e-5);
    const Vec3 fwd0 = fish[0]->rotation.rotate({1, 0, 0});
    EXPECT_NEAR(fwd0.x, std::cos(PI / 2), 1e-5);
    EXPECT_NEAR(fwd0.z, -std::sin(PI / 2), 1e-5);
    // Over a whole lap of the slowest fish none comes nearer the fight line than fish 9's -3.12,
    // and each one's yaw stays its orbit angle plus a quarter turn.
    float nearest = -100;
    for (int f = 0; f < 26 * 30; ++f) {
        st->tick(1.0 / 30);
        for (Node* n : fish) nearest = std::max(nearest, n->position.z);
    }
    EXPECT_NEAR(nearest, -3.12, 0.02);
    const double t = st->_t, a = 0.25 * t;
    const Vec3 fwd = fish[0]->rotation.rotate({1, 0, 0});
    EXPECT_NEAR(fwd.x, std::cos(a + PI / 2), 1e-4);
    EXPECT_NEAR(fwd.z, -std::sin(a + PI / 2), 1e-4);
    EXPECT_NEAR(fish[0]->position.x, 1.5 * 6.0 * std::sin(a), 1e-3);
}

TEST_F(BuildFixture, CoralAndKelpKeepOffTheFightFloor) {
    st->build("dragon_palace");
    const Color CORAL[4] = {{1.0f, 0.35f, 0.35f, 1}, {1.0f, 0.6f, 0.25f, 1}, {0.95f, 0.4f, 0.75f, 1}, {0.6f, 0.35f, 0.95f, 1}};
    size_t coral = 0;
    for (const Color& c : CORAL)
        for (const Vec3& v : verts_of(st->_cm(c, 0.55))) {
            ++coral;
            // A clump reaches at most 0.75 m from its foot.
            EXPECT_FALSE(std::fabs(v.x) < 8.7f && v.z > -1.0f && v.z < 8.2f) << v.x << " " << v.z;
            EXPECT_FALSE(v.z > 9.8f && std::fabs(v.x) < 7.2f) << "behind the camera " << v.x << " " << v.z;
        }
    EXPECT_GT(coral, 0u);
    ASSERT_EQ(st->_gust_mats.size(), 1u);
    const auto kelp = verts_of(st->_gust_mats[0]);
    EXPECT_GT(kelp.size(), 40u * 4) << "most of the 60 draws stand";
    for (const Vec3& v : kelp) EXPECT_FALSE(std::fabs(v.x) < 9.0f && v.z > -1.3f && v.z < 8.5f) << v.x << " " << v.z;
    // The caustic floor's shader is made anew at each build; the lava's is one for the run.
    auto floor_shader = [&] {
        for (auto* b : content<MeshInstance>("Batch"))
            if (auto* m = dynamic_cast<ShaderMaterial*>(b->material_override.get()); m && m->param("nor_on")) return m->shader;
        return std::shared_ptr<Shader>();
    };
    const auto first = floor_shader();
    ASSERT_NE(first, nullptr);
    st->build("dragon_palace");
    EXPECT_NE(floor_shader(), first);
}

TEST_F(BuildFixture, LavaPlanesShareOneShaderAndTheLampsAndSunPulse) {
    st->build("flame_mountain");
    auto lava = content<MeshInstance>("Lava");
    ASSERT_EQ(lava.size(), 3u);
    std::set<const Material*> mats;
    auto shader_of = [](MeshInstance* mi) { return static_cast<ShaderMaterial*>(mi->material_override.get())->shader; };
    for (auto* l : lava) {
        EXPECT_FALSE(l->cast_shadow);
        mats.insert(l->material_override.get());
        EXPECT_EQ(shader_of(l), shader_of(lava[0]));
    }
    EXPECT_EQ(mats.size(), 3u) << "a material of its own per plane";
    const auto shader = shader_of(lava[0]);
    st->build("flame_mountain");
    EXPECT_EQ(shader_of(content<MeshInstance>("Lava")[0]), shader) << "made once per run";
    // All six lamps flicker around 2.2, within 15 %, the front one included; the sun breathes 1.2 +- 0.06.
    const auto lamps = content<OmniLight>();
    ASSERT_EQ(lamps.size(), 6u);
    double lo = 10, hi = 0;
    for (int f = 0; f < 200; ++f) {
        st->tick(1.0 / 60);
        for (auto* l : lamps) {
            lo = std::min(lo, double(l->energy));
            hi = std::max(hi, double(l->energy));
        }
        EXPECT_NEAR(st->_sun()->energy, 1.2 + 0.06 * std::sin(3 * st->_t), 1e-5);
    }
    EXPECT_GE(lo, 2.2 * 0.85 - 1e-5);
    EXPECT_LE(hi, 2.2 * 1.15 + 1e-5);
    EXPECT_LT(lo, 2.0);
    EXPECT_GT(hi, 2.4);
}

TEST_F(BuildFixture, PrayerFlagsRunInTheirColoursAndSagToTheMiddle) {
    st->build("snow_monastery");
    ASSERT_EQ(st->_gust_mats.size(), 15u);
    const Color ORDER[5] = {{0.2f, 0.4f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0.15f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1},
                            {0.95f, 0.8f, 0.15f, 1}};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const auto& m = st->_gust_mats[size_t(i)];
        EXPECT_EQ(*std::get_if<Color>(m->param("tint")), ORDER[i % 5]);
        EXPECT_FLOAT_EQ(*std::get_if<float>(m->param("amp")), 0.3f);
        const auto v = verts_of(m);
        ASSERT_FALSE(v.empty()) << "each flag a batch of its own";
        float lo = 100, hi = -100, x = 0;
        for (const Vec3& p : v) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
            x += p.x / float(v.size());
        }
        EXPECT_NEAR(x, -8.5 + 1.2 * i, 1e-4);
        if (i == 7) {
            EXPECT_NEAR((lo + hi) / 2, 3.5, 1e-3) << "the middle flag hangs lowest";
        }
        if (i == 0) {
            EXPECT_NEAR((lo + hi) / 2, 4.3 - 0.5 * (1 - (8.5 / 9) * (8.5 / 9)) - 0.3, 1e-3);
        }
    }
}

TEST_F(BuildFixture, TheRiverDrawsBeforeItsMistAndThePilesStandBeforeTheFighters) {
    st->build("river_pier");
    auto water = content<MeshInstance>("Water");
    ASSERT_EQ(water.size(), 1u);
    ASSERT_EQ(st->_water_mats.size(), 1u);
    EXPECT_EQ(*std::get_if<float>(st->_water_mats[0]->param("foam")), 0.f) << "the river never foams";
    EXPECT_LT(water[0]->material_override->render_priority, 0);
    for (auto* p : content<Particles>()) EXPECT_GT(p->material->render_priority, water[0]->material_override->render_priority);
    // The front piles' heads stand 0.5 m above the deck, 3.6 m before the fight line.
    const auto beams = verts_of(st->_tm("weathered_planks", 1.0, {0.55f, 0.45f, 0.38f, 1}, 0.85));
    float front_top = -10;
    for (const Vec3& v : beams)
        if (std::fabs(v.z - 3.6f) < 0.23f && std::fabs(v.x) < 9.3f) front_top = std::max(front_top, v.y);
    EXPECT_NEAR(front_top, 0.5, 1e-4);
}

TEST_F(BuildFixture, TheGreatWallHasSixtyMerlonsAndSixBanners) {
    st->build("great_wall");
    // The arrow slits mark the merlons: one at each of x = -59, -57, ..., 59.
    std::set<long> xs;
    for (const Vec3& v : verts_of(st->_cm({0.2f, 0.15f, 0.12f, 1})))
        if (v.z > -3.56f && v.z < -3.5f && v.y > 1.27f && v.y < 1.73f) xs.insert(std::lround((v.x) * 100));
    std::set<long> want;
    for (int i = 0; i < 60; ++i)
        for (int d : {-6, 6}) want.insert(100L * (-59 + 2 * i) + d);
    EXPECT_EQ(xs, want);
    // Banners: six wind materials, red and gold in turn, each cloth hanging 4.0 to 1.4 m right of its pole.
    const float POLES[6] = {-17, -10.2f, -3.4f, 3.2f, 10.0f, 16.8f};
    ASSERT_EQ(st->_gust_mats.size(), 6u);
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        const auto& m = st->_gust_mats[size_t(b)];
        const Color want_col = b % 2 == 0 ? Color{0.8f, 0.1f, 0.08f, 1} : Color{0.9f, 0.65f, 0.12f, 1};
        EXPECT_EQ(*std::get_if<Color>(m->param("tint")), want_col);
        const auto v = verts_of(m);
        ASSERT_FALSE(v.empty());
        const Aabb box = compute_aabb(v);
        EXPECT_NEAR(box.min.x, POLES[b] + 0.05f, 1e-4);
        EXPECT_NEAR(box.max.x, POLES[b] + 0.85f, 1e-4);
        EXPECT_NEAR(box.min.y, 1.4f, 1e-4);
        EXPECT_NEAR(box.max.y, 4.0f, 1e-4);
    }
}

// Unit cylinders are shared by their taper: two tapers that only print alike at four decimals keep
// meshes of their own, so what an arena shows never depends on which arena was built first.
TEST_F(BuildFixture, NearlyEqualTapersKeepTheirOwnCylinders) {
    const auto a = st->_unit_cyl(0.66666, 8), b = st->_unit_cyl(0.66668, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(st->_unit_cyl(0.66666, 8), a);
    auto top = [](const std::shared_ptr<Mesh>& m) {
        float r = 0;
        for (const Vec3& v : m->surface_arrays(0).vertices)
            if (v.y > 0.49f) r = std::max(r, std::hypot(v.x, v.z));
        return r;
    };
    EXPECT_NEAR(top(a), 0.66666f, 1e-6);
    EXPECT_NEAR(top(b), 0.66668f, 1e-6);
}

}  // namespace
}  // namespace velmora
