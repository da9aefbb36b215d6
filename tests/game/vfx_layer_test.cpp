// The effects layer's core: easing, the real-time clock through slow motion, the piece and burst caps,
// the animation kinds, fading, the falling piece's shake and the texture cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/io/files.h"
#include "platform/io/image.h"
#include "game/vfx_rig.h"

namespace velmora {
namespace {

using test::VfxRig;

TEST(VfxEase, CurvesByTheirParameter) {
    struct Case {
        double x, c, want;
    };
    // The rows fit one rule: between 0 and 1 the curve is 1 - (1 - x)^(1/c), above 1 it is x^c,
    // below 0 it is an in-out curve of power -c, and at 0 the result is 0. With c = -2, x = 0.25
    // gives 0.5 * 0.5^2 = 0.125.
    const Case cases[] = {
        {0.5, 0.4, 1.0 - std::pow(0.5, 2.5)},   // fast start
        {0.5, 2.0, 0.25},                       // slow start
        {0.25, -2.0, 0.125},                    // in-out, first half
        {0.75, -2.0, 0.875},                    // in-out, second half
        {0.7, 0.0, 0.0},
        {-1.0, 0.4, 0.0},                       // clamped
        {2.0, 2.4, 1.0},
        {1.6 * 0.625, 2.4, 1.0},                // the falling piece lands at 0.625 of its life
    };
    for (const Case& k : cases) EXPECT_NEAR(Vfx::ease(k.x, k.c), k.want, 1e-12) << k.x << " " << k.c;
    // Lightening by 0.5 moves a channel halfway to white: 0.2 becomes 0.6, 0.6 becomes 0.8 and 1.0
    // stays. Alpha is left as it was.
    const Color l = Vfx::lighten({0.2f, 0.6f, 1.0f, 0.5f}, 0.5);
    test::expect_color(l, {0.6f, 0.8f, 1.0f});
    EXPECT_FLOAT_EQ(l.a, 0.5f);
}

TEST(VfxClock, PiecesRunOnRealTimeAndBurstsOnRealSecondsThroughSlowMotion) {
    VfxRig rig;
    // At this scale 13 frames are 0.217 s of real time but only 0.043 s of game time. A piece with
    // a life of 0.2 s would still be there if it ran on the scaled clock.
    rig.app.time_scale = 0.2;
    rig.vfx->_flare("flare_01", {0, 1, 0}, {1, 1, 1}, 1.0, 0.2, 0.5, 1.0, 1.0);
    // The burst is released by a real-time timer of its 0.6 s life plus 0.5 s, so the frame counts
    // below stop just before and just after 1.1 s.
    ASSERT_TRUE(rig.vfx->_tparticles({0, 1, 0}, {1, 1, 1}, "spark_01", 10, 2.0, 0.2, {0, 0, 0}, 0.6));
    rig.frames(11);   // 0.183 s of real time
    EXPECT_EQ(rig.vfx->pieces.size(), 1u);
    rig.frames(2);    // 0.217 s
    EXPECT_TRUE(rig.vfx->pieces.empty());
    EXPECT_EQ(rig.vfx->emitters, 1);
    rig.frames(52);   // 1.083 s
    EXPECT_EQ(rig.vfx->emitters, 1);
    // Its particles moved on the shortened clock: about 0.22 s of their 0.6 s life.
    const auto* burst = [&]() -> const Particles* {
        // One burst is running, so the first visible particle node is the right one; free slots
        // stay among the children but are hidden.
        for (const auto& c : rig.vfx->children())
            if (auto* p = dynamic_cast<const Particles*>(c.get()); p && p->visible) return p;
        return nullptr;
    }();
    ASSERT_NE(burst, nullptr);
    float age = 0;
    // The oldest living particle shows how far the burst's own clock has run: 65 frames / 60 * 0.2
    // = 0.217 s.
    for (const auto& p : burst->particles())
        if (p.alive) age = std::max(age, p.age);
    EXPECT_NEAR(age, 0.217, 0.02);
    rig.frames(2);    // 1.117 s: freed, its particles unfinished
    EXPECT_EQ(rig.vfx->emitters, 0);
    // The node can still be read after its release because the burst is hidden and kept for reuse,
    // not destroyed.
    EXPECT_FALSE(burst->visible);
}

TEST(VfxCaps, TheOldestPieceMakesRoomAndBurstsPastTheCapAreDropped) {
    VfxRig rig;
    std::vector<MeshInstance*> made;
    // A life of 5 s, with no frame run in between, means that no piece can expire by itself.
    // Whatever disappears below was evicted.
    for (int i = 0; i < Vfx::MAX_PIECES; ++i)
        made.push_back(rig.vfx->_flare_piece("fx_ring", {float(i) * 0.01f, 1, 0}, {1, 1, 1}, 1, 5.0, 1, 1));
    ASSERT_EQ(rig.vfx->pieces.size(), size_t(Vfx::MAX_PIECES));
    MeshInstance* extra = rig.vfx->_flare_piece("fx_star", {0, 2, 0}, {1, 1, 1}, 1, 5.0, 1, 1);
    EXPECT_EQ(rig.vfx->pieces.size(), size_t(Vfx::MAX_PIECES));
    // The list runs from oldest to newest: after the eviction the second piece made is at the
    // front and the newcomer at the back.
    EXPECT_EQ(rig.vfx->pieces.front().node, made[1]);
    EXPECT_EQ(rig.vfx->pieces.back().node, extra);
    // The evicted piece's node is gone from view at once; its slot shows the newcomer.
    EXPECT_TRUE(extra == made[0] || !made[0]->visible);
    EXPECT_LE(rig.vfx->piece_slots(), Vfx::MAX_PIECES + 1);

    for (int i = 0; i < Vfx::MAX_EMITTERS; ++i)
        EXPECT_TRUE(rig.vfx->_particles({0, 1, 0}, {1, 1, 1}, 4, 1.0, rig.vfx->_quad(0.1, 0.1), {0, 0, 0}));
    // Textured and plain bursts draw on the same cap, so both calls are refused once plain ones
    // have filled it. Unlike a piece, a new burst never pushes out an old one: the call returns
    // false.
    EXPECT_FALSE(rig.vfx->_tparticles({0, 1, 0}, {1, 1, 1}, "spark_01", 4, 1.0, 0.1, {0, 0, 0}));
    EXPECT_FALSE(rig.vfx->_particles({0, 1, 0}, {1, 1, 1}, 4, 1.0, rig.vfx->_quad(0.1, 0.1), {0, 0, 0}));
    EXPECT_EQ(rig.vfx->emitters, Vfx::MAX_EMITTERS);
    EXPECT_EQ(rig.vfx->burst_slots(), Vfx::MAX_EMITTERS);
    rig.run(1.2);   // every burst's timer (0.6 + 0.5 s) has fired
    EXPECT_EQ(rig.vfx->emitters, 0);
    EXPECT_TRUE(rig.vfx->_tparticles({0, 1, 0}, {1, 1, 1}, "spark_01", 4, 1.0, 0.1, {0, 0, 0}));
    EXPECT_EQ(rig.vfx->burst_slots(), Vfx::MAX_EMITTERS);   // reused, not made anew
}

// The pieces here all live 1.0 s, so the seconds passed to _animate are also the fraction of life
// used. Calling it directly leaves the app's clock out of the sums.
TEST(VfxKinds, EachKindAnimatesAndFadesByItsOwnCurve) {
    VfxRig rig;
    Vfx& v = *rig.vfx;
    MeshInstance* grow = v._flare_piece("fx_ring", {0, 1, 0}, {1, 1, 1}, 1, 1.0, 0.5, 2.5, 0.8);
    MeshInstance* swipe = v._slash("fx_speed", {0, 1, 0}, {1, 1, 1}, 1, 1, -1, 1.0, 0.0, 1.0);
    MeshInstance* spin = v._spin("proj_air", {0, 1, 0}, {1, 1, 1}, 1, 1.0, 1.0, 1.0, 3.0);
    MeshInstance* fly = v._mesh(v._quad(0.1, 0.1), {0, 1, 0}, {1, 1, 1}, 0.5);
    Vfx::PieceData d;
    d.v = {2, 0, 0};
    v._add(fly, Vfx::Kind::fly, 1.0, d);
    MeshInstance* rise = v._mesh(v._quad(0.1, 0.1), {0, 1, 0}, {1, 1, 1}, 0.45);
    v._add(rise, Vfx::Kind::rise, 1.0);

    // The starting alpha is stored apart from the material's current one, because fading has to
    // scale the original value and not what the last frame left.
    EXPECT_DOUBLE_EQ(v.base_alpha(grow), 0.8);
    EXPECT_DOUBLE_EQ(v.base_alpha(swipe), 1.0);
    EXPECT_DOUBLE_EQ(v.base_alpha(spin), 0.95);
    v._animate(0.5);
    const double k = 0.5;
    // With k = 0.5 the eased value is 1 - 0.5^2.5 = 0.823, so the scale is 0.5 + 2 * 0.823 =
    // 2.146, well past the midpoint of 1.5.
    EXPECT_NEAR(grow->scale.x, 0.5 + 2.0 * Vfx::ease(k, 0.4), 1e-5);
    EXPECT_NEAR(VfxRig::mat(grow).albedo.a, 0.8 * (1 - k), 1e-5);            // linear
    // Halfway through, the swipe still has 0.75 of its alpha, while the ring's linear fade has
    // already cut 0.8 to 0.4.
    EXPECT_NEAR(VfxRig::mat(swipe).albedo.a, 1.0 * (1 - k * k), 1e-5);        // stays strong longer
    EXPECT_FLOAT_EQ(swipe->scale.x, -1.f);                                     // mirrored, never rescaled
    const Quat want_swipe = Quat::euler({0, 0, float(Vfx::ease(k, 0.3))});
    EXPECT_NEAR(swipe->rotation.z, want_swipe.z, 1e-5);
    // The z part of a quaternion is the sine of half the angle, hence the division by 2 here and
    // in the later check.
    EXPECT_NEAR(spin->rotation.z, std::sin(3.0 * 0.5 / 2), 1e-5);             // 1.5 rad about z
    EXPECT_NEAR(fly->position.x, 1.0, 1e-5);
    EXPECT_NEAR(rise->scale.x, 1 - 0.8 * k, 1e-5);
    EXPECT_NEAR(rise->scale.y, 1.0, 1e-5);                                     // full height from a third of its life
    v._animate(0.25);
    EXPECT_NEAR(spin->rotation.z, std::sin(3.0 * 0.75 / 2), 1e-5);            // keeps turning on what it had
    // The steps now add up to exactly 1.0 s. Reaching the life is enough to remove a piece; it
    // need not be exceeded.
    v._animate(0.25);
    EXPECT_TRUE(v.pieces.empty());
    for (auto* n : {grow, swipe, spin, fly, rise}) EXPECT_FALSE(n->visible);
}

// The piece lives 0.7 s and comes to rest at 0.625 of that, 0.4375 s. The shake comes slightly
// earlier, between 0.433 and 0.435 s, so that the jolt meets the impact.
TEST(VfxKinds, AFallingPieceLandsAndShakesOnce) {
    VfxRig rig;
    rig.vfx->_part("mountain", {0, 1, 0}, 1, {1, 1, 1}, false);
    ASSERT_EQ(rig.vfx->pieces.size(), 1u);
    MeshInstance* rock = rig.newest().node;
    EXPECT_TRUE(rock->cast_shadow);
    EXPECT_FALSE(VfxRig::mat(rock).unshaded);
    EXPECT_FLOAT_EQ(rock->position.x, 0.4f);
    // _animate takes a step and not a moment, so the time already run is subtracted: going from
    // 0.433 to 0.435 passes 0.002. The moments asked for must therefore rise.
    auto advance_to = [&](double t) { rig.vfx->_animate(t - rig.newest().t); };
    advance_to(0.433);
    EXPECT_GT(rock->position.y, 0.9f);
    EXPECT_DOUBLE_EQ(rig.game->shake, 0.0);
    advance_to(0.435);
    EXPECT_DOUBLE_EQ(rig.game->shake, 0.35);
    // Lowering the shake by hand makes a second trigger visible, since it would raise the value to
    // 0.35 again.
    rig.game->shake = 0.1;
    advance_to(0.4375);
    EXPECT_NEAR(rock->position.y, 0.9, 1e-6);
    EXPECT_DOUBLE_EQ(rig.game->shake, 0.1);   // once only
    advance_to(0.6);
    EXPECT_NEAR(rock->position.y, 0.9, 1e-6);
    EXPECT_FLOAT_EQ(VfxRig::mat(rock).albedo.a, 1.f);   // never fades

    VfxRig alone(false);   // without a director the landing shakes nothing, and nothing breaks
    alone.vfx->_part("mountain", {0, 1, 0}, -1, {1, 1, 1}, false);
    // A single step of the whole 0.7 s passes the landing and the end of life together, so the
    // landing code runs without a director even on a long frame.
    alone.vfx->_animate(0.7);
    EXPECT_TRUE(alone.vfx->pieces.empty());
}

TEST(VfxTextures, MissingFilesAreLookedUpOnceAndShowPlainSquares) {
    VfxRig rig;
    const size_t before = rig.vfx->tex_lookups.size();
    EXPECT_NE(rig.vfx->_tex("flare_01"), nullptr);   // loaded at start-up
    EXPECT_EQ(rig.vfx->tex_lookups.size(), before);
    MeshInstance* a = rig.vfx->_flare_piece("no_such_sprite", {0, 1, 0}, {1, 0, 0}, 1, 1, 1, 1);
    rig.vfx->_flare_piece("no_such_sprite", {0, 1, 0}, {1, 0, 0}, 1, 1, 1, 1);
    // Two pieces asked for the missing name but one lookup was added: the failure is remembered as
    // well, so a missing sprite does not cost a file search per piece.
    EXPECT_EQ(rig.vfx->tex_lookups.size(), before + 1);
    EXPECT_EQ(VfxRig::mat(a).albedo_texture, nullptr);
    EXPECT_EQ(VfxRig::mat(a).blend, BlendMode::Add);
    EXPECT_TRUE(VfxRig::mat(a).unshaded);
}

TEST(VfxTextures, StartUpLoadsWhatThePackagedFolderLists) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("velmora_vfx_assets_" + std::to_string(::getpid()));
    fs::create_directories(root / "vfx");
    Image(4, 4, {1, 1, 1, 1}).save_png((root / "vfx" / "glow.png").string());
    // The names reduce to two sprites. ring.png.import and its .remap are both ring,
    // glow.png.import repeats the real glow.png, and notes.txt is no sprite. This gives the sorted
    // list glow, ring, without repeats.
    for (const char* f : {"ring.png.import", "ring.png.import.remap", "glow.png.import", "notes.txt"})
        std::ofstream(root / "vfx" / f) << "x";
    const std::string old = Files::asset_root();
    // The root must be switched before the rig is built, because the layer reads the folder while
    // starting up.
    Files::set_asset_root(root.string());
    {
        VfxRig rig;
        EXPECT_EQ(rig.vfx->tex_lookups, (std::vector<std::string>{"glow", "ring"}));
        EXPECT_NE(rig.vfx->_tex("glow"), nullptr);
        EXPECT_EQ(rig.vfx->_tex("ring"), nullptr);   // listed, but only its import record is here
        EXPECT_EQ(rig.vfx->tex_lookups.size(), 2u);
    }
    Files::set_asset_root(root.string() + "/none");
    {
        VfxRig rig;   // no folder at all: nothing at start-up, each name once on first use
        EXPECT_TRUE(rig.vfx->tex_lookups.empty());
        rig.vfx->_flare("fx_star", {0, 1, 0}, {1, 1, 1}, 1, 1, 1, 1, 1);
        rig.vfx->_flare("fx_star", {0, 1, 0}, {1, 1, 1}, 1, 1, 1, 1, 1);
        EXPECT_EQ(rig.vfx->tex_lookups, std::vector<std::string>{"fx_star"});
    }
    // The asset root is shared by the whole process, so it is put back before the folder is
    // deleted; later tests would otherwise search a folder that is gone.
    Files::set_asset_root(old);
    fs::remove_all(root);
}

TEST(VfxMaterials, TheTwoFamiliesAndTheWarmUpVariants) {
    VfxRig rig;
    MeshInstance* glow = rig.vfx->_mesh(rig.vfx->_quad(1, 1), {0, 0, 0}, {0.2f, 0.4f, 0.6f});
    const StandardMaterial& g = VfxRig::mat(glow);
    EXPECT_TRUE(g.unshaded);
    EXPECT_EQ(g.blend, BlendMode::Add);
    EXPECT_EQ(g.cull, CullMode::Disabled);
    EXPECT_FLOAT_EQ(g.albedo.a, 0.8f);
    EXPECT_FALSE(glow->cast_shadow);
    MeshInstance* puff = rig.vfx->_flare_piece("smoke_07", {0, 0, 0}, {1, 1, 1}, 1, 1, 1, 1, 0.5, false);
    EXPECT_EQ(VfxRig::mat(puff).blend, BlendMode::Mix);
    EXPECT_EQ(VfxRig::mat(puff).billboard, Billboard::Enabled);
    MeshInstance* ring = rig.vfx->_floor_ring({0, 0.04f, 0.2f}, {1, 1, 1}, 2.0, 0.3);
    EXPECT_EQ(VfxRig::mat(ring).billboard, Billboard::Disabled);
    EXPECT_DOUBLE_EQ(rig.vfx->base_alpha(ring), 0.85);
    // A quarter turn about x lays the quad down. Its quaternion holds the sine of half that angle,
    // 45 degrees, so x is about -0.707.
    EXPECT_NEAR(ring->rotation.x, -std::sin(PI_F / 4), 1e-6);   // laid flat, facing up

    const auto warm = rig.vfx->warm_materials();
    ASSERT_EQ(warm.size(), 6u);
    struct Want {
        bool tex, add, particle, billboard;
    };
    // The rows follow the order of the returned list. Particle variants take their colour from the
    // vertices, and no row is both particle and billboard.
    const Want want[] = {{false, true, false, false}, {true, true, true, false},  {true, true, false, true},
                         {true, false, true, false},  {true, false, false, true}, {true, true, false, false}};
    for (size_t i = 0; i < warm.size(); ++i) {
        const auto& m = static_cast<const StandardMaterial&>(*warm[i]);
        EXPECT_EQ(m.albedo_texture != nullptr, want[i].tex) << i;
        EXPECT_EQ(m.blend == BlendMode::Add, want[i].add) << i;
        EXPECT_EQ(m.vertex_color_use_as_albedo, want[i].particle) << i;
        EXPECT_EQ(m.billboard == Billboard::Enabled, want[i].billboard) << i;
        EXPECT_TRUE(m.unshaded) << i;
    }
    // The first list is still held here, so its materials are alive and a new one cannot happen to
    // get the same address.
    EXPECT_NE(rig.vfx->warm_materials()[0], warm[0]);   // a new list each time
}

}  // namespace
}  // namespace velmora
