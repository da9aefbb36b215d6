// The arena's damage reactions, headless: pools made once per build and reused in rings, where decals
// land, what shatters, how debris falls and settles, and the gust and surge decaying on the arena clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/arena/stage.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"

namespace velmora {
namespace {

size_t count_nodes(const Node* n) {
    size_t k = 1;
    for (const auto& c : n->children()) k += count_nodes(c.get());
    return k;
}

// Id of the next material made: no material was made in between when two probes are one apart.
uint64_t probe_material_id() { return StandardMaterial().id(); }

struct DamageFixture : ::testing::Test {
    Scene scene;
    Stage* st = scene.root()->add<Stage>();
    void SetUp() override { st->build("courtyard"); }

    std::vector<size_t> shown_decals() const {
        std::vector<size_t> out;
        for (size_t i = 0; i < st->_dec.size(); ++i)
            if (st->_dec[i].n->visible) out.push_back(i);
        return out;
    }
    const Stage::Decal& last_decal() const { return st->_dec[(st->_dec_i - 1) % st->_dec.size()]; }
    // A breakable of our own at x, on the fight line.
    Node* prop_at(float x) {
        Node* n = st->_content->add<Node>("probe_prop");
        n->position = {x, 0, 0};
        st->_breakable(n, {0.5f, 0.4f, 0.3f, 1});
        return n;
    }
};

TEST_F(DamageFixture, TheDamageGroupHoldsItsPoolsAndNoCallMakesANodeOrMaterial) {
    ASSERT_NE(st->_dmg_root, nullptr);
    EXPECT_EQ(st->_dmg_root->name, "Damage");
    EXPECT_EQ(st->_dmg_root->parent(), st->_content);
    size_t decals = 0, chunks = 0, emitters = 0;
    for (const auto& c : st->_dmg_root->children()) {
        if (c->name == "Decal") ++decals;
        else if (c->name == "Chunk") ++chunks;
        else if (dynamic_cast<Particles*>(c.get())) ++emitters;
    }
    EXPECT_EQ(decals, 32u);
    EXPECT_EQ(chunks, 28u);
    EXPECT_EQ(emitters, 12u) << "8 bursts and 4 flames";

    const size_t nodes = count_nodes(st);
    const uint64_t before = probe_material_id();
    const char* elements[] = {"earth", "fire", "water", "wood", "metal", "air", "plasma"};
    const char* kinds[] = {"hit", "floor", "wall", "super"};
    for (const char* e : elements)
        for (const char* k : kinds)
            for (double p : {-1.0, 0.0, 0.56, 1.0, 3.0}) {
                st->damage(e, {float(p * 3), 0.5f, 0}, p, k);
                st->tick(1.0 / 60);
            }
    EXPECT_EQ(count_nodes(st), nodes);
    EXPECT_EQ(probe_material_id(), before + 1) << "only the probe itself was made";
    EXPECT_EQ(st->warm_materials().size(), 4u);
}

TEST_F(DamageFixture, DecalsLandWhereTheRulesPutThemAndTheRingReusesTheOldest) {
    // A hit low and hard enough lays a floor decal of 0.5 + 0.5 p; higher or softer, none.
    st->damage("earth", {1, 0.8f, 0}, 0.56, "hit");
    st->damage("earth", {1, 0.7f, 0}, 0.55, "hit");
    EXPECT_TRUE(shown_decals().empty());
    st->damage("earth", {1, 0.7f, 0}, 0.56, "hit");
    ASSERT_EQ(shown_decals().size(), 1u);
    EXPECT_NEAR(last_decal().n->scale.x, 0.78f, 1e-5);
    EXPECT_EQ(last_decal().m->albedo_texture, st->_crack_tex);

    // A floor reaction beyond the floor's edge is pulled in to 6.6; a wall reaction at 0 takes the right wall.
    st->damage("fire", {8, 1.5f, 2}, 0.6, "floor");
    EXPECT_FLOAT_EQ(last_decal().n->position.x, 6.6f);
    EXPECT_FLOAT_EQ(last_decal().n->position.z, 0.9f);
    EXPECT_NEAR(last_decal().n->scale.x, 0.9 + 1.3 * 0.6, 1e-5);
    EXPECT_GE(last_decal().n->position.y, 0.006f);
    EXPECT_LE(last_decal().n->position.y, 0.0151f);
    EXPECT_NEAR(last_decal().n->rotation.rotate({0, 0, 1}).y, 1.f, 1e-5) << "lying face up";
    st->damage("metal", {0, 3.0f, 0}, 0.8, "wall");
    EXPECT_FLOAT_EQ(last_decal().n->position.x, 6.86f);
    EXPECT_FLOAT_EQ(last_decal().n->position.y, 2.0f);
    EXPECT_NEAR(last_decal().n->rotation.rotate({0, 0, 1}).x, -1.f, 1e-5) << "facing into the arena";
    EXPECT_FLOAT_EQ(last_decal().m->metallic, 0.8f);
    st->damage("water", {-3, 1, 0}, 0.5, "wall");
    EXPECT_FLOAT_EQ(last_decal().n->position.x, -6.86f);
    EXPECT_NEAR(last_decal().n->rotation.rotate({0, 0, 1}).x, 1.f, 1e-5);
    EXPECT_EQ(last_decal().m->albedo_texture, st->_blob_tex);
    EXPECT_FLOAT_EQ(last_decal().m->roughness, 0.03f) << "a glossy wet patch";
    // The next use of the slot starts from the plain surface again.
    st->damage("air", {0, 0, 0}, 0.5, "floor");
    EXPECT_FLOAT_EQ(last_decal().m->roughness, 1.f);
    EXPECT_FLOAT_EQ(last_decal().m->metallic, 0.f);

    // Fill the ring: the 33rd decal since the build takes the slot of the first.
    st->reset_damage();
    EXPECT_TRUE(shown_decals().empty());
    const uint64_t first = st->_dec_i;
    for (int i = 0; i < 32; ++i) st->damage("earth", {float(i % 6), 0, 0}, 0.5, "floor");
    EXPECT_EQ(shown_decals().size(), 32u);
    Node* first_slot = st->_dec[first % 32].n;
    st->damage("earth", {-5, 0, 0}, 0.5, "floor");
    EXPECT_EQ(last_decal().n, first_slot);
    EXPECT_FLOAT_EQ(first_slot->position.x, -5.f);
}

TEST_F(DamageFixture, WallsAndSupersShatterOnlyThePropsInTheirReach) {
    st->_breakables.clear();
    const float xs[] = {-7.7f, -3.1f, -2.9f, 0.f, 2.9f, 3.1f, 7.7f, 7.9f};
    std::vector<Node*> props;
    for (float x : xs) props.push_back(prop_at(x));
    auto standing = [&] {
        std::vector<float> out;
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i]->visible && st->_breakables[i].alive) out.push_back(xs[i]);
        return out;
    };
    st->damage("earth", {6.9f, 1, 0}, 0.8, "wall");
    EXPECT_EQ(standing(), (std::vector<float>{-7.7f, -3.1f, -2.9f, 0.f, 2.9f, 7.9f})) << "3.0 < x < 7.8 only";
    st->reset_damage();
    EXPECT_EQ(standing().size(), props.size()) << "the reset stands them all up again";
    st->damage("fire", {0, 1, 0}, 0.0, "super");
    EXPECT_EQ(standing(), (std::vector<float>{-7.7f, -3.1f, 3.1f, 7.7f, 7.9f})) << "|x| < 3";
    // A prop shatters once: its debris is not thrown again by the next reaction.
    const uint64_t chunks = st->_chunk_i;
    st->damage("fire", {0, 1, 0}, 0.0, "super");
    EXPECT_EQ(st->_chunk_i, chunks) << "a fire super throws no debris of its own";
    // A prop freed with its node is skipped, neither broken nor stood up.
    props[0]->queue_free();
    st->damage("earth", {-6.9f, 1, 0}, 0.8, "wall");
    EXPECT_TRUE(st->_breakables[0].alive);
    EXPECT_FALSE(st->_breakables[1].alive) << "-3.1 lies within 2.4 m of -5.4";
}

