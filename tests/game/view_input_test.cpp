// What the views read of fighter records: every state by its name, moves, wear, reactions; and the
// body colours each roster entry gives.
#include <gtest/gtest.h>

#include <string>

#include "game/views/body_plan.h"
#include "game/views/view_input.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

// Walks the simulation's states by index up to count_of, so a state added there is tested without
// editing this list. Each one goes to its name, through parse_state and back to the same name. A
// name the view does not know would come back as other and fail the first check.
TEST(ViewInputRead, EverySimulationStateHasItsViewState) {
    for (size_t i = 0; i < count_of<FighterState>(); ++i) {
        const auto s = static_cast<FighterState>(i);
        const body::State v = body::parse_state(to_text(s));
        EXPECT_NE(v, body::State::other) << to_text(s);
        EXPECT_EQ(body::to_text(v), to_text(s));
    }
    // A name outside the set is not an error but falls to other, which is why the loop above has
    // to rule that value out.
    EXPECT_EQ(body::parse_state("floating"), body::State::other);
}

// Reads one record twice: first reacting in hitstun with a move set, then walking with neither.
// The numbers written into the record differ from one another, so two fields crossed in the copy
// would show.
TEST(ViewInputRead, CopiesTheRecordAndItsMove) {
    Match m;
    ASSERT_TRUE(m.setup({"long"}, {"bao"}, true, true));
    Fighter& f = m.cur(0);
    f.x = -1.25;
    f.y = 0.4;
    f.vy = -3;
    f.facing = -1;
    f.set_state(FighterState::hitstun);
    f.st_t = 7;
    f.stance = 1;
    f.stun = 12;
    f.exhausted = false;
    f.evolved = 30;
    f.react_kind = ReactKind::tornado;
    f.react_tier = Tier::super;
    f.react_t = 321;
    // Wear becomes a stage per zone, in the order head, torso, arms, legs. Here arms at 0.51 read
    // stage 2 and head at 1.0 reads stage 4, while the untouched torso and legs stay 0, giving {4,
    // 0, 2, 0}.
    f.wear.arms = 0.51;
    f.wear.head = 1.0;
    // The view gets health as a fraction of the maximum, so the expected 0.25 holds whatever
    // max_hp this fighter has.
    f.hp = f.max_hp * 0.25;
    f.move = f.find_move("H1");
    ASSERT_NE(f.move, nullptr);
    f.move_frame = 4;

    const ViewInput in = read_view_input(f);
    EXPECT_EQ(in.x, -1.25);
    EXPECT_EQ(in.y, 0.4);
    EXPECT_EQ(in.vy, -3);
    EXPECT_EQ(in.facing, -1);
    EXPECT_EQ(in.state, body::State::hitstun);
    EXPECT_EQ(in.st_t, 7);
    EXPECT_EQ(in.stance, 1);
    EXPECT_EQ(in.stun, 12);
    EXPECT_EQ(in.evolved, 30);
    EXPECT_EQ(in.react_kind, body::ReactKind::tornado);
    EXPECT_EQ(in.react_tier, body::Tier::super);
    EXPECT_EQ(in.react_t, 321);
    EXPECT_EQ(in.stage, (std::array<int64_t, 4>{4, 0, 2, 0}));
    EXPECT_DOUBLE_EQ(in.hp_frac, 0.25);
    EXPECT_FALSE(in.can_act);
    EXPECT_EQ(in.move_frame, 4);
    const MoveRecord& r = *f.move;
    EXPECT_TRUE(in.move.on);
    EXPECT_EQ(in.move.id, r.id);
    EXPECT_EQ(in.move.startup, r.startup);
    EXPECT_EQ(in.move.active, r.active);
    EXPECT_EQ(in.move.recovery, r.recovery);
    // Tier and zone are compared by name, so the check does not depend on both sides listing their
    // values in the same order.
    EXPECT_EQ(body::to_text(in.move.tier), to_text(r.tier));
    EXPECT_EQ(in.move.super, r.super);
    EXPECT_EQ(body::to_text(in.move.zone), to_text(r.zone));
    EXPECT_EQ(in.move.limb, body::parse_limb(to_text(r.limb)));
    // Two unknown limbs would both parse to other and satisfy the line above, so this rules that
    // match out.
    EXPECT_NE(in.move.limb, body::Limb::other);
    EXPECT_NE(in.move.height, body::Height::other);

    // With the move pointer cleared, the second read must report no move and let the fighter act
    // again.
    f.move = nullptr;
    f.set_state(FighterState::walk);
    f.react_kind = ReactKind::none;
    const ViewInput idle = read_view_input(f);
    EXPECT_FALSE(idle.move.on);
    EXPECT_TRUE(idle.can_act);
    EXPECT_EQ(idle.react_kind, body::ReactKind::none);
}

TEST(ViewInputRead, NamesOfTiersAndReactionsRoundTrip) {
    for (const char* k : {"parry", "block", "wall", "launch", "sweep", "spin", "crumple", "head", "gut", "arm", "legs",
                          "tornado", "thrown_toss", "thrown_behind", "thrown_slam"})
        EXPECT_EQ(body::to_text(body::parse_react(k)), k);
    // Empty and unknown names are kept apart: an empty one means no reaction or tier, an
    // unrecognised one is other. Zones have no such fallback value, so an unknown zone gives an
    // empty optional.
    EXPECT_EQ(body::parse_react(""), body::ReactKind::none);
    EXPECT_EQ(body::parse_react("wobble"), body::ReactKind::other);
    for (const char* t : {"light", "medium", "heavy", "special", "super"}) EXPECT_EQ(body::to_text(body::parse_tier(t)), t);
    EXPECT_EQ(body::parse_tier(""), body::Tier::none);
    EXPECT_EQ(body::parse_tier("ultra"), body::Tier::other);
    EXPECT_EQ(body::parse_zone("legs"), body::Zone::legs);
    EXPECT_EQ(body::parse_zone("tail"), std::nullopt);
}

TEST(ViewInputRead, BodyColoursComeFromTheRoster) {
    for (const std::string& fid : Moves::all_ids()) {
        SCOPED_TRACE(fid);
        const RosterEntry* e = Moves::fighter(fid);
        const BodyLook l = BodyLook::of(fid, 0);
        EXPECT_EQ(l.data, e);
        EXPECT_EQ(l.color, (Rgb{e->color.r, e->color.g, e->color.b}));
        const auto ec = Moves::element_color(e->element);
        EXPECT_EQ(l.elem_col, (Rgb{ec.r, ec.g, ec.b}));
        EXPECT_EQ(l.staff, e->staff);
        // Ties the roster's staff flag to one id, so giving another entry a staff fails here even
        // though the copy itself is right.
        EXPECT_EQ(l.staff, fid == "kapi");
        EXPECT_EQ(BodyLook::of(fid, 1).color, alt_color(l.color));
    }
    // An unknown id still yields a usable look: no roster entry, and white for both colours.
    const BodyLook none = BodyLook::of("nobody", 0);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.color, (Rgb{1, 1, 1}));
    EXPECT_EQ(none.elem_col, (Rgb{1, 1, 1}));
}

}  // namespace
}  // namespace velmora
