// Long CPU-against-CPU tag fights (throwers on both sides, supers, assists, tags) replayed through the
// effects layer the way the director presents them: the caps always hold, assists get no view, pieces
// and bursts go on time, and a fight replayed through a warm layer allocates nothing in it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

#include "sim/bot.h"
#include "sim/fighter.h"
#include "game/vfx_rig.h"

namespace {
std::atomic<long> g_allocs{0};
bool g_counting = false;
}  // namespace

// Counts heap allocations while a test asks for it (every other test runs unaffected).
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace velmora {
namespace {

using test::VfxRig;

struct FightStats {
    std::map<std::string, int> events;
    int frames = 0;
    int fights = 0;
    size_t max_pieces = 0;
    int max_emitters = 0;
    size_t max_views = 0;
    long layer_allocs = 0;
};

// What the director does with one event after the layer's own effect: the move recipes and parts.
void present(Vfx& fx, const FightEvent& e, const Match& m) {
    fx.on_event(e, &m);
    const int64_t side = e.integer("side");
    const std::string& name = e.text("vfx");
    switch (e.type()) {
        case EventType::hit:
            if (!name.empty())
                fx.play(name, 1, {float(e.real("x")), float(e.real("y")), 0.2f}, side == 1 ? 1 : -1,
                        Vfx::element_color(m.cur(1 - side).element()), e.text("tier") == "super");
            break;
        case EventType::special:
        case EventType::super:
        case EventType::guard_counter: {
            if (name.empty()) break;
            const Fighter& f = m.cur(side);
            fx.play(name, 0, {float(f.x + 0.4 * double(f.facing)), 1.1f, 0}, int(f.facing),
                    Vfx::element_color(f.element()), e.type() == EventType::super || e.flag("evo"));
            break;
        }
        case EventType::evolve: {
            const Fighter& f = m.cur(side);
            const Vec3 p{float(f.x), 1.0f, 0};
            const Color c = Vfx::element_color(f.element());
            fx.play("great_sage", 0, p, int(f.facing), c, true);
            fx._part("pillar", p, int(f.facing), c, true);
            fx._part("ring", p, int(f.facing), c, true);
            break;
        }
        case EventType::reversal:
            fx._part("ring_small", {float(e.real("x")), float(e.real("y")), 0.3f}, 1, {0.55f, 0.85f, 1.0f}, true);
            break;
        default:
            break;
    }
}

// The limb trails the director draws every rendered frame while a fighter strikes.
void trails(Vfx& fx, const Match& m) {
    for (int64_t s = 0; s < 2; ++s) {
        const Fighter& f = m.cur(s);
        if (!f.move) continue;
        const Vec3 p{float(f.x + 0.6 * double(f.facing)), 1.2f, 0.1f};
        const Color c = Vfx::lighten(Vfx::element_color(f.element()), 0.25);
        const bool sup = f.move->super;
        fx._flare("light_01", p, c, sup ? 0.75 : 0.5, sup ? 0.24 : 0.16, 1.0, 0.25, 0.85);
        if (sup) fx._flare("spark_05", p, Vfx::element_color(f.element()), 0.5, 0.2, 0.8, 0.2, 0.7);
    }
}

// Fights of the given seed until `frames` frames have run, checking the layer after every frame.
FightStats replay(VfxRig& rig, uint64_t seed, int frames, bool count_allocs) {
    FightStats st;
    Vfx& fx = *rig.vfx;
    std::unique_ptr<Match> m;
    Bot bots[2];
    auto begin = [&] {
        fx.clear_projs();
        // Throwers on both sides; HARD and NORMAL in turn (the NORMAL bots jump more).
        m = test::make_match({"zui", "ying"}, {"tai", "zui"});
        m->chi = {300.0, 300.0};
        const int64_t level = st.fights % 2 ? 1 : 2;
        bots[0].setup(seed + 2 * uint64_t(st.fights), level);
        bots[1].setup(seed + 2 * uint64_t(st.fights) + 1, level);
        ++st.fights;
    };
    begin();
    for (int i = 0; i < frames; ++i) {
        if (m->phase == Phase::over || m->phase == Phase::seal) begin();
        const int64_t in0 = bots[0].think(*m, 0), in1 = bots[1].think(*m, 1);
        const auto events = m->step(in0, in1);
        for (const auto& e : events) ++st.events[std::string(e.type_name())];

        if (count_allocs) g_counting = true;
        const long before = g_allocs;
        for (const auto& e : events) present(fx, e, *m);
        trails(fx, *m);
        fx.sync(m->ents, m.get(), 1.0 / 60.0);
        rig.app.step(1.0 / 60.0);
        st.layer_allocs += g_allocs - before;
        g_counting = false;
        ++st.frames;

        st.max_pieces = std::max(st.max_pieces, fx.pieces.size());
        st.max_emitters = std::max(st.max_emitters, fx.emitters);
        st.max_views = std::max(st.max_views, fx.active.size());
        EXPECT_LE(fx.pieces.size(), size_t(Vfx::MAX_PIECES));
        EXPECT_LE(fx.emitters, Vfx::MAX_EMITTERS);
        EXPECT_LE(fx.burst_slots(), Vfx::MAX_EMITTERS);
        EXPECT_LE(fx.piece_slots(), Vfx::MAX_PIECES + 1);
        EXPECT_LE(fx.views_made(), Vfx::MAX_PROJ_VIEWS);
        // Every view shows a projectile of its side where it stands: none is an assist's.
        size_t projs = 0;
        for (const Entity& e : m->ents) projs += e.kind == EntKind::proj;
        EXPECT_LE(fx.active.size(), projs);
        for (const auto* v : fx.active) {
            bool found = false;
            for (const Entity& e : m->ents)
                found |= e.kind == EntKind::proj && e.side == v->side && e.x == v->x && e.y == v->y;
            EXPECT_TRUE(found) << "frame " << i;
        }
        // Pieces go the frame their life is reached.
        for (const auto& p : fx.pieces) EXPECT_LT(p.t, p.life) << "frame " << i;
        if (::testing::Test::HasFailure()) break;
    }
    return st;
}

TEST(VfxFight, LongTagFightsKeepToTheCapsAndFreeEverythingOnTime) {
    VfxRig rig;
    rig.vfx->log_bursts = false;
    const FightStats st = replay(rig, 4242, 12000, false);
    for (const char* type : {"hit", "proj", "proj_fizzle", "super", "special", "tag", "assist", "block", "land",
                             "ko", "evolve", "tornado"})
        EXPECT_GT(st.events.count(type) ? st.events.at(type) : 0, 0) << type;
    // Busy fights: many pieces and bursts at once, and two projectiles in flight together.
    EXPECT_GE(st.max_pieces, 40u);
    EXPECT_GE(st.max_emitters, 12);
    EXPECT_GE(st.max_views, 2u);
    EXPECT_GE(st.fights, 3);
    // Once the fight is cleared, everything it left goes by itself: the longest piece lives 1.4 s, the
    // longest burst 1.4 + 0.5 s.
    rig.vfx->clear_projs();
    rig.run(2.0);
    EXPECT_TRUE(rig.vfx->pieces.empty());
    EXPECT_EQ(rig.vfx->emitters, 0);
    for (const auto& c : rig.vfx->children()) EXPECT_FALSE(c->visible) << c->name;
}

// An arena that only counts what it is asked for.
struct QuietStage : StageService {
    QuietStage() : StageService("stage") {}
    int cracks = 0;
    void build(const std::string&) override {}
    void reset_damage() override {}
    void damage(const std::string&, Vec3, double, const std::string&) override { ++cracks; }
    std::vector<MaterialPtr> warm_materials() override { return {}; }
};

TEST(VfxFight, AWarmLayerAllocatesNothingWhileItPresentsAFight) {
    VfxRig rig;
    rig.vfx->log_bursts = false;
    QuietStage stage;   // counts the cracks without the stand-in arena's record of them
    rig.game->stage = &stage;
    replay(rig, 77, 3000, false);   // fills every pool and cache this fight needs
    const FightStats st = replay(rig, 77, 3000, true);
    EXPECT_GT(st.events.at("hit"), 0);
    EXPECT_GT(stage.cracks, 0);
    EXPECT_EQ(st.layer_allocs, 0);
}

}  // namespace
}  // namespace velmora