TEST_F(DamageFixture, TheSuperSurgeAndGustDecayOnTheArenaClock) {
    st->damage("earth", {0, 1, 0}, 0.0, "super");
    EXPECT_EQ(st->_gust, 1.0);
    EXPECT_EQ(st->_surge, 1.0);
    // Slow motion at 0.2: ten real seconds of frames are two seconds of arena time.
    for (int i = 0; i < 600; ++i) st->tick(0.2 / 60);
    EXPECT_EQ(st->_surge, 0.0);
    EXPECT_EQ(st->_gust, 0.0);
    // A surge reaches the water materials at once and settles with the level.
    st->build("waterfall");
    ASSERT_FALSE(st->_water_mats.empty());
    st->damage("water", {0, 1, 0}, 0.5, "super");
    for (const auto& m : st->_water_mats) EXPECT_EQ(*std::get_if<float>(m->param("surge")), 1.f);
    st->tick(1.0);
    for (const auto& m : st->_water_mats) EXPECT_NEAR(*std::get_if<float>(m->param("surge")), 0.5f, 1e-6);
    st->reset_damage();
    for (const auto& m : st->_water_mats) EXPECT_EQ(*std::get_if<float>(m->param("surge")), 0.f);
}

TEST_F(DamageFixture, DebrisBouncesRestsAndShrinksAway) {
    st->damage("earth", {0, 0, 0}, 0.5, "floor");
    Stage::Chunk& c = st->_chunks[(st->_chunk_i - 1) % 28];
    c.n->position = {0, 0.04f, 0};
    c.v = {0, 3, 0};
    c.life = 2.0;
    const float s0 = c.n->scale.x;
    float peak_v = 0;
    int bounces = 0;
    float prev_vy = c.v.y;
    for (int i = 0; i < 120 && c.life > 0; ++i) {
        st->tick(1.0 / 120);
        if (prev_vy < 0 && c.v.y > 0) {
            ++bounces;
            EXPECT_NEAR(c.n->position.y, 0.04f, 1e-6);
            if (bounces == 1) peak_v = c.v.y;
        }
        prev_vy = c.v.y;
    }
    EXPECT_EQ(bounces, 1) << "the second landing, at 0.75 m/s, bounces under 0.5 m/s: it rests";
    EXPECT_NEAR(peak_v, 0.75f, 0.1f) << "a quarter of the landing speed (about 3 m/s)";
    EXPECT_EQ(c.v, (Vec3{0, 0, 0})) << "then it rests";
    EXPECT_NEAR(c.n->position.y, 0.04f, 1e-6);
    const Quat resting = c.n->rotation;
    for (int i = 0; i < 42; ++i) st->tick(1.0 / 60);
    EXPECT_EQ(c.n->rotation, resting) << "a resting chunk does not turn";
    EXPECT_LT(c.n->scale.x, 0.9f * s0) << "it shrinks in its last 0.4 s";
    EXPECT_GT(c.n->scale.x, 0.f);
    // A stalled frame in its last moments never turns it inside out.
    c.life = 0.39;
    st->tick(0.35);
    EXPECT_GE(c.n->scale.x, 0.f);
    st->tick(1.0);
    EXPECT_FALSE(c.n->visible);
    EXPECT_EQ(c.life, 0.0);
}

