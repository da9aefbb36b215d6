// Legend Seal: press grading by timing, running out, the soul ring, and the finisher chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/seal.h"

using velmora::Finisher;
using velmora::Rng;
using velmora::Seal;
using velmora::SealGrade;
using velmora::SealResult;

namespace {

// The results as the texts the results line shows.
std::vector<std::string> grades(const Seal& s) {
    std::vector<std::string> out;
    for (SealGrade g : s.results) out.emplace_back(to_text(g));
    return out;
}

std::string wrong_button(const Seal& s) { return s.current() == "LP" ? "MP" : "LP"; }

// Answers the current prompt with the given grade through the public rules.
void answer(Seal& s, const std::string& grade) {
    if (grade == "perfect") {
        s.advance(0.9);
        s.press(s.current());
    } else if (grade == "good") {
        s.advance(0.7);
        s.press(s.current());
    } else {
        s.advance(0.5);
        s.press(wrong_button(s));
    }
}

}  // namespace

TEST(Seal, StartDrawsPromptsFromTheCallersGenerator) {
    Rng rng(11), twin(11);
    Seal s;
    s.start(4, rng);
    ASSERT_EQ(s.prompts.size(), 4u);
    for (const auto& p : s.prompts) EXPECT_EQ(p, Seal::BUTTONS[twin.next_u32() % 4]);
    EXPECT_EQ(rng, twin);  // exactly one draw per prompt
    EXPECT_TRUE(s.active);
    EXPECT_FALSE(s.soul_ring);
    EXPECT_EQ(s.i, 0);
    EXPECT_EQ(s.current(), s.prompts[0]);
    EXPECT_EQ(s.ring(), 1.0);
    EXPECT_EQ(s.perfect_at(), 0.9);
    EXPECT_EQ(Seal::name_of(Finisher::gourd), "GOURD SEAL");
    EXPECT_EQ(Seal::name_of(Finisher::cloud), "CLOUD TOSS");
}

TEST(Seal, PressGradesByTiming) {
    struct Case {
        double at;
        bool right;
        std::string want;  // "" = ignored
    };
    const std::vector<Case> cases = {
        {0.0, true, ""},         {0.1, true, ""},      {0.14, false, ""},  // grace: nothing happens
        {0.15, false, "miss"},   {0.2, false, "miss"},                     // wrong button is an instant miss
        {0.9, false, "miss"},    {0.5, true, "miss"},  {0.59, true, "miss"},
        {0.61, true, "good"},    {0.7, true, "good"},  {0.77, true, "good"},
        {0.79, true, "perfect"}, {0.85, true, "perfect"}, {0.9, true, "perfect"},
        {1.01, true, "perfect"}, {1.03, true, "good"}, {1.1, true, "good"}, {1.19, true, "good"},
    };
    for (const auto& c : cases) {
        Rng rng(3);
        Seal s;
        s.start(4, rng);
        EXPECT_TRUE(s.advance(c.at).empty()) << c.at;
        const std::string btn = c.right ? s.current() : wrong_button(s);
        const SealResult r = s.press(btn);
        EXPECT_EQ(to_text(r.result), c.want) << "press at " << c.at << (c.right ? " right" : " wrong");
        if (c.want.empty()) {
            EXPECT_TRUE(s.results.empty());
            EXPECT_EQ(s.i, 0);
            EXPECT_EQ(s.t, c.at);
        } else {
            EXPECT_EQ(r.index, 0);
            EXPECT_EQ(grades(s), std::vector<std::string>{c.want});
            EXPECT_EQ(s.i, 1);
            EXPECT_EQ(s.t, 0.0);
            EXPECT_EQ(s.ring(), 1.0);  // the next prompt starts full
        }
    }
}

TEST(Seal, RunningOutIsAMissOnlyPastTheGoodWindow) {
    Rng rng(5);
    Seal s;
    s.start(2, rng);
    EXPECT_TRUE(s.advance(1.2).empty());
    EXPECT_EQ(s.ring(), 0.0);
    const SealResult r = s.advance(0.001);
    EXPECT_EQ(r, (SealResult{SealGrade::miss, 0}));
    EXPECT_EQ(s.i, 1);
    // Small rendered-frame steps reach the second miss too.
    SealResult last;
    for (int k = 0; k < 200 && last.empty(); ++k) last = s.advance(1.0 / 60.0);
    EXPECT_EQ(last, (SealResult{SealGrade::miss, 1}));
    EXPECT_FALSE(s.active);
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.current(), "");
    // Nothing more is decided once done.
    EXPECT_TRUE(s.advance(5.0).empty());
    EXPECT_TRUE(s.press("LP").empty());
    EXPECT_EQ(s.results.size(), 2u);
}

