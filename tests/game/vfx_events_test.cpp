// The effects of every fight event type: what each spawns with and without a match, where, in which
// colour, and the marks that keyed events leave (idempotent when an event is reported again).
#include <gtest/gtest.h>

#include "sim/fighter.h"
#include "game/vfx_rig.h"

namespace velmora {
namespace {

using test::expect_color;
using test::VfxRig;
using Texs = std::vector<std::string>;
using E = FightEvent;

// Every event type once, without a match: the textures of the pieces and bursts it spawns.
TEST(VfxEvents, EveryTypeWithoutAMatch) {
    // The expected texture names are matched as whole vectors, so order and repeats count: parry
    // must give its cross first and then two rings. An empty list is a claim too, that the event
    // spawned nothing of that sort.
    struct Case {
        FightEvent e;
        Texs pieces, bursts;
    };
    const Case cases[] = {
        {E::seal(), {}, {}},
        {E::over(), {}, {}},
        {E::guard_counter(0, "Guard Counter", "staff_arc", 1, 1), {}, {}},
        {E::tech_roll(0, 1), {"fx_dust_ring"}, {}},
        {E::weapon_pickup(0, "kapi", 1), {"fx_star"}, {}},
        {E::stance(0, 1), {"fx_ring"}, {}},
        {E::sidestep(0, 1), {}, {"smoke_07"}},
        {E::step(0, -1, 1), {}, {"smoke_07"}},
        {E::wall_jump(0, 6.5, 1.5), {"fx_ring", "fx_speed"}, {"smoke_07"}},
        {E::weapon_sheathe(0, "kapi", 1), {"fx_ring"}, {}},
        {E::disarm(0, "kapi", 1), {}, {}},
        {E::weapon_drop(0, "kapi", 1), {"fx_dust_ring"}, {"spark_04"}},
        {E::swing(0, Tier::heavy, Limb::leg, false, false), {}, {}},
        {E::super(0, "Great Sage", "great_sage", false), {}, {}},
        {E::special(0, "Staff Arc", "staff_arc"), {}, {}},
        {E::devolve(0), {"fx_ring"}, {"twirl_01"}},
        {E::weapon_draw(0, "kapi", "Draw", 1, 1), {"fx_star", "fx_speed"}, {}},
        {E::land(0, 1, 0), {"fx_dust_ring"}, {"smoke_07"}},
        {E::floor(0, 1), {"fx_dust_ring"}, {"smoke_07"}},
        {E::parry(1, 1), {"fx_cross", "fx_ring", "fx_ring"}, {}},
        {E::reversal(0, "Reversal", 1, 1), {}, {}},
        {E::counter(0, 1, 1), {}, {}},
        {E::armor(0, 1, 1, 20), {}, {}},
        {E::just_guard(0, 1, 1, Tier::light), {"fx_ring", "fx_star"}, {}},
        {E::block(0, 1, 1, Tier::light), {"fx_ring"}, {}},
        {E::string(0, "Triple", "lmh", 1, 1), {"fx_cross"}, {}},
        {E::punish(0, 1, 1), {"fx_cross"}, {}},
        {E::counter_hit(0, 1, 1), {}, {}},
        {E::hit(1, 1, 1, Tier::light, Zone::head, 20, "fire", 1, "Jab", "", "L0", false, 0), {"fx_star", "flare_01"},
         {"spark_04"}},
        {E::wall_splat(1, -6.5, 1), {"fx_star", "fx_ring"}, {"smoke_07"}},
        {E::tornado(0, 1, 1.5), {"proj_air", "fx_ring", "", "", "", "", "", "", "", "", "", ""}, {}},
        {E::wall(1, 6.5, 1), {"fx_star", "fx_ring"}, {"smoke_07"}},
        {E::ground_hit(0, 1, 0.2), {"fx_star", "fx_dust_ring"}, {}},
        {E::grab(0, "Throw", "toss", "g1", "kapi_g1", 1, 1), {}, {}},
        {E::slam(0, 1, 0, "earth"), {"fx_dust_ring"}, {"smoke_07"}},
        {E::throw_break(0, 1, 1), {}, {}},
        {E::proj(0, 1, "fire"), {"muzzle_02"}, {"flame_02"}},
        {E::assist(0, "bao"), {"fx_star", "fx_dust_ring"}, {}},
        {E::proj_fizzle(0, 1, 1, "water"), {"proj_water"}, {"smoke_07"}},
        {E::clash(1, 1), {"fx_star", "fx_ring"}, {}},
        {E::proj_escape(1, 1, 1, -1, "air"), {"fx_speed"}, {"spark_04"}},
        {E::tag(0, "bao", false), {"fx_star", "fx_dust_ring"}, {}},
        {E::evolve(0, "kapi", 1), {}, {}},
        {E::ko(1, "bao", true, 1), {"fx_star", "fx_ring", "fx_dust_ring"}, {}},
        {E::timeout(0), {}, {}},
    };
    // A new event type fails here until it gets its own row. If that row has both lists empty, the
    // silent count after the loop has to go up with it.
    ASSERT_EQ(std::size(cases), EVENT_TYPE_COUNT);
    int silent = 0;
    for (const Case& c : cases) {
        // A fresh rig per row keeps marks from leaking into the next one. The counter_hit row
        // stands right before the hit row, and on a shared rig its pending mark would add a gold
        // cross to that hit.
        VfxRig rig;
        rig.vfx->on_event(c.e, nullptr);
        EXPECT_EQ(rig.piece_texs(), c.pieces) << c.e.to_text();
        EXPECT_EQ(rig.burst_texs(), c.bursts) << c.e.to_text();
        // Without a match every own colour is white.
        for (const auto& p : rig.vfx->pieces)
            if (c.e.type() == EventType::tag || c.e.type() == EventType::devolve || c.e.type() == EventType::ko)
                expect_color(VfxRig::mat(p.node).albedo, {1, 1, 1}, c.e.to_text().c_str());
        silent += c.pieces.empty() && c.bursts.empty();
    }
    // The counter mark is counter_hit, which only prepares the next hit. The three that need a
    // match are swing, super and special: with no fighter to ask, there is no height to judge and
    // no current move to read.
    EXPECT_EQ(silent, 15);   // the eleven with no effect here, the counter mark, and three that need a match
}

// The two events work as a pair: counter_hit draws nothing itself and sets pending_counter, and
// the next hit draws the extra cross, ring and burst and clears the flag. The order matters, since
// a hit presented before its counter_hit would stay plain.
TEST(VfxEvents, ACounterHitDecoratesOnlyItsOwnHitAndCountsOnce) {
    VfxRig rig;
    // The same hit event is presented twice below, so whatever differs between the two results
    // comes from the mark alone.
    const auto hit = E::hit(1, 0.5, 1.2, Tier::medium, Zone::torso, 40, "metal", 1, "Palm", "", "M0", false, 0);
    rig.vfx->on_event(E::counter_hit(0, 0.5, 1.2), nullptr);
    rig.vfx->on_event(E::counter_hit(0, 0.5, 1.2), nullptr);   // reported again: still one mark
    rig.vfx->on_event(hit, nullptr);
    const auto crosses = rig.with_tex("fx_cross");
    ASSERT_EQ(crosses.size(), 1u);
    expect_color(VfxRig::mat(crosses[0]->node).albedo, Vfx::GOLD);
    EXPECT_EQ(rig.with_tex("fx_ring").size(), 2u);   // the medium ring and the gold one
    // The hit's own spark_04 is logged before the counter's spark_01, which is why the amount of
    // 14 is read from index 1.
    EXPECT_EQ(rig.burst_texs(), (Texs{"spark_04", "spark_01"}));
    EXPECT_EQ(rig.vfx->burst_log[1].amount, 14);
    EXPECT_FALSE(rig.vfx->pending_counter);
    // Clearing the log leaves the pieces alone, and no time passes in this test. The first hit's
    // cross is therefore still alive, and a count that stays at one means the second hit added
    // none.
    rig.vfx->burst_log.clear();
    rig.vfx->on_event(hit, nullptr);
    EXPECT_EQ(rig.with_tex("fx_cross").size(), 1u);   // the next hit is plain
    EXPECT_EQ(rig.burst_texs(), Texs{"spark_04"});
}

// In both events the side is the one struck. The hit carries its element with it, while the ground
// hit has none and takes that of the opposing fighter.
TEST(VfxEvents, HitsFaceTheAttackerAndTakeTheEventsElement) {
    auto m = test::make_match({"zui"}, {"bao"});   // water against fire
    m->teams[0][0].x = -1;
    m->teams[0][0].facing = 1;
    m->teams[1][0].x = 1;
    m->teams[1][0].facing = -1;
    {
        VfxRig rig;
        // Side 0 is the water fighter on the ground, yet the star checked below is fire: the
        // colour is that of bao on the other side.
        rig.vfx->on_event(E::ground_hit(0, 1, 0.1), m.get());
        rig.vfx->on_event(E::hit(1, 1, 0.4, Tier::heavy, Zone::legs, 50, "water", 2, "Low", "", "cH", false, 0), m.get());
        const auto stars = rig.with_tex("fx_star");
        ASSERT_EQ(stars.size(), 2u);
        expect_color(VfxRig::mat(stars[0]->node).albedo, Vfx::lighten(Vfx::element_color("fire"), 0.4));
        expect_color(VfxRig::mat(stars[1]->node).albedo, Vfx::lighten(Vfx::element_color("water"), 0.45));
        const auto slash = rig.with_tex("fx_speed");
        ASSERT_EQ(slash.size(), 1u);
        EXPECT_FLOAT_EQ(slash[0]->node->scale.x, 1.f);   // side 0 attacks facing +x
        // The event is at x = 1 and the slash sits 0.45 m further along the attack, giving 1.45.
        // An attack toward -x would have put it at 0.55.
        EXPECT_FLOAT_EQ(slash[0]->node->position.x, 1.45f);
    }
    VfxRig rig;   // without a match the direction comes from the struck side
    // Side 0 is struck here, so the attack is taken to come from side 1 and to run toward -x,
    // which mirrors the slash.
    rig.vfx->on_event(E::hit(0, 1, 0.4, Tier::heavy, Zone::legs, 50, "water", 2, "Low", "", "cH", false, 0), nullptr);
    EXPECT_FLOAT_EQ(rig.with_tex("fx_speed")[0]->node->scale.x, -1.f);
}

// The two wall events take their colour from different fighters. A splat on side 1 shows metal,
// the element of kapi who sent mei there, while a wall jump by side 0 shows the jumper's own
// metal.
TEST(VfxEvents, WallsFloorsAndLandings) {
    auto m = test::make_match({"kapi"}, {"mei"});   // metal, wood
    VfxRig rig;
    rig.vfx->on_event(E::wall_splat(1, -6.5, 1.1), m.get());
    const auto star = rig.with_tex("fx_star");
    ASSERT_EQ(star.size(), 1u);
    // Star and ring are drawn 0.2 m in from the wall: -6.5 + 0.2 = -6.3.
    EXPECT_FLOAT_EQ(star[0]->node->position.x, -6.3f);
    EXPECT_FLOAT_EQ(rig.with_tex("fx_ring")[0]->node->position.x, -6.3f);
    expect_color(VfxRig::mat(star[0]->node).albedo, Vfx::lighten(Vfx::element_color("metal"), 0.4));
    expect_color(VfxRig::mat(rig.with_tex("fx_ring")[0]->node).albedo, Vfx::element_color("metal"));
    ASSERT_EQ(rig.vfx->burst_log.size(), 1u);
    EXPECT_GT(rig.vfx->burst_log[0].dir.x, 0.f);   // dust thrown away from the wall
    EXPECT_DOUBLE_EQ(rig.vfx->burst_log[0].spread, 80.0);
    EXPECT_FALSE(rig.vfx->burst_log[0].additive);

    // The ring and the dust grow differently with rec. From 0 to 5 both rise, 0.8 to 1.3 and 3 to
    // 5; from 5 to 10 the ring stays at 1.3 while the dust goes on to 8.
    struct Land {
        int64_t rec;
        double ring;
        int dust;
    };
    for (const Land& l : {Land{0, 0.8, 3}, Land{5, 1.3, 5}, Land{10, 1.3, 8}}) {
        VfxRig r;
        r.vfx->on_event(E::land(0, 2, l.rec), nullptr);
        EXPECT_DOUBLE_EQ(r.newest().data.s1, l.ring) << l.rec;
        EXPECT_EQ(r.vfx->burst_log[0].amount, l.dust) << l.rec;
    }

    VfxRig j;   // a wall jump off the right wall throws its dust and speed lines back left
    j.vfx->on_event(E::wall_jump(0, 6.5, 1.5), m.get());
    EXPECT_LT(j.vfx->burst_log[0].dir.x, 0.f);
    const auto lines = j.with_tex("fx_speed");
    // The lines start 0.7 m in from the wall, 6.5 - 0.7 = 5.8, on the side the jumper leaves
    // toward.
    EXPECT_FLOAT_EQ(lines[0]->node->position.x, 5.8f);
    EXPECT_FLOAT_EQ(lines[0]->node->scale.x, -1.f);
    expect_color(VfxRig::mat(lines[0]->node).albedo, Vfx::lighten(Vfx::element_color("metal"), 0.4));
}

TEST(VfxEvents, AirborneSwingsDrawACrescent) {
    auto m = test::make_match({"kapi"}, {"mei"});
    Fighter& f = m->teams[0][0];
    f.x = 0.5;
    f.facing = -1;
    const auto swing = E::swing(0, Tier::heavy, Limb::leg, false, false);
    VfxRig rig;
    // The same swing is presented at two heights, so height alone decides: at 0.2 m it counts as
    // grounded and draws nothing, at 1.0 m it draws the crescent.
    f.y = 0.2;
    rig.vfx->on_event(swing, m.get());
    EXPECT_TRUE(rig.vfx->pieces.empty());
    f.y = 1.0;
    rig.vfx->on_event(swing, m.get());
    ASSERT_EQ(rig.piece_texs(), Texs{"fx_crescent"});
    const MeshInstance* n = rig.newest().node;
    // The crescent hangs 1 m above the fighter's own height, 1.0 + 1.0, and 0.55 m in front of it.
    // Facing -x from 0.5 that is -0.05.
    EXPECT_FLOAT_EQ(n->position.y, 2.0f);
    EXPECT_FLOAT_EQ(n->position.x, 0.5f - 0.55f);
    EXPECT_FLOAT_EQ(n->scale.x, -1.f);
    EXPECT_DOUBLE_EQ(rig.newest().data.a0, -0.6);
    // The quad is centred on its origin, so its width is twice its largest vertex x. Mirroring is
    // done by the node's scale, so the mesh itself still measures 2.55.
    const auto& quad = n->mesh->surface_arrays(0).vertices;
    float w = 0;
    for (const auto& v : quad) w = std::max(w, 2 * v.x);
    EXPECT_NEAR(w, 2.55f, 1e-5);
}

TEST(VfxEvents, ProjectileLaunchesFizzlesAndCharges) {
    auto m = test::make_match({"kapi"}, {"tai"});
    // Side 1 is put on the left facing +x on purpose: the burst below still goes toward -x, which
    // shows that its direction follows the side number and not the facing.
    m->teams[1][0].x = -2;   // side 1 stands on the left
    m->teams[1][0].facing = 1;
    VfxRig rig;
    rig.vfx->on_event(E::proj(1, -1.4, "earth"), m.get());
    ASSERT_EQ(rig.vfx->burst_log.size(), 1u);
    EXPECT_LT(rig.vfx->burst_log[0].dir.x, 0.f);   // still thrown toward -x
    EXPECT_EQ(rig.vfx->burst_log[0].tex, "dirt_01");
    EXPECT_FLOAT_EQ(rig.newest().node->position.y, 1.1f);   // no entity of that side: 1.1 m

    VfxRig f;
    f.vfx->on_event(E::proj_fizzle(1, 0, 1, ""), nullptr);
    EXPECT_EQ(f.piece_texs(), Texs{"proj_fire"});
    expect_color(f.vfx->burst_log[0].col, {1, 1, 1});
    // There is one mark per side, so a second report for side 1 sets the same flag again and
    // leaves side 0 untouched.
    f.vfx->on_event(E::proj_fizzle(1, 0, 1, ""), nullptr);
    EXPECT_EQ(f.vfx->fizzles, (std::array<bool, 2>{false, true}));

    // A projectile special gathers its charge at the hand for the move's start-up.
    Fighter& tai = m->teams[1][0];
    // The event brings a name but no timing, so the layer reads the fighter's current move. It has
    // to be set before the event is presented, as it is in a running fight.
    tai.move = tai.find_move("super");
    ASSERT_TRUE(tai.move && tai.move->proj);
    VfxRig c;
    c.vfx->on_event(E::super(1, "Grand Ultimate Sphere", "taiji_sphere", false), m.get());
    ASSERT_EQ(c.piece_texs(), (Texs{"flare_01", "proj_" + tai.element()}));
    // This event has no position of its own. The charge is placed from the fighter, 0.5 m ahead of
    // x = -2 in its facing direction.
    EXPECT_FLOAT_EQ(c.vfx->pieces[0].node->position.x, -1.5f);
    EXPECT_DOUBLE_EQ(c.vfx->pieces[0].data.s0, 1.8);
    // Start-up is counted in frames at 60 a second and a piece's life in seconds, so a start-up of
    // 30 frames would give a charge of 0.5 s.
    EXPECT_NEAR(c.vfx->pieces[0].life, double(tai.move->startup) / 60.0, 1e-12);
    // L0 has no projectile. The two pieces of the super are still alive because no time has
    // passed, so a size of two means that nothing was added.
    tai.move = tai.find_move("L0");
    c.vfx->on_event(E::special(1, "Jab", ""), m.get());
    EXPECT_EQ(c.vfx->pieces.size(), 2u);   // not a throw: nothing
}

}  // namespace
}  // namespace velmora