TEST_F(DamageFixture, FlamesTakeTheirOwnSlotsAndStopOnTime) {
    st->damage("fire", {-2, 0, 0}, 0.0, "floor");
    const uint64_t k0 = (st->_flame_i - 1) % 4;
    st->tick(0.5);
    st->damage("fire", {2, 0, 0}, 1.0, "floor");
    const uint64_t k1 = (st->_flame_i - 1) % 4;
    EXPECT_NE(k0, k1);
    EXPECT_TRUE(st->_flames[k0]->emitting);
    EXPECT_NEAR(st->_flames[k1]->scale_max, 1.5f, 1e-6);
    st->tick(1.0);  // the first burnt 1.4 s
    EXPECT_FALSE(st->_flames[k0]->emitting);
    EXPECT_TRUE(st->_flames[k1]->emitting) << "3.0 s at full power";
    st->damage("fire", {0, 0, 0}, 1.0, "floor");
    st->damage("fire", {0, 0, 0}, 1.0, "floor");
    st->damage("fire", {4, 0, 0}, 1.0, "floor");
    EXPECT_EQ((st->_flame_i - 1) % 4, k0) << "the fifth takes the slot used longest ago";
    EXPECT_FLOAT_EQ(st->_flames[k0]->position.x, 4.f);
}

