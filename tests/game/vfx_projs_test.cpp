// Projectile views: matching entities to views by side and distance, the end bursts and what
// suppresses them, the cap of eight, pausing, props, clearing, and the dust of high landings.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/files.h"
#include "sim/fighter.h"
#include "game/vfx_rig.h"

namespace velmora {
namespace {

using test::VfxRig;
using Texs = std::vector<std::string>;

// Feeds Vfx::sync hand-built entity lists, one call standing for one frame, and reads back the
// views, pieces and bursts that result. The views carry over between calls, so a test works as a
// sequence: an entity listed in one sync and gone from the next is a projectile that ended. The
// rig's match is handed to sync too, and supplies the fighters whose elements colour the views and
// whose heights decide the landing dust. Expected values come from the number of syncs made, so an
// extra call in the middle of a test changes its ages, spins and bursts.
struct ProjRig : VfxRig {
    std::unique_ptr<Match> m = test::make_match({"kapi"}, {"tai"});   // metal against tai's element
    MoveRecord throw_move, super_move;
    ProjRig() {
        throw_move.proj = true;
        super_move.proj = true;
        super_move.super = true;
    }
    // The entity points at this rig's own move records, so it must not outlive the rig, and a test
    // that wants a prop sets it on throw_move or super_move before the sync.
    Entity proj(int64_t side, double x, double y = 1.2, int64_t dir = 1, bool super = false) const {
        Entity e;
        e.kind = EntKind::proj;
        e.side = side;
        e.x = x;
        e.y = y;
        e.dir = dir;
        e.m = super ? &super_move : &throw_move;
        e.owner = {side, 0};
        return e;
    }
    // The list is the whole truth for that frame: whatever is left out has ended. A delta of 0
    // stands for a paused frame.
    void sync(const std::vector<Entity>& ents, double delta = 1.0 / 60.0) { vfx->sync(ents, m.get(), delta); }
    std::string el(int64_t side) const { return m->cur(side).element(); }
};

TEST(VfxProjs, AViewFollowsItsEntityAndEndsWithABurstWhereItWasLastDrawn) {
    ProjRig r;
    r.sync({r.proj(0, -1.0)});
    ASSERT_EQ(r.vfx->active.size(), 1u);
    // The reference stays good after the view ends, because an ended view goes back to the pool
    // instead of being destroyed. The checks after the empty sync rely on that.
    Vfx::ProjView& v = *r.vfx->active[0];
    EXPECT_TRUE(v.n->visible);
    EXPECT_EQ(v.el, "metal");
    r.sync({r.proj(0, -0.9, 1.25)});
    EXPECT_EQ(r.vfx->active[0], &v);
    EXPECT_FLOAT_EQ(v.n->position.x, -0.9f);
    EXPECT_FLOAT_EQ(v.n->position.z, 0.2f);
    // Two syncs at 16 per second give 16 * 2 / 60, about 0.533, so the frame that starts a view
    // already turns it.
    EXPECT_NEAR(v.spr_angle, 16.0 * 2 / 60.0, 1e-9);   // metal spins fastest
    EXPECT_TRUE(r.vfx->pieces.empty());
    r.sync({});   // it hit the opponent
    EXPECT_TRUE(r.vfx->active.empty());
    EXPECT_FALSE(v.n->visible);
    EXPECT_FALSE(v.trail->emitting);
    EXPECT_EQ(r.piece_texs(), (Texs{"proj_metal", "fx_ring"}));
    // Piece 1 is the ring. It lies at the second sync's position, -0.9 and 1.25, not at the
    // starting -1.0 and 1.2.
    EXPECT_FLOAT_EQ(r.vfx->pieces[1].node->position.x, -0.9f);
    EXPECT_FLOAT_EQ(r.vfx->pieces[1].node->position.y, 1.25f);
    EXPECT_FLOAT_EQ(r.vfx->pieces[1].node->position.z, 0.25f);
    ASSERT_EQ(r.vfx->burst_log.size(), 1u);
    EXPECT_EQ(r.vfx->burst_log[0].tex, "spark_04");
    EXPECT_EQ(r.vfx->burst_log[0].amount, 10);
    EXPECT_EQ(r.vfx->pool.size(), 1u);
}

TEST(VfxProjs, FizzlesEndTheirViewQuietlyAndClashesEndBoth) {
    ProjRig r;
    r.sync({r.proj(0, -1.0), r.proj(1, 1.0, 1.2, -1)});
    r.vfx->on_event(FightEvent::proj_fizzle(0, -1.0, 1.2, "metal"), r.m.get());
    // Emptied after the event, so that the log holds only what the next sync adds.
    r.vfx->burst_log.clear();
    r.sync({r.proj(1, 0.9, 1.2, -1)});
    EXPECT_TRUE(r.vfx->burst_log.empty());   // the fizzle drew its own
    // The mark is spent by the view it silenced. Without that, side 0 would stay quiet in the
    // clash below.
    EXPECT_FALSE(r.vfx->fizzles[0]);
    r.sync({r.proj(0, 0.0), r.proj(1, 0.8, 1.2, -1)});
    r.sync({});   // a clash: both end, both burst
    EXPECT_EQ(r.vfx->burst_log.size(), 2u);

    // A mark left by a projectile that never had a view silences the next view of that side to end.
    ProjRig q;
    // The mark belongs to a side and not to a place: it is set at x 2.0, yet silences a view
    // ending at 0.0. It also outlasts the sync in which that view starts.
    q.vfx->on_event(FightEvent::proj_fizzle(1, 2.0, 1.2, ""), nullptr);
    q.vfx->burst_log.clear();
    q.sync({q.proj(1, 0.0, 1.2, -1)});
    q.sync({});
    EXPECT_TRUE(q.vfx->burst_log.empty());
    q.sync({q.proj(1, 0.0, 1.2, -1)});
    q.sync({});
    EXPECT_EQ(q.vfx->burst_log.size(), 1u);
}

TEST(VfxProjs, MatchingBySideAndDistanceInListOrder) {
    ProjRig r;
    r.sync({r.proj(0, 0.0), r.proj(0, 1.0)});
    ASSERT_EQ(r.vfx->active.size(), 2u);
    Vfx::ProjView* first = r.vfx->active[0];
    Vfx::ProjView* second = r.vfx->active[1];
    r.sync({r.proj(0, 0.1), r.proj(0, 1.1)});
    EXPECT_DOUBLE_EQ(first->x, 0.1);
    EXPECT_DOUBLE_EQ(second->x, 1.1);
    // The first entity in the list takes the first view in reach, whichever it was.
    r.sync({r.proj(0, 1.2), r.proj(0, 0.2)});
    // The entity at 1.2 is 1.1 from the first view (at 0.1) and only 0.1 from the second (at 1.1),
    // yet takes the first. The entity at 0.2 is left with the second, 0.9 away. Nearest-first
    // matching would swap these two results.
    EXPECT_DOUBLE_EQ(first->x, 1.2);
    EXPECT_DOUBLE_EQ(second->x, 0.2);
    EXPECT_TRUE(r.vfx->burst_log.empty());
    // A view of the other side is never taken.
    r.sync({r.proj(1, 1.2, 1.2, -1), r.proj(0, 1.2), r.proj(0, 0.2)});
    EXPECT_EQ(r.vfx->active.size(), 3u);
    EXPECT_EQ(r.vfx->active[2]->side, 1);
    // A jump of 1.2 m or more between frames loses the view: it bursts, and a fresh one starts there.
    r.vfx->burst_log.clear();
    // The entity at 1.2 keeps the first view. The one at 1.4 is exactly 1.2 from the second view
    // at 0.2, which is already out of reach.
    r.sync({r.proj(1, 1.2, 1.2, -1), r.proj(0, 1.2), r.proj(0, 1.4)});
    EXPECT_EQ(r.vfx->burst_log.size(), 1u);
    EXPECT_EQ(r.vfx->active.size(), 3u);
    EXPECT_DOUBLE_EQ(r.vfx->active.back()->x, 1.4);
    EXPECT_DOUBLE_EQ(r.vfx->active.back()->age, 1.0 / 60.0);
}

TEST(VfxProjs, EightViewsAtMostAndNoneForAssists) {
    ProjRig r;
    std::vector<Entity> ents;
    // Neighbours stand 1.4 apart and alternate sides, so two of one side are 2.8 apart and no
    // entity can take another's view.
    for (int i = 0; i < 9; ++i) ents.push_back(r.proj(i % 2, -6.0 + 1.4 * i));
    Entity assist = r.proj(0, 0.0);
    assist.kind = EntKind::assist;
    // Put at the front, the assist would claim the first slot if it counted as a projectile.
    ents.insert(ents.begin(), assist);
    r.sync(ents);
    EXPECT_EQ(r.vfx->active.size(), size_t(Vfx::MAX_PROJ_VIEWS));
    EXPECT_EQ(r.vfx->views_made(), Vfx::MAX_PROJ_VIEWS);
    EXPECT_DOUBLE_EQ(r.vfx->active[0]->x, -6.0);   // not the assist at 0
    // The ninth gets a freshly set-up view once one is free: on the frame after the first one ends.
    ents.erase(ents.begin() + 1);
    // Seven and not eight: the ninth projectile is turned away while all eight views are still
    // taken, and the slot comes free only later in the same sync.
    r.sync(ents);
    EXPECT_EQ(r.vfx->active.size(), size_t(Vfx::MAX_PROJ_VIEWS - 1));
    r.sync(ents);
    EXPECT_EQ(r.vfx->active.size(), size_t(Vfx::MAX_PROJ_VIEWS));
    EXPECT_DOUBLE_EQ(r.vfx->active.back()->x, -6.0 + 1.4 * 8);
    EXPECT_DOUBLE_EQ(r.vfx->active.back()->age, 1.0 / 60.0);
    EXPECT_EQ(r.vfx->views_made(), Vfx::MAX_PROJ_VIEWS);
    r.sync({assist});
    EXPECT_TRUE(r.vfx->active.empty());
    EXPECT_EQ(r.vfx->pool.size(), size_t(Vfx::MAX_PROJ_VIEWS));
}

TEST(VfxProjs, SupersAreBigAndPausedViewsHoldStill) {
    ProjRig r;
    r.sync({r.proj(1, 2.0, 0.35, -1, true)});
    Vfx::ProjView& v = *r.vfx->active[0];
    EXPECT_DOUBLE_EQ(v.big, 1.6);
    EXPECT_FLOAT_EQ(v.spr->scale.x, -1.6f);   // mirrored for a throw toward -x
    EXPECT_FLOAT_EQ(v.spr->scale.y, 1.6f);
    // Spin and core are copies, since the next sync works on the same view in place.
    const Quat spin = v.spr->rotation;
    const Vec3 core = v.core->scale;
    r.sync({r.proj(1, 2.0, 0.35, -1, true)}, 0.0);   // the pause menu is open
    EXPECT_EQ(v.spr->rotation, spin);
    EXPECT_EQ(v.core->scale, core);
    EXPECT_DOUBLE_EQ(v.age, 1.0 / 60.0);
    // After one frame 24 * age is 0.4, so the core is 2.4 * (1 + 0.12 * sin 0.4), about 2.512.
    EXPECT_NEAR(core.x, 1.5 * 1.6 * (1 + 0.12 * std::sin(24.0 / 60.0)), 1e-5);
    r.sync({});
    // An ordinary projectile ends with 10 sparks; the super's factor of 1.6 makes it 16.
    EXPECT_EQ(r.vfx->burst_log.back().amount, 16);
    EXPECT_DOUBLE_EQ(r.vfx->burst_log.back().speed, 6.4);
}

TEST(VfxProjs, ClearingHidesEveryViewWithoutBursts) {
    ProjRig r;
    r.sync({r.proj(0, -1.0), r.proj(1, 1.0, 1.2, -1)});
    r.vfx->on_event(FightEvent::proj_fizzle(0, -1.0, 1.2, "metal"), nullptr);
    r.vfx->burst_log.clear();
    // Set by hand, as is the fizzle mark above, so that clear_projs has something to reset.
    r.vfx->peak = {1.0, 2.0};
    r.vfx->clear_projs();
    EXPECT_TRUE(r.vfx->active.empty());
    EXPECT_EQ(r.vfx->pool.size(), 2u);
    for (auto* v : r.vfx->pool) EXPECT_FALSE(v->n->visible);
    EXPECT_FALSE(r.vfx->fizzles[0]);
    EXPECT_EQ(r.vfx->peak, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_TRUE(r.vfx->burst_log.empty());
    // Reused last-in first-out.
    Vfx::ProjView* last = r.vfx->pool.back();
    r.sync({r.proj(0, 3.0)});
    EXPECT_EQ(r.vfx->active[0], last);
}

TEST(VfxProjs, PropsAttachOnceFoundAndMissingOnesAreSkipped) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path root = fs::temp_directory_path() / ("velmora_vfx_props_" + std::to_string(::getpid()));
    fs::create_directories(root / "props");
    fs::copy_file(std::string(VELMORA_TEST_DATA) + "/skinned_test.glb", root / "props" / "rings.glb",
                  fs::copy_options::overwrite_existing);
    const std::string old = Files::asset_root();
    Files::set_asset_root(root.string());
    ProjRig r;
    r.throw_move.prop = "rings";
    r.super_move.prop = "vfx_test_missing";
    r.sync({r.proj(0, 0.0), r.proj(1, 3.0, 1.2, -1, true)});
    // The asset root is shared by the whole process, so it is put back before the first ASSERT,
    // which would leave the test early on failure. The prop is already loaded by then.
    Files::set_asset_root(old);
    ASSERT_EQ(r.vfx->active.size(), 2u);
    Node* prop = r.vfx->active[0]->prop;
    ASSERT_NE(prop, nullptr);
    EXPECT_FLOAT_EQ(prop->scale.x, 1.1f);
    EXPECT_EQ(r.vfx->active[1]->prop, nullptr);
    r.sync({r.proj(0, 0.1), r.proj(1, 2.9, 1.2, -1, true)});
    // Turned against the throw, on top of its quarter turn.
    const Quat want = Quat::axis_angle({0, 0, 1}, float(-14.0 * 2 / 60.0)) * Quat::axis_angle({1, 0, 0}, PI_F / 2);
    // Two frames at -14 per second turn it by about -0.467 radians, giving x near 0.688 and z near
    // -0.163. The sign of z is what shows the direction of the spin.
    EXPECT_NEAR(prop->rotation.x, want.x, 1e-5);
    EXPECT_NEAR(prop->rotation.z, want.z, 1e-5);
    r.sync({});
    // A view that kept its prop in the pool would bring it along to the next projectile.
    for (auto* v : r.vfx->pool) EXPECT_EQ(v->prop, nullptr);
    fs::remove_all(root);
}

TEST(VfxProjs, HighLandingsLayDustAndLowOnesOrKnockdownsDoNot) {
    struct Case {
        double peak;
        FighterState land_state;
        double ring;   // 0: none
    };
    // Both ring sizes fit 1.0 + 1.4 * peak: 2.4 for a peak of 1.0 and 1.49 for 0.35. The idle row
    // shows that the land state is not required, and the kd row has height enough, so only its
    // state holds the dust back.
    const Case cases[] = {{0.2, FighterState::land, 0.0},
                          {1.0, FighterState::land, 2.4},
                          {0.35, FighterState::idle, 1.49},
                          {1.0, FighterState::kd, 0.0}};
    for (const Case& c : cases) {
        ProjRig r;
        Fighter& f = r.m->teams[0][0];
        f.x = -2.0;
        // The last height before landing is half the peak, so the layer has to remember the
        // highest point. Going by the last height, a peak of 1.0 would count as 0.5 and give a
        // ring of 1.7.
        for (double y : {0.05, c.peak, c.peak * 0.5}) {
            f.y = y;
            r.sync({});
        }
        EXPECT_TRUE(r.vfx->pieces.empty());
        f.y = 0.0;
        f.state = c.land_state;
        r.sync({});
        if (c.ring == 0.0) {
            EXPECT_TRUE(r.vfx->pieces.empty()) << c.peak;
        } else {
            ASSERT_EQ(r.piece_texs(), Texs{"fx_dust_ring"}) << c.peak;
            EXPECT_NEAR(r.newest().data.s1, c.ring, 1e-9);
            EXPECT_FLOAT_EQ(r.newest().node->position.x, -2.f);
            EXPECT_EQ(r.burst_texs(), Texs{"smoke_07"});
        }
        // The peak is forgotten on landing even when no dust was laid, so it cannot add dust to a
        // later, lower hop.
        EXPECT_DOUBLE_EQ(r.vfx->peak[0], 0.0);
        r.sync({});   // once per landing
        // At most one, not exactly one, because two of the four cases lay nothing.
        EXPECT_LE(r.vfx->pieces.size(), 1u);
    }
}

}  // namespace
}  // namespace velmora