TEST(Seal, WindowEdgesAreInside) {
    // A press exactly a half-width away from the perfect moment is inside that window; the next
    // smaller width leaves it out. The widths are set to the press's exact distance, so no rounding
    // of 0.9 +- 0.12 decides the edge.
    struct Case {
        double at;
        bool perfect_edge;   // true: the perfect width's edge; false: the good width's
    };
    const Case cases[] = {{0.78, true}, {1.02, true}, {0.6, false}, {1.2, false}};
    for (const Case& c : cases) {
        const double d = std::abs(c.at - Seal::WINDOW);
        for (bool inside : {true, false}) {
            Rng rng(3);
            Seal s;
            s.start(4, rng);
            const double w = inside ? d : std::nextafter(d, 0.0);
            if (c.perfect_edge) s.perfect_w = w;
            else s.good_w = w;
            s.t = c.at;
            const SealGrade want = c.perfect_edge ? (inside ? SealGrade::perfect : SealGrade::good)
                                                  : (inside ? SealGrade::good : SealGrade::miss);
            EXPECT_EQ(s.press(s.current()).result, want) << "press at " << c.at << (inside ? " on" : " past") << " the edge";
        }
    }
    // Running out: exactly the end of the good window is still open, the first moment after is a miss.
    Rng rng(4);
    Seal s;
    s.start(2, rng);
    EXPECT_TRUE(s.advance(Seal::WINDOW + s.good_w).empty());
    EXPECT_EQ(s.advance(1e-9).result, SealGrade::miss);
}

TEST(Seal, FinisherFromTheGrades) {
    struct Case {
        std::vector<std::string> grades;
        std::string want;
    };
    const std::vector<Case> cases = {
        {{"perfect", "perfect", "perfect", "perfect"}, "mountain"},
        {{"perfect", "perfect", "perfect", "miss"}, "gourd"},
        {{"perfect", "good", "perfect", "perfect"}, "gourd"},
        {{"good", "miss", "good", "miss"}, "gourd"},
        {{"perfect", "miss", "miss", "miss"}, "cloud"},
        {{"miss", "miss", "miss", "miss"}, "cloud"},
        {{"perfect", "perfect"}, "mountain"},
        {{"good", "miss"}, "gourd"},
        {{"miss", "miss"}, "cloud"},
        {{"perfect"}, "mountain"},
        {{"miss"}, "cloud"},
    };
    for (const auto& c : cases) {
        Rng rng(8);
        Seal s;
        s.start(static_cast<int64_t>(c.grades.size()), rng);
        for (const auto& g : c.grades) answer(s, g);
        ASSERT_EQ(grades(s), c.grades);
        EXPECT_TRUE(s.done());
        EXPECT_EQ(to_text(s.finisher()), c.want) << testing::PrintToString(c.grades);
        int64_t p = 0;
        for (const auto& g : c.grades) p += g == "perfect";
        EXPECT_EQ(s.perfects(), p);
        EXPECT_FALSE(s.captured());
    }
}

TEST(Seal, FinisherCountsAgainstThePromptsNotTheAnswersSoFar) {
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
            ASSERT_EQ(s.press(s.current()).result, SealGrade::perfect);
        }
        EXPECT_EQ(to_text(s.finisher()), c.want) << c.n << " prompts, " << c.press_at.size() << " answered";
    }
}

TEST(Seal, SoulRingCountsOnlyTheTightWindow) {
    struct Case {
        double at;  // < 0: no press at all
        bool right;
        bool captured;
    };
    const std::vector<Case> cases = {
        {0.9, true, true},   {0.85, true, true},  {0.95, true, true},
        {0.8, true, false},  {0.83, true, false}, {0.9, false, false},
        {0.5, true, false},  {-1.0, true, false},
    };
    for (const auto& c : cases) {
        Rng rng(21);
        Seal s;
        s.start_soul(rng);
        ASSERT_TRUE(s.soul_ring);
        ASSERT_EQ(s.prompts.size(), 1u);
        EXPECT_EQ(s.perfect_w, Seal::SOUL_PERFECT);
        EXPECT_EQ(s.good_w, Seal::SOUL_PERFECT);
        if (c.at >= 0.0) {
            s.advance(c.at);
            const SealResult r = s.press(c.right ? s.current() : wrong_button(s));
            EXPECT_EQ(r.result, c.captured ? SealGrade::perfect : SealGrade::miss) << c.at;  // never "good"
        } else {
            EXPECT_TRUE(s.advance(0.96).empty());  // the window's edge itself is not yet out
            EXPECT_EQ(s.advance(0.01).result, SealGrade::miss);
        }
        EXPECT_TRUE(s.done());
        EXPECT_EQ(s.captured(), c.captured) << c.at;
    }
}

TEST(Seal, NoPromptsNeverCrashesNorIsDone) {
    for (int64_t n : {0, -3}) {
        Rng rng(1);
        Seal s;
        s.start(n, rng);
        EXPECT_TRUE(s.prompts.empty());
        EXPECT_FALSE(s.active);
        EXPECT_EQ(s.current(), "");
        EXPECT_TRUE(s.advance(2.0).empty());
        EXPECT_TRUE(s.press("LP").empty());
        EXPECT_FALSE(s.done());
        EXPECT_EQ(s.finisher(), Finisher::gourd);  // no grades owed: 0 of ceil(0 / 2) = 0 reached
        EXPECT_FALSE(s.captured());
    }
}
