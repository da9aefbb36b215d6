// Gauntlet: who rests after an exhausting match, the next team, and when the run is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sim/fighter.h"
#include "sim/gauntlet.h"

using velmora::Fighter;
using velmora::Gauntlet;

namespace {

std::vector<Fighter> side(const std::vector<std::string>& ids, const std::vector<std::string>& exhausted) {
    std::vector<Fighter> out;
    for (const auto& id : ids) {
        Fighter f;
        EXPECT_TRUE(f.setup(id, 0));
        f.exhausted = std::find(exhausted.begin(), exhausted.end(), id) != exhausted.end();
        out.push_back(f);
    }
    return out;
}

using Ids = std::vector<std::string>;

}  // namespace

TEST(Gauntlet, SetupAndTheFirstTeam) {
    Gauntlet g;
    g.setup({"kapi", "mei", "lin", "ba"});
    EXPECT_EQ(g.team(), (Ids{"kapi", "mei"}));
    EXPECT_TRUE(g.resting().empty());
    EXPECT_EQ(g.match_no, 0);
    EXPECT_EQ(g.wins, 0);
    EXPECT_TRUE(g.fought.empty());
    EXPECT_FALSE(g.over());
    EXPECT_FALSE(g.cleared());
}

TEST(Gauntlet, ExhaustedFightersSitOutExactlyOneMatch) {
    Gauntlet g;
    g.setup({"kapi", "mei", "lin", "ba"});
    // Each row: the team that fought, who ended exhausted, won?, then the expected rest list and next team.
    struct Row {
        Ids exhausted;
        bool won;
        Ids resting, next;
    };
    const std::vector<Row> rows = {
        {{"kapi", "mei"}, false, {"kapi", "mei"}, {"lin", "ba"}},
        {{"lin"}, true, {"lin"}, {"kapi", "mei"}},            // kapi and mei are back
        {{}, true, {}, {"kapi", "mei"}},
        {{"mei"}, true, {"mei"}, {"kapi", "lin"}},            // exhausted in a won match rests all the same
        {{"kapi", "lin"}, false, {"kapi", "lin"}, {"mei", "ba"}},
    };
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE("match " + std::to_string(k + 1));
        const Ids fielded = g.team();
        ASSERT_EQ(fielded.size(), 2u);  // four picks always leave two free
        g.record(side(fielded, rows[k].exhausted), rows[k].won);
        EXPECT_EQ(g.resting(), rows[k].resting);
        EXPECT_EQ(g.team(), rows[k].next);
        EXPECT_EQ(g.match_no, static_cast<int64_t>(k + 1));
        if (k == 0) {
            EXPECT_TRUE(g.fought.empty());  // a lost match marks nobody
        }
        if (k == 1) {
            EXPECT_EQ(g.fought.size(), 2u);
        }
    }
    EXPECT_EQ(g.wins, 3);
    EXPECT_TRUE(g.over());
    EXPECT_TRUE(g.cleared());
    // Mei ended match 4 exhausted and is marked all the same.
    EXPECT_EQ(g.fought, (std::map<std::string, bool>{{"ba", true}, {"kapi", true}, {"lin", true}, {"mei", true}}));
}

TEST(Gauntlet, ClearedNeedsEveryMatchPlayed) {
    struct Case {
        std::vector<bool> results;
        bool over, cleared;
    };
    const std::vector<Case> cases = {
        {{true, true, true}, false, false},
        {{true, true, true, true}, false, false},
        {{true, true, true, false, false}, true, true},
        {{false, false, true, true, true}, true, true},
        {{true, false, true, false, false}, true, false},
        {{false, false, false, false, false}, true, false},
    };
    for (const auto& c : cases) {
        Gauntlet g;
        g.setup({"bao", "zui", "yong", "wu"});
        for (bool won : c.results) g.record(side(g.team(), {}), won);
        EXPECT_EQ(g.over(), c.over) << testing::PrintToString(c.results);
        EXPECT_EQ(g.cleared(), c.cleared) << testing::PrintToString(c.results);
    }
}
