// Move effect recipes and their defaults, the hit impact by tier, and the effect parts: what each
// spawns, how big scales it, and what reaches the director (shake and floor cracks).
#include <gtest/gtest.h>

#include <set>

#include "game/vfx_rig.h"

namespace velmora {
namespace {

using test::VfxRig;
using Tokens = std::vector<std::string>;

// Checks the recipe lookups by themselves, then runs impact, _part and play on a headless layer
// and compares the pieces and bursts they leave. A move name and a phase give a list of tokens;
// play spawns that list, while _part spawns a single token, so the part tests can vary size and
// direction without a recipe. No frames are stepped, so the tests see pieces just as they were
// spawned and bursts still hold their emitters. Counts start from zero only in a fresh rig, which
// is why the table-driven tests build one per case.
TEST(VfxRecipes, HalvesDefaultsAndTheTable) {
    struct Case {
        const char* name;
        int phase;
        Tokens want;
    };
    // Phase 0 reads the half before the bar and phase 1 the half after it. The nameless move shows
    // the default: nothing, then sparks. The last two rows use staff_arc, which is in the table,
    // so their empty lists come from the phase being out of range and not from an unknown name.
    const Case cases[] = {
        {"rising_claw", 0, {}},
        {"rising_claw", 1, {"claws", "burst_up", "embers"}},
        {"great_sage", 0, {"pillar", "clones", "cloud"}},
        {"great_sage", 1, {"mountain", "ring", "sparks"}},
        {"kapi_g1", 0, {"ring_small"}},
        {"kapi_g1", 1, {"claws", "sparks"}},
        {"kapi_g2", 1, {"quake", "dust", "sparks"}},
        {"kapi_rv", 0, {}},
        {"kapi_rv", 1, {"sparks"}},
        {"weapon_kapi", 1, {"sparks"}},
        {"", 0, {}},
        {"", 1, {"sparks"}},
        {"zhan_unchained", 1, {"quake", "ring", "bolt", "sparks"}},
        {"staff_arc", 2, {}},
        {"staff_arc", -1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(VfxRecipes::parts(c.name, c.phase), c.want) << c.name << " " << c.phase;

    const auto& table = VfxRecipes::RECIPES();
    EXPECT_EQ(table.size(), 82u);
    std::set<std::string_view> names;
    for (const auto& [name, recipe] : table) {
        names.insert(name);
        // A misspelt token would go unnoticed in play, since _part spawns nothing for a name it
        // doesn't know. This loop is what catches it.
        for (int ph = 0; ph < 2; ++ph)
            for (const auto& t : VfxRecipes::parts(name, ph)) EXPECT_TRUE(VfxRecipes::is_part(t)) << name << ": " << t;
    }
    // The table is an ordered list of pairs, so a name could be entered twice. The set drops
    // repeats, and its size matching the table's shows there are none.
    EXPECT_EQ(names.size(), 82u);
    EXPECT_EQ(table.front().first, "staff_arc");
    EXPECT_EQ(table.back().first, "zhan_unchained");
    // Blanks around the bar and doubled blanks leave no empty token.
    EXPECT_EQ(VfxRecipes::parse("  a  b |  c ")[0], (Tokens{"a", "b"}));
    EXPECT_EQ(VfxRecipes::parse("  a  b |  c ")[1], (Tokens{"c"}));
}

TEST(VfxImpact, TiersSpawnTheirPiecesAndBursts) {
    struct Case {
        const char* tier;
        int dir;
        bool counter;
        std::vector<std::string> pieces;
        std::vector<std::string> bursts;
    };
    // Pieces and bursts are compared in spawn order, so moving a spawn inside impact fails here
    // too. The heavy row has direction 0 and therefore no fx_speed, which a heavy hit with a
    // direction does get, as the slash check below shows. Only the super row sets counter, so its
    // lists stand for tier and counter together.
    const Case cases[] = {
        {"light", 1, false, {"fx_star", "flare_01"}, {"spark_04"}},
        {"medium", 1, false, {"fx_star", "flare_01", "fx_ring", "fx_speed"}, {"spark_04"}},
        {"heavy", 0, false, {"fx_star", "flare_01", "fx_ring"}, {"spark_04", "smoke_04"}},
        {"special", 1, false, {"fx_star", "flare_01", "fx_ring", "fx_speed", "fx_cross"}, {"spark_04", "smoke_04"}},
        {"super", 1, true,
         {"fx_star", "flare_01", "fx_ring", "fx_speed", "fx_cross", "fx_ring", "fx_dust_ring", "fx_cross", "fx_ring"},
         {"spark_04", "smoke_04", "spark_01"}},
    };
    for (const Case& c : cases) {
        VfxRig rig;
        rig.vfx->impact({1, 1, 0.3f}, {0.4f, 0.78f, 1.0f}, c.tier, c.dir, c.counter);
        EXPECT_EQ(rig.piece_texs(), c.pieces) << c.tier;
        EXPECT_EQ(rig.burst_texs(), c.bursts) << c.tier;
        // Read from the tier table, so retuning a tier needs no change in this loop; only the
        // three counts pinned below would have to follow. Entry 0 of the log is the spark_04
        // burst, which comes first in all five rows.
        const TierLook t = VfxRecipes::tier(c.tier);
        EXPECT_EQ(rig.vfx->burst_log[0].amount, t.sparks) << c.tier;
        EXPECT_DOUBLE_EQ(rig.vfx->burst_log[0].speed, t.speed) << c.tier;
    }
    EXPECT_EQ(VfxRecipes::tier("light").sparks, 17);
    EXPECT_EQ(VfxRecipes::tier("super").sparks, 33);
    // An unknown tier name still gets a usable look, and not the lightest one: 20 sparks against
    // light's 17.
    EXPECT_EQ(VfxRecipes::tier("bogus").sparks, 20);

    VfxRig rig;   // a heavy hit travelling left draws its speed slash left of the point, mirrored
    rig.vfx->impact({1, 1, 0.3f}, {1, 1, 1}, "heavy", -1);
    const auto slash = rig.with_tex("fx_speed");
    ASSERT_EQ(slash.size(), 1u);
    // The slash sits 0.45 from the hit along its direction, so 1 - 0.45 here, and 0.3 nearer in z
    // than the hit point.
    EXPECT_FLOAT_EQ(slash[0]->node->position.x, 0.55f);
    EXPECT_FLOAT_EQ(slash[0]->node->position.z, 0.6f);
    EXPECT_FLOAT_EQ(slash[0]->node->scale.x, -1.f);
}

TEST(VfxParts, EachPartSpawnsItsPiecesAndBurstsAndBigScalesThem) {
    struct Case {
        const char* part;
        size_t pieces;
        std::vector<int> amounts;       // per burst, small then big
        std::vector<int> big_amounts;
    };
    // Big multiplies a burst's amount by 1.6 and drops the fraction: 22 becomes 35 (35.2), and 28
    // becomes 44 (44.8, not rounded up to 45). The number of pieces is the same at both sizes, so
    // one column serves for both.
    const Case cases[] = {
        {"sparks", 1, {22}, {35}},      {"embers", 0, {18, 14}, {28, 22}}, {"droplets", 1, {28}, {44}},
        {"leaves", 0, {20}, {32}},      {"feathers", 0, {18}, {28}},      {"dust", 0, {14}, {22}},
        {"burst_up", 0, {16}, {25}},    {"ring", 1, {}, {}},              {"ring_small", 1, {}, {}},
        {"ring_v", 1, {}, {}},          {"pillar", 1, {}, {}},            {"arc", 2, {}, {}},
        {"claws", 3, {}, {}},           {"fists", 5, {}, {}},             {"clones", 3, {}, {}},
        {"cloud", 5, {}, {}},           {"spiral", 10, {}, {}},           {"charge", 1, {}, {}},
        {"sphere", 1, {}, {}},          {"taiji", 1, {}, {}},             {"moon", 1, {}, {}},
        {"hands", 8, {}, {}},           {"bolt", 6, {}, {}},              {"quake", 0, {14}, {22}},
        {"mountain", 1, {}, {}},        {"flash", 1, {}, {}},             {"no_such_part", 0, {}, {}},
    };
    // One row per part plus the unknown name. A part added to PARTS without a row here fails this
    // count.
    EXPECT_EQ(std::size(cases), VfxRecipes::PARTS.size() + 1);
    for (const Case& c : cases)
        for (bool big : {false, true}) {
            VfxRig rig;
            rig.vfx->_part(c.part, {1, 1.1f, 0}, 1, {1, 0.5f, 0.2f}, big);
            EXPECT_EQ(rig.vfx->pieces.size(), c.pieces) << c.part << " big " << big;
            std::vector<int> amounts;
            for (const auto& b : rig.vfx->burst_log) amounts.push_back(b.amount);
            EXPECT_EQ(amounts, big ? c.big_amounts : c.amounts) << c.part << " big " << big;
        }
}

TEST(VfxParts, BigGrowsSomePartsAndLeavesTheRestAlone) {
    // Folds end size, life, sideways speed and x position of a piece into one number, enough to
    // tell whether big changed a part. It has no meaning beyond comparing two runs of the same
    // part.
    auto end_scale = [](const char* part, bool big) {
        VfxRig rig;
        rig.vfx->_part(part, {0, 1, 0}, 1, {1, 1, 1}, big);
        std::vector<double> s;
        for (const auto& p : rig.vfx->pieces) s.push_back(p.data.s1 + p.life + p.data.v.x + p.node->position.x);
        return s;
    };
    VfxRig rig;
    rig.vfx->_part("ring", {2, 1, 0}, 1, {1, 1, 1}, true);
    EXPECT_NEAR(rig.newest().data.s1, 5.12, 1e-9);
    EXPECT_FLOAT_EQ(rig.newest().node->position.y, 0.05f);   // on the floor whatever the height given
    rig.vfx->_part("charge", {2, 1, 0}, 1, {1, 1, 1}, true);
    EXPECT_DOUBLE_EQ(rig.newest().data.s1, 1.0);
    // The sum in end_scale includes x, which differs from one bolt to the next, so bolt is passed
    // over here and compared field by field below.
    for (const char* p : {"pillar", "fists", "clones", "hands", "bolt", "charge", "cloud"})
        if (std::string(p) != "bolt") { EXPECT_EQ(end_scale(p, false), end_scale(p, true)) << p; }
    // Bolt segments are random in x but not in size or life.
    VfxRig a, b;
    a.vfx->_part("bolt", {0, 1, 0}, 1, {1, 1, 1}, false);
    b.vfx->_part("bolt", {0, 1, 0}, 1, {1, 1, 1}, true);
    // An ASSERT, because the loop uses a's count to index b's pieces.
    ASSERT_EQ(a.vfx->pieces.size(), b.vfx->pieces.size());
    for (size_t i = 0; i < a.vfx->pieces.size(); ++i) {
        EXPECT_EQ(a.vfx->pieces[i].node->scale, b.vfx->pieces[i].node->scale);
        EXPECT_DOUBLE_EQ(a.vfx->pieces[i].life, 0.25);
        // The six segments step down from 3.65 by 0.7 to 0.15, the same at either size.
        EXPECT_NEAR(a.vfx->pieces[i].node->position.y, 3.65 - 0.7 * double(i), 1e-5);
    }
}

TEST(VfxParts, DirectionMirrorsTheMovingParts) {
    for (int dir : {1, -1}) {
        VfxRig rig;
        rig.vfx->_part("claws", {1, 1, 0}, dir, {1, 1, 1}, false);
        // Walks all pieces in the rig, so it has to come before fists and clones add theirs.
        for (const auto& p : rig.vfx->pieces) {
            EXPECT_FLOAT_EQ(p.node->scale.x, float(dir));
            // The swing is mirrored as well as the picture: 0.9 to -0.5 facing right, -0.9 to 0.5
            // facing left.
            EXPECT_DOUBLE_EQ(p.data.a0, 0.9 * dir);
            EXPECT_DOUBLE_EQ(p.data.a1, -0.5 * dir);
        }
        rig.vfx->_part("fists", {1, 1, 0}, dir, {1, 1, 1}, false);
        EXPECT_FLOAT_EQ(rig.newest().data.v.x, 9.f * float(dir));
        // A fist starts behind the point and flies through it: from 0.6 at speed 9 facing right,
        // from 1.4 at -9 facing left.
        EXPECT_FLOAT_EQ(rig.newest().node->position.x, 1.f - 0.4f * float(dir));
        rig.vfx->_part("clones", {1, 1, 0}, dir, {1, 1, 1}, false);
        EXPECT_FLOAT_EQ(rig.newest().node->position.x, 1.f - 1.35f * float(dir));   // the third, furthest behind
        EXPECT_NEAR(rig.vfx->base_alpha(rig.newest().node), 0.16, 1e-9);
    }
}

TEST(VfxParts, QuakeShakesAndCracksTheFloorThroughTheDirector) {
    VfxRig rig;
    rig.game->shake = 0.1;
    rig.vfx->play("kapi_g2", 1, {2.5f, 1.0f, 0.2f}, 1, {1, 1, 1}, false);
    // Raised to 0.3, not added to: a sum would give 0.4.
    EXPECT_DOUBLE_EQ(rig.game->shake, 0.3);
    const auto cracks = rig.log->of("stage", "damage");
    ASSERT_EQ(cracks.size(), 1u);
    // The crack keeps only the x of the effect. The height of 1.0 and depth of 0.2 passed in
    // become 0.013 and 0. The arguments are compared as dumped text, so their order and number
    // format count as well.
    EXPECT_EQ(cracks[0].args.dump(), R"(["earth",[2.5,0.013,0.0],0.8,"floor"])");
    EXPECT_EQ(rig.burst_texs(), (std::vector<std::string>{"smoke_07", "smoke_07", "spark_01"}));   // quake's dust, dust, sparks
    rig.game->shake = 0.6;
    rig.vfx->_part("quake", {0, 1, 0}, 1, {1, 1, 1}, false);
    EXPECT_DOUBLE_EQ(rig.game->shake, 0.6);   // raised to at least, never lowered

    // Without a director there is no shake to raise and no stage to crack, and quake must still
    // lay its dust.
    VfxRig alone(false);
    alone.vfx->_part("quake", {0, 1, 0}, 1, {1, 1, 1}, false);
    EXPECT_EQ(alone.burst_texs(), std::vector<std::string>{"smoke_07"});
}

TEST(VfxParts, ARecipeAtTheBurstCapShowsOnlyItsPieces) {
    VfxRig rig;
    // One dust part makes one burst, so this many calls take every emitter.
    for (int i = 0; i < Vfx::MAX_EMITTERS; ++i) rig.vfx->_part("dust", {0, 1, 0}, 1, {1, 1, 1}, false);
    // Only the log is emptied; the emitters stay in use, so the layer is still at its cap when
    // play runs.
    rig.vfx->burst_log.clear();
    rig.vfx->play("thousand_staves", 1, {0, 1, 0}, 1, {1, 1, 1}, false);   // arc ring sparks
    EXPECT_TRUE(rig.vfx->burst_log.empty());
    // Two pieces from arc, one from ring and one from sparks, in recipe order. The sparks part
    // loses its burst but keeps its flare, so a full layer thins an effect without dropping it
    // whole.
    EXPECT_EQ(rig.piece_texs(), (std::vector<std::string>{"", "slash_03", "", "flare_01"}));
    // A refused burst must not be counted, or the total would creep past the cap.
    EXPECT_EQ(rig.vfx->emitters, Vfx::MAX_EMITTERS);
}

}  // namespace
}  // namespace velmora
