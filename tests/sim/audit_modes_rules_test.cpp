// Mode rules at their edges: the finisher of a seal that is not (yet) fully answered, and a story
// pool that names a fighter twice.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sim/rng.h"
#include "sim/seal.h"
#include "sim/story.h"

using velmora::Rng;
using velmora::Seal;
using velmora::Story;

TEST(AuditModesSeal, FinisherCountsAgainstThePromptsNotTheAnswersSoFar) {
    struct Case {
        int64_t n;
        std::vector<double> press_at;  // right presses, each after a fresh prompt start
        std::string want;
    };
    const std::vector<Case> cases = {
        // No prompt: mountain needs n > 0; 0 perfects and goods reach ceil(0 / 2) = 0, so gourd.
        {0, {}, "gourd"},
        // Half of four answered perfect: the gourd count is met, but two prompts are unanswered.
        {4, {0.9, 0.9}, "gourd"},
        {4, {0.9}, "cloud"},
        {2, {0.9}, "gourd"},
        {2, {0.9, 0.9}, "mountain"},
    };
    for (const auto& c : cases) {
        Rng rng(40);
        Seal s;
        s.start(c.n, rng);
        for (double at : c.press_at) {
            s.advance(at);
            ASSERT_EQ(s.press(s.current()).result, velmora::SealGrade::perfect);
        }
        EXPECT_EQ(to_text(s.finisher()), c.want) << c.n << " prompts, " << c.press_at.size() << " answered";
    }
}

TEST(AuditModesStory, APoolNamingAFighterTwiceStillGivesDistinctFoes) {
    // Only mei and zui are candidates for kapi (rival bao), each listed twice.
    const std::vector<std::string> pool = {"mei", "kapi", "zui", "mei", "bao", "zui", "tai"};
    for (uint64_t seed = 0; seed < 40; ++seed) {
        Story s;
        s.setup({"kapi"}, seed, pool);
        ASSERT_EQ(s.foes.size(), 2u) << seed;
        EXPECT_EQ(std::set<std::string>(s.foes.begin(), s.foes.end()).size(), 2u) << seed;
        // A two-fighter side never repeats an id either.
        const auto two = s.opponents(2, pool);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_NE(two[0], two[1]);
    }
}
