// Long CPU-against-CPU tag fights (throwers on both sides, supers, assists, tags) replayed through the
// effects layer the way the director presents them: the caps always hold, assists get no view, pieces
// and bursts go on time, and a fight replayed through a warm layer allocates nothing in it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

#include "game/arena/vfx_fight.h"
#include "game/vfx_rig.h"
#include "sim/fighter.h"

namespace {
std::atomic<long> g_allocs{0};
bool g_counting = false;
}  // namespace

// The sanitized build keeps its own allocator (it checks every new against its delete).
#if defined(__SANITIZE_ADDRESS__)
#define VFX_COUNT_ALLOCS 0
#else
#define VFX_COUNT_ALLOCS 1
// Counts heap allocations while a test asks for it (every other test runs unaffected). The
// replacements pair malloc with free throughout; g++ 12 still reports the frees as mismatched once it
// inlines the replaced new into a caller, so that warning is silenced for these few lines.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocs;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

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

// Fights of the given seed until `frames` frames have run, checking the layer after every frame.
FightStats replay(VfxRig& rig, uint64_t seed, int frames, bool count_allocs) {
    FightStats st;
    Vfx& fx = *rig.vfx;
    // Throwers on both sides; HARD and NORMAL in turn (the NORMAL bots jump more).
    VfxFight fight;
    fight.mixed_levels = true;
    std::unique_ptr<Match> m = test::make_match(VfxFight::TEAMS[0], VfxFight::TEAMS[1]);
    fx.clear_projs();
    fight.begin(*m, seed);
    for (int i = 0; i < frames; ++i) {
        const auto events = fight.step(*m, fx);
        for (const auto& e : events) ++st.events[std::string(e.type_name())];

        if (count_allocs) g_counting = true;
        const long before = g_allocs;
        VfxFight::present_all(fx, events, *m);
        fx.sync(m->ents, m.get(), 1.0 / 60.0);
        rig.app.step(1.0 / 60.0);
        st.layer_allocs += g_allocs - before;
        g_counting = false;
        ++st.frames;
        st.fights = fight.fights;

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
    if (!VFX_COUNT_ALLOCS) GTEST_SKIP() << "the sanitized build counts no allocations";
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
