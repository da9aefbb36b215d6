// Projectile meetings in every list order: a projectile that meets two opposing ones cancels both,
// whichever of the three the entity pass visits first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {
namespace {

const MoveRecord* peach() { return Moves::build("kapi")->find("s4"); }   // duck, 5.5 m/s

TEST(AuditFightEntities, OneMeetingTwoCancelsAllThreeInAnyListOrder) {
    // a (side 0) is within 0.5 of both b and c (side 1), which are too far apart to matter to each other.
    struct P { int64_t side; double x; };
    const std::array<P, 3> ps = {P{0, 0.0}, P{1, 0.2}, P{1, 0.4}};
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        Match m;
        m.setup({"kapi"}, {"kapi"});
        m.cur(0).x = -6.0;
        m.cur(1).x = 6.0;
        for (int k : order) {
            m._spawn_proj(ps[k].side, ps[k].x, ps[k].side == 0 ? 1 : -1, peach(), {ps[k].side, 0});
            m.ents.back().t = 5;
        }
        const auto evs = m.step(0, 0);
        ASSERT_EQ(evs.size(), 2u);
        for (const auto& e : evs) EXPECT_EQ(e.type(), EventType::clash);
        // Whatever is left is marked and leaves silently on the next pass.
        for (const Entity& e : m.ents) EXPECT_EQ(e.t, Entity::GONE);
        EXPECT_TRUE(m.step(0, 0).empty());
        EXPECT_TRUE(m.ents.empty());
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace velmora
