// Story ladder: the routes' fixed form, the drawn foes, who is met at each rung, and the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sim/moves.h"
#include "sim/rng.h"
#include "sim/story.h"

using velmora::Moves;
using velmora::Rng;
using velmora::Story;
using velmora::StoryPage;

namespace {

// Linear search, used to show that a drawn foe really came from the pool that was handed to setup.
bool has(const std::vector<std::string>& v, const std::string& id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

// Speakers that may appear in talk pages without being roster ids. The set holds std::string, so a
// speaker has to be converted before count() can look it up.
const std::set<std::string> CHARACTER_KEYS = {"heng", "zhan", "su", "nak", "kwame", "hayato", "burged", "nila"};

}  // namespace

// Row k of the table is checked against ROUTES[k] and against Moves::order()[k] at once, so a new
// fighter needs its row at the same position in all three.
TEST(StoryTexts, RoutesHaveTheirFixedForm) {
    struct Want {
        std::string fid, rival;
        std::vector<std::string> speakers;
        size_t endings;
    };
    // Rivalry is mutual for six pairs; tai alone points at kapi, whose own rival is bao. Speakers
    // are listed page by page and need not be the two fighters: kalari's route is spoken by yong
    // and nila.
    const std::vector<Want> table = {
        {"kapi", "bao", {"kapi", "bao", "kapi", "bao"}, 3},
        {"bao", "kapi", {"bao", "kapi", "bao"}, 3},
        {"mei", "lin", {"lin", "mei", "lin"}, 3},
        {"zui", "she", {"she", "zui", "she", "zui"}, 3},
        {"kalari", "yong", {"yong", "nila", "yong", "nila"}, 3},
        {"lin", "mei", {"mei", "lin", "mei"}, 3},
        {"yong", "kalari", {"nila", "yong", "nila", "yong"}, 3},
        {"long", "ba", {"kwame", "nak", "kwame", "nak"}, 3},
        {"she", "zui", {"zui", "su", "zui", "su"}, 3},
        {"ba", "long", {"nak", "kwame", "nak"}, 3},
        {"wu", "ying", {"burged", "hayato", "burged", "hayato"}, 3},
        {"ying", "wu", {"hayato", "burged", "hayato", "burged"}, 3},
        {"tai", "kapi", {"kapi", "heng", "kapi", "heng"}, 4},
    };
    // Both sizes are asserted, not just expected, because the loop below indexes the two lists
    // with the table's k and would run past a shorter one.
    ASSERT_EQ(Story::ROUTES.size(), table.size());
    ASSERT_EQ(Moves::order().size(), table.size());
    for (size_t k = 0; k < table.size(); ++k) {
        const auto& w = table[k];
        const auto& r = Story::ROUTES[k];
        SCOPED_TRACE(w.fid);
        EXPECT_EQ(r.fid, Moves::order()[k]);  // roster select order
        EXPECT_EQ(r.fid, w.fid);
        EXPECT_EQ(r.rival, w.rival);
        // Compares addresses: route() has to hand out the entry inside ROUTES, not a copy of it.
        EXPECT_EQ(Story::route(w.fid), &r);
        std::vector<std::string> speakers;
        for (const auto& p : r.talk) {
            speakers.emplace_back(p.speaker);
            EXPECT_FALSE(p.text.empty());
        }
        EXPECT_EQ(speakers, w.speakers);
        EXPECT_EQ(r.ending.size(), w.endings);
        for (auto t : r.ending) EXPECT_FALSE(t.empty());
        EXPECT_FALSE(r.why.empty());
        EXPECT_FALSE(r.reveal.empty());
    }
    // A boss or a shade has no route, so callers of route() must be ready for a null pointer.
    EXPECT_EQ(Story::route("zhan"), nullptr);
    EXPECT_EQ(Story::route("sh_zulu"), nullptr);
}

TEST(StoryTexts, FixedPagesAndTheirSpeakers) {
    for (auto t : Story::INTRO) EXPECT_FALSE(t.empty());
    EXPECT_EQ(Story::SHADE_LINE.speaker, "heng");
    EXPECT_FALSE(Story::SHADE_LINE.text.empty());
    for (const auto& p : Story::ZHAN_LINES) {
        EXPECT_EQ(p.speaker, "zhan");
        EXPECT_FALSE(p.text.empty());
    }
    // The two lines belong to the last two rungs, so the same text twice would make the final
    // fight repeat the page before it.
    EXPECT_NE(Story::ZHAN_LINES[0].text, Story::ZHAN_LINES[1].text);
    EXPECT_FALSE(Story::ZHAN_BEATEN.empty());
    // Every talk speaker is a roster id or one of the character keys the HUD knows.
    for (const auto& r : Story::ROUTES)
        for (const auto& p : r.talk)
            EXPECT_TRUE(Moves::fighter(p.speaker) || CHARACTER_KEYS.count(std::string(p.speaker))) << p.speaker;
}

// Runs 60 seeds for each of the 13 selectable fighters, 780 setups, so a rule that breaks only for
// a rare draw still has a good chance to show.
TEST(Story, SetupDrawsThreeDistinctFoesAndAShade) {
    const auto& pool = Moves::order();
    std::set<std::string> leads;
    for (uint64_t seed = 0; seed < 60; ++seed) {
        for (const auto& fid : pool) {
            Story s;
            s.setup({fid}, seed, pool);
            SCOPED_TRACE(fid + " seed " + std::to_string(seed));
            EXPECT_EQ(s.fid, fid);
            EXPECT_EQ(s.idx, 0);
            EXPECT_FALSE(s.cleared);
            ASSERT_EQ(s.foes.size(), 3u);
            // A set drops duplicates, so three entries left means three different foes.
            EXPECT_EQ(std::set<std::string>(s.foes.begin(), s.foes.end()).size(), 3u);
            for (const auto& f : s.foes) {
                EXPECT_NE(f, fid);
                // The rival waits on a rung of its own; drawing it here as well would make the
                // player meet it twice in a one-fighter ladder.
                EXPECT_NE(f, s.rival());
                EXPECT_NE(f, "tai");
                EXPECT_TRUE(has(pool, f));
            }
            EXPECT_TRUE(std::find(Story::SHADES.begin(), Story::SHADES.end(), s.shade) != Story::SHADES.end());
            leads.insert(s.foes[0]);
        }
    }
    // Twelve ids can lead, since tai is never drawn. Asking for ten leaves some slack while still
    // catching a first draw that is stuck or badly skewed.
    EXPECT_GE(leads.size(), 10u);  // the draws actually vary
}

// Repeats the draw by hand with the same generator. Any extra, dropped or reordered random call in
// setup changes the foes of every seed, and this test then fails.
TEST(Story, DrawsFollowTheirOrderAndRepeatForASeed) {
    const auto& pool = Moves::order();
    // Candidates for "mei" (rival "lin"): the pool minus mei, lin and tai, in pool order.
    std::vector<std::string> cand;
    for (const auto& id : pool)
        if (id != "mei" && id != "lin" && id != "tai") cand.push_back(id);
    // 13 ids less mei, lin and tai.
    ASSERT_EQ(cand.size(), 10u);
    Rng rng(4242);
    std::vector<std::string> want;
    for (int k = 0; k < 3; ++k) {
        // range() includes both ends, hence size - 1. The list shrinks with each pick, so the
        // three calls ask for 0 to 9, 0 to 8 and 0 to 7.
        const auto i = static_cast<size_t>(rng.range(0, static_cast<int64_t>(cand.size()) - 1));
        want.push_back(cand[i]);
        // Erasing keeps the remaining ids in pool order; swapping with the last one would be
        // quicker but would give the next index another meaning.
        cand.erase(cand.begin() + static_cast<long>(i));
    }
    // The shade is the fourth draw, after the foes, so it depends on how many numbers the foes
    // used up.
    const std::string want_shade(Story::SHADES[static_cast<size_t>(rng.range(0, 3))]);

    Story a, b;
    a.setup({"mei"}, 4242, pool);
    b.setup({"mei"}, 4242, pool);
    EXPECT_EQ(a.foes, want);
    EXPECT_EQ(a.shade, want_shade);
    EXPECT_EQ(b.foes, a.foes);
    EXPECT_EQ(b.shade, a.shade);
}

// Rungs 0 to 2 take the drawn foes, 3 the rival, 4 the shade, 5 and 6 the two boss forms. Setting
// idx directly visits them without playing the ladder through won().
TEST(Story, LadderMeetsEachRungsOpponents) {
    const auto& pool = Moves::order();
    Story s;
    s.setup({"zui"}, 77, pool);
    const std::vector<std::vector<std::string>> want1 = {
        {s.foes[0]}, {s.foes[1]}, {s.foes[2]}, {"she"}, {s.shade}, {"zhan"}, {"zhan2"}};
    for (int64_t i = 0; i < Story::FIGHTS; ++i) {
        s.idx = i;
        EXPECT_EQ(s.opponents(1, pool), want1[static_cast<size_t>(i)]) << i;
        const auto two = s.opponents(2, pool);
        if (i >= Story::SHADE_AT) {
            EXPECT_EQ(two, want1[static_cast<size_t>(i)]) << "shade and boss fights are always alone";
        } else {
            // With two opponents the rung's own foe stays in front and a fill joins it. On the
            // rival rung that is she plus kapi, as kapi opens the pool and is neither tai, the
            // player nor she.
            ASSERT_EQ(two.size(), 2u);
            EXPECT_EQ(two[0], want1[static_cast<size_t>(i)][0]);
            EXPECT_NE(two[1], two[0]);
            EXPECT_NE(two[1], "tai");
            EXPECT_NE(two[1], "zui");
            // The fill is the first free id of the pool.
            for (const auto& id : pool) {
                if (id == "tai" || id == "zui" || id == two[0]) continue;
                // The fill is not drawn at random and may be the rival or a foe of another rung;
                // only tai, the player and the partner are passed over.
                EXPECT_EQ(two[1], id);
                break;
            }
        }
    }
}

TEST(Story, SmallPoolsCycleAndAnEmptyOneStillGivesAnOpponent) {
    {
        // kapi's rival is bao: only mei and zui are candidates.
        const std::vector<std::string> pool = {"kapi", "bao", "mei", "tai", "zui"};
        Story s;
        s.setup({"kapi"}, 9, pool);
        ASSERT_EQ(s.foes.size(), 2u);
        for (int64_t i = 0; i < 3; ++i) {
            s.idx = i;
            // Two foes for three rungs: the index wraps, so rung 2 meets foes[0] again.
            EXPECT_EQ(s.opponents(1, pool), std::vector<std::string>{s.foes[static_cast<size_t>(i) % 2]});
        }
    }
    {
        // No candidate at all: the first pool fill leads instead of indexing an empty list.
        const std::vector<std::string> pool = {"kapi", "tai", "bao"};
        Story s;
        s.setup({"kapi"}, 9, pool);
        // kapi is the player, tai is barred and bao is the rival, which leaves nobody to draw. The
        // shade is still set because it comes from SHADES and not from the pool.
        EXPECT_TRUE(s.foes.empty());
        EXPECT_FALSE(s.shade.empty());
        // The fill rule skips the player and tai but not the rival, so bao is found here.
        EXPECT_EQ(s.opponents(1, pool), std::vector<std::string>{"bao"});
        s.idx = 2;
        EXPECT_EQ(s.opponents(1, pool), std::vector<std::string>{"bao"});
        // Nothing in the pool either: the rival steps in rather than an empty side.
        const std::vector<std::string> none;
        EXPECT_EQ(s.opponents(1, none), std::vector<std::string>{"bao"});
    }
}

TEST(Story, APoolNamingAFighterTwiceStillGivesDistinctFoes) {
    // Only mei and zui are candidates for kapi (rival bao), each listed twice.
    const std::vector<std::string> pool = {"mei", "kapi", "zui", "mei", "bao", "zui", "tai"};
    // Without removing duplicates the candidates would be mei, zui, mei, zui, and drawing without
    // replacement could still pick mei twice. Forty seeds give that a chance to happen.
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

// For tai the player and the barred id are the same one, so two ids drop out of 13 and not three.
TEST(Story, TaiMeetsElevenCandidates) {
    const auto& pool = Moves::order();
    std::set<std::string> seen;
    for (uint64_t seed = 0; seed < 300; ++seed) {
        Story s;
        s.setup({"tai"}, seed, pool);
        EXPECT_EQ(s.rival(), "kapi");
        seen.insert(s.foes.begin(), s.foes.end());
    }
    EXPECT_EQ(seen.size(), 11u);  // every id but tai and kapi turns up
    EXPECT_FALSE(seen.count("kapi"));
}

// Walks one ladder from bottom to top, so the checks depend on their order: each won() moves idx
// up by one and the page expected next belongs to the new rung.
TEST(Story, PagesBeforeEachFight) {
    const auto& pool = Moves::order();
    Story s;
    s.setup({"kalari"}, 1, pool);
    const auto* r = Story::route("kalari");
    ASSERT_NE(r, nullptr);

    EXPECT_EQ(s.pre_lines(), (std::vector<StoryPage>{{"heng", std::string(r->why)}}));
    s.lost();
    EXPECT_EQ(s.idx, 0);  // a loss does not move the ladder
    for (int64_t want_idx : {1, 2}) {
        EXPECT_FALSE(s.won());
        EXPECT_EQ(s.idx, want_idx);
        EXPECT_TRUE(s.pre_lines().empty());
    }
    // This win reaches rung 3, where the route's talk is shown page by page in its stored order.
    EXPECT_FALSE(s.won());
    const auto talk = s.pre_lines();
    ASSERT_EQ(talk.size(), 4u);
    EXPECT_EQ(talk[0].speaker, "yong");
    EXPECT_EQ(talk[3].speaker, "nila");
    EXPECT_EQ(talk[1].text, std::string(r->talk[1].text));
    EXPECT_FALSE(s.won());
    EXPECT_EQ(s.pre_lines(), (std::vector<StoryPage>{{"heng", std::string(Story::SHADE_LINE.text)}}));
    EXPECT_EQ(s.reveal(), std::string(r->reveal));
    EXPECT_FALSE(s.won());
    EXPECT_EQ(s.pre_lines(), (std::vector<StoryPage>{{"zhan", std::string(Story::ZHAN_LINES[0].text)}}));
    EXPECT_FALSE(s.won());
    EXPECT_EQ(s.pre_lines(), (std::vector<StoryPage>{{"zhan", std::string(Story::ZHAN_LINES[1].text)}}));
    // Losing on the last rung keeps idx at 6, so the same fight is offered again.
    s.lost();
    EXPECT_EQ(s.idx, 6);
    EXPECT_FALSE(s.cleared);
    // won() returns true for the win that takes idx from 6 to 7; the six wins before it returned
    // false.
    EXPECT_TRUE(s.won());
    EXPECT_EQ(s.idx, Story::FIGHTS);
    EXPECT_TRUE(s.cleared);
    EXPECT_TRUE(s.pre_lines().empty());
    EXPECT_TRUE(s.won());
    EXPECT_EQ(s.idx, Story::FIGHTS);  // stays at the top
    EXPECT_EQ(s.ending().size(), 3u);
}

TEST(Story, EndingsAndAnUnknownFighter) {
    Story tai;
    tai.setup({"tai"}, 0, Moves::order());
    EXPECT_EQ(tai.ending().size(), 4u);
    EXPECT_EQ(tai.ending()[0], std::string(Story::route("tai")->ending[0]));

    // Story mode only offers selectable fighters, but a stray id must not crash.
    Story odd;
    // zhan has no route, so rival, pages and ending all come back empty instead of reading through
    // a null route.
    odd.setup({"zhan"}, 0, Moves::order());
    EXPECT_EQ(odd.rival(), "");
    EXPECT_TRUE(odd.pre_lines().empty());
    EXPECT_TRUE(odd.ending().empty());
    // The rival rung has nobody to name here, yet it must still put one fighter on the other side.
    odd.idx = Story::RIVAL_AT;
    EXPECT_EQ(odd.opponents(1, Moves::order()).size(), 1u);
    Story empty;
    // An empty team leaves fid empty, and the foes are drawn from the pool all the same.
    empty.setup({}, 0, Moves::order());
    EXPECT_EQ(empty.fid, "");
    EXPECT_EQ(empty.foes.size(), 3u);
}