TEST_F(DamageFixture, UnknownKindsAndCallsBeforeThePoolsChangeNothing) {
    const std::string d = st->digest();
    const uint64_t dec = st->_dec_i, chunk = st->_chunk_i, burst = st->_burst_i;
    st->damage("earth", {0, 0, 0}, 1.0, "slam");
    st->damage("earth", {0, 0, 0}, 1.0, "");
    EXPECT_EQ(st->digest(), d);
    EXPECT_EQ(st->_dec_i, dec);
    EXPECT_EQ(st->_chunk_i, chunk);
    EXPECT_EQ(st->_burst_i, burst);
    // A fresh arena object before its first build: every entry point is quiet.
    Stage* bare = scene.root()->add<Stage>();
    bare->damage("earth", {0, 0, 0}, 1.0, "super");
    bare->reset_damage();
    bare->tick(0.1);
    EXPECT_TRUE(bare->warm_materials().empty());
    EXPECT_EQ(bare->_gust, 0.0);
    // The reset after a fight: nothing shown, no kick, levels at zero.
    st->damage("air", {0, 1, 0}, 1.0, "super");
    st->damage("earth", {0, 0, 0}, 1.0, "floor");
    st->reset_damage();
    for (const auto& dc : st->_dec) EXPECT_FALSE(dc.n->visible);
    for (const auto& c : st->_chunks) {
        EXPECT_FALSE(c.n->visible);
        EXPECT_EQ(c.life, 0.0);
    }
    for (Particles* p : st->_flames) EXPECT_FALSE(p->emitting);
    EXPECT_EQ(st->_gust, 0.0);
    EXPECT_EQ(st->_surge, 0.0);
}

TEST_F(DamageFixture, GeneratedCrackAndSplashKeepTheirCharacter) {
    const Image& crack = st->_crack_tex->image;
    ASSERT_EQ(crack.width(), 256);
    EXPECT_EQ(crack.get_pixel(0, 0).a, 0.f) << "transparent away from the cracks";
    EXPECT_GT(crack.get_pixel(128, 128).a, 0.9f) << "opaque where the eight cracks start";
    int inked = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) inked += crack.get_pixel(x, y).a > 0.3f;
    EXPECT_GT(inked, 1500);
    EXPECT_LT(inked, 256 * 256 / 4);
    const Image& blob = st->_blob_tex->image;
    ASSERT_EQ(blob.width(), 128);
    EXPECT_GT(blob.get_pixel(64, 64).a, 0.9f);
    EXPECT_EQ(blob.get_pixel(0, 0).a, 0.f);
    // Both are made on the run's first build and kept by every later one.
    const auto tex = st->_crack_tex;
    st->build("bamboo");
    EXPECT_EQ(st->_crack_tex, tex);
}

}  // namespace
}  // namespace velmora
