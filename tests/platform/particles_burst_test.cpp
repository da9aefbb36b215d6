// CPU particles: one-shot bursts and restarts, gravity and damping, ramps and curves, world space.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/particles.h"
#include "platform/render/scene.h"

namespace velmora {
namespace {

Particles* burst(Scene& s) {
    auto* p = s.root()->add<Particles>("p");
    p->amount = 10;
    p->lifetime = 0.5f;
    p->one_shot = true;
    p->explosiveness = 1.f;
    p->gravity = {0, 0, 0};
    p->spread = 0.f;
    p->velocity_min = p->velocity_max = 2.f;
    return p;
}

TEST(Particles, OneShotBurstEmitsOnceAndRestarts) {
    Scene s;
    Particles* p = burst(s);
    s.process(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 10);
    for (int i = 0; i < 40; ++i) s.process(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 0);
    EXPECT_FALSE(p->emitting);
    for (int i = 0; i < 40; ++i) s.process(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 0);
    p->restart();
    s.process(1.0 / 60);
    EXPECT_EQ(p->alive_count(), 10);
}

TEST(Particles, ContinuousEmissionSpreadsOverTheLifetime) {
    Scene s;
    Particles* p = burst(s);
    p->one_shot = false;
    p->explosiveness = 0.f;
    s.process(0.1);
    int early = p->alive_count();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 10);
    for (int i = 0; i < 60; ++i) s.process(1.0 / 60);
    EXPECT_GE(p->alive_count(), 8);  // steady state: almost all alive
    // A lifetime of zero for a while stops nothing for good: given a length again, it emits again.
    p->lifetime = 0.f;
    for (int i = 0; i < 10; ++i) s.process(1.0 / 60);
    p->lifetime = 1.f;
    for (int i = 0; i < 120; ++i) s.process(1.0 / 60);
    EXPECT_GE(p->alive_count(), 8);
}

TEST(Particles, GravityDampingAndDirection) {
    Scene s;
    Particles* p = burst(s);
    p->direction = {1, 0, 0};
    s.process(0.1);
    for (auto& q : p->particles()) {
        EXPECT_NEAR(q.pos.x, 0.2f, 1e-4);
        EXPECT_NEAR(q.pos.y, 0.f, 1e-4);
    }
    Particles* g = burst(s);
    g->gravity = {0, -10, 0};
    g->damping_min = g->damping_max = 100.f;  // stops the launch speed at once
    g->direction = {1, 0, 0};
    s.process(0.05);
    s.process(0.05);
    for (auto& q : g->particles()) EXPECT_LT(q.vel.x, 1e-3f);
}

TEST(Particles, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    Scene s;
    Particles* w = burst(s);
    w->velocity_min = w->velocity_max = 0.f;
    Particles* l = burst(s);
    l->velocity_min = l->velocity_max = 0.f;
    l->local_coords = true;
    w->position = l->position = {1, 0, 0};
    s.process(0.01);
    w->position = l->position = {5, 0, 0};
    s.process(0.01);
    Mat4 cam;
    SurfaceArrays aw, al;
    w->build_quads(cam, aw);
    l->build_quads(cam, al);
    ASSERT_EQ(aw.vertices.size(), 40u);
    Aabb bw = compute_aabb(aw.vertices), bl = compute_aabb(al.vertices);
    EXPECT_NEAR(bw.center().x, 1.f, 1e-4);
    EXPECT_NEAR(bl.center().x, 5.f, 1e-4);
}

TEST(Particles, ColourRampAndSizeCurve) {
    Particles p;
    p.color_ramp = {{0.f, {1, 0, 0, 1}}, {1.f, {0, 0, 1, 0}}};
    p.scale_curve = {{0.f, 2.f}, {0.5f, 1.f}, {1.f, 0.f}};
    Color mid = p.color_at(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(p.scale_at(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(p.scale_at(2.f), 0.f);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(Particles, BoxEmissionPreRunSpinAndDrawnShape) {
    Scene s;
    auto* p = s.root()->add<Particles>("mist");
    p->amount = 30;
    p->lifetime = 14.f;
    p->emission_box = {2, 0.5f, 1};
    p->velocity_min = p->velocity_max = 0.f;
    p->gravity = {0, 0, 0};
    p->preprocess = 14.f;
    p->angular_velocity_min = p->angular_velocity_max = 90.f;
    p->restart();
    // Pre-run: a full cloud before the first frame.
    EXPECT_GE(p->alive_count(), 28);
    for (auto& q : p->particles()) {
        if (!q.alive) continue;
        EXPECT_LE(std::fabs(q.pos.x), 2.f + 1e-4);
        EXPECT_LE(std::fabs(q.pos.y), 0.5f + 1e-4);
        EXPECT_LE(std::fabs(q.pos.z), 1.f + 1e-4);
    }
    // A particle in mid-life turns at its spin speed.
    size_t k = 0;
    while (k < p->particles().size() && !(p->particles()[k].alive && p->particles()[k].age > 1.f && p->particles()[k].age < 10.f)) ++k;
    ASSERT_LT(k, p->particles().size());
    float a0 = p->particles()[k].angle;
    s.process(0.5);
    EXPECT_NEAR(p->particles()[k].angle - a0, PI_F / 4, 1e-3);
    // The drawn shape gives the quad size and, without a material of its own, the material.
    auto quad = Mesh::quad({2, 3});
    auto m = std::make_shared<StandardMaterial>();
    quad->surface_set_material(0, m);
    p->mesh = quad;
    EXPECT_EQ(p->draw_material(), m);
    EXPECT_EQ(p->draw_size(), Vec2(2, 3));
    auto own = std::make_shared<StandardMaterial>();
    p->material = own;
    EXPECT_EQ(p->draw_material(), own);
}

// A pre-run far past what a float clock can count in 1/30 s steps (or an endless one) still ends.
TEST(Particles, PreRunOfAnyLengthEnds) {
    for (float pre : {3e6f, std::numeric_limits<float>::infinity()}) {
        Particles p;
        p.amount = 8;
        p.lifetime = 2.f;
        p.preprocess = pre;
        p.restart();
        EXPECT_GE(p.alive_count(), 7) << pre;
    }
}

}  // namespace
}  // namespace velmora
