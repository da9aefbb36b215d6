// The waterfall, the cloud palace and the lantern market built headless: what each leaves, the warm-up
// spots their lights give, seeded scenery that repeats across builds and damage, the lantern rows'
// two swing groups, the lamps' flicker and the breakables by the walls.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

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

// The first light of a kind anywhere under the arena, depth first: what the shader warm-up stands under.
Node* first_of(Node* root, const char* cls) {
    for (const auto& c : root->children()) {
        if (std::string(c->class_name()) == cls) return c.get();
        if (Node* n = first_of(c.get(), cls)) return n;
    }
    return nullptr;
}

struct FallsPalaceMarket : test::StageRig {};

struct ArenaCase {
    const char* id;
    size_t breakables, omnis, swings, wind_mats, water_mats, falls;
    const char* lighting;  // the warm-up's lighting key
    Vec3 lamp_spot;        // the warm-up spot under the first lamp, when there is one
};

TEST_F(FallsPalaceMarket, EachArenaLeavesItsPiecesPoolsAndWarmUpSpots) {
    const ArenaCase cases[] = {
        {"waterfall", 4, 0, 0, 1, 3, 8, "", {}},
        {"cloud_palace", 4, 0, 0, 1, 0, 0, "", {}},
        {"lantern_market", 10, 8, 2, 0, 0, 0, "omni", {-9, 3.25f, -1.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        st->build(c.id);
        EXPECT_EQ(st->id, c.id);
        ASSERT_TRUE(st->_dmg_ready);
        EXPECT_EQ(st->_dec.size(), 32u);
        EXPECT_EQ(st->_chunks.size(), 28u);
        EXPECT_EQ(st->warm_materials().size(), 4u);
        EXPECT_TRUE(st->_batches.empty());
        EXPECT_EQ(st->_breakables.size(), c.breakables);
        for (const auto& b : st->_breakables) {
            EXPECT_LT(std::fabs(std::fabs(b.pos.x) - 5.4f), 2.4f) << "within the wall-shatter zone";
        }
        EXPECT_EQ(content<OmniLight>().size(), c.omnis);
        EXPECT_EQ(content<Node>("Swing").size(), c.swings);
        EXPECT_EQ(st->_sway.size(), c.swings);
        EXPECT_EQ(st->_gust_mats.size(), c.wind_mats);
        EXPECT_EQ(st->_water_mats.size(), c.water_mats);
        EXPECT_EQ(content<MeshInstance>("Fall").size(), c.falls);
        ASSERT_NE(st->_sun(), nullptr);
        EXPECT_TRUE(st->_sun()->shadow_enabled);
        Node* omni = first_of(st, "OmniLight3D");
        EXPECT_EQ(std::string(omni ? "omni" : "") + (first_of(st, "SpotLight3D") ? "spot" : ""), c.lighting);
        if (omni) {
            const Vec3 spot = omni->global_position() - Vec3{0, 0.15f, 0};
            EXPECT_NEAR(spot.x, c.lamp_spot.x, 1e-5);
            EXPECT_NEAR(spot.y, c.lamp_spot.y, 1e-5);
            EXPECT_NEAR(spot.z, c.lamp_spot.z, 1e-5);
        }
    }
}

TEST_F(FallsPalaceMarket, EveryArenaIdBuildsWithItsDamagePoolsReady) {
    for (std::string_view id : StageService::IDS) {
        SCOPED_TRACE(std::string(id));
        st->build(std::string(id));
        ASSERT_TRUE(st->_dmg_ready);
        ASSERT_NE(st->_dmg_root, nullptr);
        EXPECT_EQ(st->_dmg_root->children().size(), 32u + 28u + 8u + 4u);
    }
}

TEST_F(FallsPalaceMarket, TwoBuildsAreTheSameEvenWithDamageDrawsBetween) {
    for (const char* id : {"waterfall", "cloud_palace", "lantern_market"}) {
        SCOPED_TRACE(id);
        st->build(id);
        const std::string first = st->digest();
        for (const char* kind : {"hit", "floor", "wall", "super"}) st->damage("earth", {1, 0.5f, 0}, 0.9, kind);
        st->tick(0.5);
        st->build(id);
        EXPECT_EQ(st->digest(), first);
        Stage* other = scene.root()->add<Stage>();
        other->build(id);
        EXPECT_EQ(other->digest(), first) << "a second arena object of the run builds the same";
        scene.root()->remove_child(other);
    }
    st->build("waterfall");
    const std::string falls = st->digest();
    st->build("cloud_palace");
    EXPECT_NE(st->digest(), falls);
}

TEST_F(FallsPalaceMarket, WaterfallSheetsShareOneShaderAndNoVineCrossesTheFall) {
    st->build("waterfall");
    const auto sheets = content<MeshInstance>("Fall");
    ASSERT_EQ(sheets.size(), 8u);
    std::set<float> speeds;
    std::set<const Material*> own;
    for (auto* s : sheets) {
        own.insert(s->material_override.get());
        auto* m = dynamic_cast<ShaderMaterial*>(s->material_override.get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->shader, st->_fall_shader()) << "one shader for every sheet";
        speeds.insert(*std::get_if<float>(m->param("speed")));
        EXPECT_FALSE(s->cast_shadow);
    }
    EXPECT_EQ(speeds.size(), 8u);
    EXPECT_EQ(own.size(), 8u) << "each sheet its own material";
    // The upper stage from 4.8 to 14 m, the back layer 4.2 m wide.
    EXPECT_FLOAT_EQ(sheets[0]->position.y, 9.4f);
    EXPECT_FLOAT_EQ(sheets[0]->scale.x, 4.2f);
    EXPECT_FLOAT_EQ(sheets[0]->scale.y, 9.2f);
    // Only the plunge pool foams; the pools draw before the mist and spray.
    ASSERT_EQ(st->_water_mats.size(), 3u);
    EXPECT_EQ(*std::get_if<float>(st->_water_mats[0]->param("foam")), 0.6f);
    EXPECT_EQ(*std::get_if<float>(st->_water_mats[1]->param("foam")), 0.f);
    EXPECT_EQ(*std::get_if<float>(st->_water_mats[2]->param("foam")), 0.f);
    for (const auto& w : st->_water_mats) EXPECT_LT(w->render_priority, 0);
    // The vines' batch: every vertex at least 3 m from the fall's axis, hanging between 2 and 11 m.
    MeshInstance* vines = nullptr;
    for (auto* b : content<MeshInstance>("Batch"))
        if (b->material_override == st->_gust_mats.at(0)) vines = b;
    ASSERT_NE(vines, nullptr);
    for (const Vec3& v : vines->mesh->surface_arrays(0).vertices) {
        EXPECT_GE(std::fabs(v.x), 3.0f);
        EXPECT_LE(v.y, 11.0f + 1e-4f);
        EXPECT_GE(v.y, 2.0f - 1e-4f);
    }
    // The valley's tint is the waterfall's alone.
    st->build("courtyard");
    EXPECT_EQ(st->_kit_tint, (Color{1, 1, 1, 1}));
}

TEST_F(FallsPalaceMarket, CloudPalaceBandIsNewEveryBuildAndDrawnUnderTheMist) {
    st->build("cloud_palace");
    auto band = content<MeshInstance>("Horizon");
    ASSERT_EQ(band.size(), 1u);
    auto* m = dynamic_cast<ShaderMaterial*>(band[0]->material_override.get());
    ASSERT_NE(m, nullptr);
    EXPECT_LT(m->render_priority, 0);
    EXPECT_EQ(m->shader->depth_draw, DepthDraw::Never);
    EXPECT_FALSE(band[0]->cast_shadow);
    const Aabb b = band[0]->mesh->aabb();
    EXPECT_NEAR(b.max.x, 700, 1e-2);
    EXPECT_NEAR(band[0]->position.y + b.min.y, -33, 1e-3);
    EXPECT_NEAR(band[0]->position.y + b.max.y, 57, 1e-3);
    const uint64_t shader_id = m->shader->id();
    st->build("cloud_palace");
    auto* again = dynamic_cast<ShaderMaterial*>(content<MeshInstance>("Horizon").at(0)->material_override.get());
    EXPECT_NE(again->shader->id(), shader_id) << "the shader keeper meets a new shader at every build";
    EXPECT_EQ(content<MeshInstance>("CloudSea").size(), 1u);
    // One wind material for both flags: a single batch.
    size_t flag_batches = 0;
    for (auto* bt : content<MeshInstance>("Batch")) flag_batches += bt->material_override == st->_gust_mats.at(0);
    EXPECT_EQ(flag_batches, 1u);
}

TEST_F(FallsPalaceMarket, MarketLanternsSwingInTwoGroupsThatOnlyASuperRocks) {
    st->build("lantern_market");
    const auto groups = content<Node>("Swing");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->position, (Vec3{0, 5.0f, -5.0f}));
    EXPECT_EQ(groups[1]->position, (Vec3{0, 4.8f, 2.0f}));
    // Lantern bodies: the four glowing row colours, one batch each per group; their spheres counted
    // by vertices. Group A holds rows 1 and 2, group B rows 3 to 5.
    const size_t per_sphere = st->_unit_sph(8)->surface_arrays(0).vertices.size();
    size_t counts[2] = {0, 0};
    for (int g = 0; g < 2; ++g)
        for (const auto& c : groups[size_t(g)]->children()) {
            auto* mi = dynamic_cast<MeshInstance*>(c.get());
            auto* sm = mi ? dynamic_cast<StandardMaterial*>(mi->material_override.get()) : nullptr;
            if (sm && sm->emission_enabled && sm->emission_energy == 2.3f)
                counts[g] += mi->mesh->surface_arrays(0).vertices.size() / per_sphere;
        }
    EXPECT_EQ(counts[0], 72u);
    EXPECT_EQ(counts[1], 108u);
    // Only a super on the fight line rocks them; the street, shops and stalls never move.
    std::vector<std::pair<Node*, Transform>> still;
    for (const auto& c : st->_content->children())
        if (c->name == "Batch") still.push_back({c.get(), c->transform()});
    for (const char* kind : {"hit", "floor", "wall"}) st->damage("fire", {0, 1, 0}, 1.0, kind);
    for (const auto& s : st->_sway) EXPECT_EQ(s.kick, 0.0) << "no kick from hits, floors or walls";
    st->damage("fire", {-6, 1, 0}, 0.3, "super");
    for (const auto& s : st->_sway) EXPECT_EQ(s.kick, 1.0);
    st->damage("air", {6, 1, 0}, 0.3, "super");
    for (const auto& s : st->_sway) EXPECT_EQ(s.kick, 1.5) << "capped";
    const Quat calm = groups[0]->rotation;
    st->tick(0.25);
    EXPECT_NE(groups[0]->rotation, calm);
    for (const auto& [n, t] : still) {
        EXPECT_EQ(n->transform().origin, t.origin);
        EXPECT_EQ(n->transform().rotation, t.rotation);
    }
    // Decals on the street lie flush with it.
    st->damage("earth", {2, 0, 0}, 0.5, "floor");
    EXPECT_LE(st->_dec[(st->_dec_i - 1) % 32].n->position.y, 0.0151f);
}

TEST_F(FallsPalaceMarket, MarketLampsFlickerAndWallsBreakTheirOwnSide) {
    st->build("lantern_market");
    const auto lamps = content<OmniLight>();
    ASSERT_EQ(lamps.size(), 8u);
    EXPECT_FLOAT_EQ(lamps[7]->position.z, 3.0f);
    // On a fresh clock: 1.8 (1 + 0.04 (sin 1.7 i + sin i)); exactly 1.8 for the first lamp.
    st->tick(0.0);
    for (size_t i = 0; i < 8; ++i) {
        const double k = double(i);
        EXPECT_NEAR(lamps[i]->energy, 1.8 * (1 + 0.04 * (std::sin(1.7 * k) + std::sin(k))), 1e-5);
    }
    std::set<float> seen;
    for (int f = 0; f < 30; ++f) {
        st->tick(1.0 / 60);
        seen.insert(lamps[0]->energy);
        EXPECT_LE(std::fabs(lamps[0]->energy - 1.8f), 1.8f * 0.08f + 1e-5f);
    }
    EXPECT_GT(seen.size(), 20u) << "the lamps flicker frame by frame";

    // The right vase stands exactly on the picking rule's whole number: it is the first vase.
    EXPECT_EQ(st->_breakables[9].n->name, "ceramic_vase_01");
    EXPECT_EQ(st->_breakables[4].n->name, "ceramic_vase_03");
    st->damage("earth", {6.9f, 1, 0}, 0.8, "wall");
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(st->_breakables[i].alive, i < 5) << "breakable " << i;
    for (size_t i = 5; i < 10; ++i) EXPECT_FALSE(st->_breakables[i].n->visible);
    st->reset_damage();
    for (const auto& b : st->_breakables) EXPECT_TRUE(b.alive && b.n->visible);
}

}  // namespace
}  // namespace velmora
