// Voices, the announcer and its duck, music cross-fades, and the layered move, grapple and element
// sounds, through the sound player's record of every player it starts and the capture device.
#include <gtest/gtest.h>

#include <set>

#include "game/sound_rig.h"

using namespace velmora;
using velmora::test::bank_of;
using velmora::test::SoundRig;
using velmora::test::variant_of;

namespace {

// Speaks until a line plays (the chance rules may drop a few), moving the clock past the gap each try.
const Sfx::Played* speak(SoundRig& rig, const std::string& fid, const std::string& kind) {
    for (int tries = 0; tries < 50; ++tries) {
        const std::size_t before = rig.sfx->played.size();
        rig.sfx->voice(fid, kind);
        if (rig.sfx->played.size() > before) return &rig.sfx->played.back();
        rig.advance(0.4, 0.05);
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- voices

TEST(SoundVoices, LinesPerKindWithTheFightersPitchAndLevel) {
    struct Case {
        std::string fid, kind;
        double pitch, db;
        int lines;
    } cases[] = {
        {"bao", "light", 1.0, -3.0, 4},    {"bao", "heavy", 1.0, -3.0, 4},   {"zui", "special", 0.97, -3.0, 3},
        {"zui", "super", 0.97, -1.0, 2},   {"mei", "hurt", 1.0, -3.0, 4},    {"mei", "hurt_big", 1.0, -1.0, 2},
        {"kapi", "ko", 1.0, -1.0, 2},      {"kapi", "win", 1.0, -3.0, 2},    {"zhan", "intro", 1.0, -3.0, 2},
        {"zhan", "evolve", 1.0, -1.0, 1},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        std::set<int> seen;
        int last = 0;
        for (int i = 0; i < 24; ++i) {
            const Sfx::Played* p = speak(rig, c.fid, c.kind);
            ASSERT_NE(p, nullptr) << c.fid << " " << c.kind;
            const std::string first = sound::voice_path(c.fid, c.kind, 1);
            const std::string dir = first.substr(0, first.rfind('_') + 1);
            ASSERT_EQ(p->path.rfind(dir, 0), 0u) << p->path;
            EXPECT_EQ(p->bus, "Voice");
            EXPECT_EQ(p->player, "voice:" + c.fid);
            EXPECT_GE(p->pitch, c.pitch * 0.97 - 1e-9) << c.kind;
            EXPECT_LE(p->pitch, c.pitch * 1.04 + 1e-9) << c.kind;
            EXPECT_DOUBLE_EQ(p->vol_db, c.db) << c.kind;
            const int n = variant_of(p->path);
            // Never the same line twice in a row (one line: always that one).
            if (c.lines > 1) { EXPECT_NE(n, last) << c.fid << " " << c.kind; }
            seen.insert(n);
            last = n;
            rig.advance(0.4, 0.05);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.lines) << c.fid << " " << c.kind;
    }
}

TEST(SoundVoices, GapsAndChancesKeepLinesSparse) {
    SoundRig rig;
    ASSERT_NE(speak(rig, "bao", "light"), nullptr);
    const std::size_t after_light = rig.sfx->played.size();
    // An ordinary line within 350 ms of the last never plays, however often asked.
    rig.advance(0.2);
    for (int i = 0; i < 20; ++i) rig.sfx->voice("bao", "heavy");
    EXPECT_EQ(rig.sfx->played.size(), after_light);
    // A forced line needs only 120 ms: not at 100 ms, yes at 150.
    SoundRig r2;
    ASSERT_NE(speak(r2, "bao", "light"), nullptr);
    const std::size_t n = r2.sfx->played.size();
    r2.advance(0.1);
    r2.sfx->voice("bao", "ko");
    EXPECT_EQ(r2.sfx->played.size(), n);
    r2.advance(0.05);
    r2.sfx->voice("bao", "ko");
    EXPECT_EQ(r2.sfx->played.size(), n + 1);
    // The chances: about 35 % of light lines and 70 % of heavy ones get through.
    for (const auto& [kind, chance] : std::vector<std::pair<std::string, double>>{{"light", 0.35}, {"heavy", 0.7}}) {
        SoundRig r;
        int spoke = 0;
        for (int i = 0; i < 600; ++i) {
            const std::size_t before = r.sfx->played.size();
            r.sfx->voice("tai", kind);
            spoke += r.sfx->played.size() > before;
            r.advance(0.36, 0.12);
        }
        EXPECT_NEAR(spoke / 600.0, chance, 0.06) << kind;
    }
}

TEST(SoundVoices, ALineCutsTheFightersLastButNotAnothersAndPlaysThroughTheMixer) {
    SoundRig rig;
    rig.tree->put("assets/audio/voice/bao/ko_1.ogg", "tone_stereo.ogg");
    rig.tree->put("assets/audio/voice/bao/ko_2.ogg", "tone_stereo.ogg");
    rig.tree->put("assets/audio/voice/mei/win_1.ogg", "tone_stereo.ogg");
    rig.tree->put("assets/audio/voice/mei/win_2.ogg", "tone_stereo.ogg");
    rig.sfx->voice("bao", "ko");
    rig.sfx->voice("mei", "win");
    rig.pump(2048);
    EXPECT_TRUE(rig.sfx->voice_player("bao")->playing());
    EXPECT_TRUE(rig.sfx->voice_player("mei")->playing());
    EXPECT_EQ(rig.mixer->playing_count(), 2);
    EXPECT_GT(rig.rms_last(1024), 0.05);
    rig.advance(0.2);
    rig.sfx->voice("bao", "ko");
    rig.pump(512);
    // Still one player for bao: its second line replaced the first.
    EXPECT_EQ(rig.mixer->playing_count(), 2);
    EXPECT_EQ(rig.sfx->_vplayers.size(), 2u);
}

TEST(SoundVoices, VoiceFolderFallbacks) {
    SoundRig rig;
    // The shipped tree has no folders for these; they speak from another's at their own pitch.
    struct Case {
        std::string fid, from;
        double pitch;
    } cases[] = {{"kalari", "lin", 0.96}, {"zhan2", "zhan", 1.0}, {"sh_lucha", "zhan", 1.0}};
    for (const Case& c : cases) {
        ASSERT_FALSE(std::filesystem::exists(rig.tree->file("assets/audio/voice/" + c.fid)));
        const Sfx::Played* p = speak(rig, c.fid, "intro");
        ASSERT_NE(p, nullptr) << c.fid;
        EXPECT_EQ(p->path.rfind("assets/audio/voice/" + c.from + "/intro_", 0), 0u) << p->path;
        EXPECT_EQ(p->player, "voice:" + c.fid);
        EXPECT_GE(p->pitch, c.pitch * 0.97 - 1e-9);
        EXPECT_LE(p->pitch, c.pitch * 1.04 + 1e-9);
        rig.advance(0.5);
    }
    EXPECT_NE(rig.sfx->voice_player("kalari"), rig.sfx->voice_player("lin"));
    // With a folder of its own, kalari speaks from it.
    for (int i = 1; i <= 2; ++i) rig.tree->put(sound::voice_path("kalari", "intro", i));
    const Sfx::Played* p = speak(rig, "kalari", "intro");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->path.rfind("assets/audio/voice/kalari/intro_", 0), 0u) << p->path;
}

TEST(SoundVoices, FightersWithoutLinesAreSilentNotErrors) {
    SoundRig rig;
    // Not a speaking fighter, or not a voice kind: nothing, and nothing said about it.
    rig.sfx->voice("nobody", "ko");
    rig.sfx->voice("", "win");
    rig.sfx->voice("bao", "sneeze");
    EXPECT_TRUE(rig.sfx->played.empty());
    EXPECT_TRUE(rig.warnings.empty());
    // A speaking fighter whose files are gone (and whose fallback folder is gone too): silent, each
    // missing file named once, and the gap clock untouched so the next line is not held back.
    rig.tree->drop_dir("assets/audio/voice/zhan");
    rig.sfx->voice("sh_silat", "ko");
    rig.sfx->voice("sh_silat", "ko");
    rig.sfx->voice("sh_silat", "ko");
    EXPECT_TRUE(rig.sfx->played.empty());
    EXPECT_FALSE(rig.warnings.empty());
    EXPECT_EQ(std::set<std::string>(rig.warnings.begin(), rig.warnings.end()).size(), rig.warnings.size());
    for (const auto& w : rig.warnings) EXPECT_EQ(w.rfind("sfx: missing audio file assets/audio/voice/zhan/ko_", 0), 0u) << w;
    EXPECT_EQ(rig.sfx->_vlast_ms.count("sh_silat"), 0u);
    EXPECT_EQ(rig.sfx->voice_player("sh_silat"), nullptr);
}

// ---------------------------------------------------------------- announcer and duck

TEST(SoundAnnouncer, ALineDucksTheMusicUntilItEnds) {
    SoundRig rig;
    const double base = rig.music_bus_db();
    rig.sfx->announce("fight");
    ASSERT_EQ(rig.sfx->played.size(), 1u);
    EXPECT_EQ(rig.sfx->played[0].path, "assets/audio/announcer/fight.ogg");
    EXPECT_EQ(rig.sfx->played[0].bus, "Voice");
    EXPECT_EQ(rig.sfx->played[0].player, "announcer");
    EXPECT_DOUBLE_EQ(rig.sfx->played[0].pitch, 1.0);
    EXPECT_DOUBLE_EQ(rig.sfx->played[0].vol_db, 0.0);
    rig.advance(0.04);
    EXPECT_NEAR(rig.music_bus_db(), base - 4.0, 0.3);
    rig.advance(0.05);
    EXPECT_NEAR(rig.music_bus_db(), base - 8.0, 1e-9);
    // A second line cuts the first (whose end is never reported): still ducked.
    rig.sfx->announce("name_bao");
    rig.pump(6000);  // past the first line's length, not the second's
    rig.advance(0.1);
    EXPECT_NEAR(rig.music_bus_db(), base - 8.0, 1e-9);
    // The line plays to its end (0.25 s of tone): back to 0 dB over half a second.
    rig.pump(12000);
    rig.advance(0.25);
    EXPECT_NEAR(rig.music_bus_db(), base - 4.0, 0.2);
    rig.advance(0.3);
    EXPECT_NEAR(rig.music_bus_db(), base, 1e-9);
}

TEST(SoundAnnouncer, ASupersDuckHoldsUntilTheNextLineEndsAndMissingLinesDoNothing) {
    SoundRig rig;
    const double base = rig.music_bus_db();
    rig.sfx->_set_duck(-12.0, 1.6);
    rig.advance(0.8);
    EXPECT_NEAR(rig.music_bus_db(), base - 6.0, 0.1);
    rig.advance(3.0);
    EXPECT_NEAR(rig.music_bus_db(), base - 12.0, 1e-9);
    // No line for the key: no sound, no duck change.
    rig.tree->drop("assets/audio/announcer/time.ogg");
    rig.sfx->announce("time");
    rig.sfx->announce("../../etc/passwd");
    EXPECT_TRUE(rig.sfx->played.empty());
    rig.advance(0.2);
    EXPECT_NEAR(rig.music_bus_db(), base - 12.0, 1e-9);
    // A line replaces the super's duck with its own, and its end releases it.
    rig.sfx->announce("victory");
    rig.advance(0.1);
    EXPECT_NEAR(rig.music_bus_db(), base - 8.0, 1e-9);
    rig.pump(12000);
    rig.advance(0.6);
    EXPECT_NEAR(rig.music_bus_db(), base, 1e-9);
}

TEST(SoundAnnouncer, DuckFadesStretchInSlowMotionAndRunWhilePaused) {
    SoundRig rig;
    const double base = rig.music_bus_db();
    rig.app->paused = true;
    rig.app->time_scale = 0.5;
    rig.sfx->_set_duck(-12.0, 1.6);
    rig.advance(1.6);
    EXPECT_NEAR(rig.music_bus_db(), base - 6.0, 0.1);
    rig.advance(1.6);
    EXPECT_NEAR(rig.music_bus_db(), base - 12.0, 1e-9);
}

TEST(SoundAnnouncer, EveryKeyTheGameAsksForPlaysItsLine) {
    SoundRig rig;
    for (const auto& key : sound::all_announcer_keys()) {
        rig.sfx->announce(key);
        ASSERT_FALSE(rig.sfx->played.empty()) << key;
        EXPECT_EQ(rig.sfx->played.back().path, "assets/audio/announcer/" + key + ".ogg");
        EXPECT_EQ(rig.sfx->played.back().player, "announcer");
    }
    EXPECT_EQ(rig.sfx->played.size(), 14u + 19u);
    EXPECT_TRUE(rig.warnings.empty());
}

// ---------------------------------------------------------------- music

TEST(SoundMusic, TheFirstTrackFadesInAndTheSameTrackAgainChangesNothing) {
    SoundRig rig;
    rig.sfx->music("title");
    AudioPlayer* m0 = rig.sfx->music_player(0);
    ASSERT_EQ(rig.sfx->played.size(), 1u);
    EXPECT_EQ(rig.sfx->played[0].path, "assets/audio/music/title.ogg");
    EXPECT_EQ(rig.sfx->played[0].bus, "Music");
    EXPECT_TRUE(m0->playing());
    EXPECT_TRUE(m0->loop());
    EXPECT_DOUBLE_EQ(m0->volume_db(), -60.0);
    rig.advance(0.6);
    EXPECT_NEAR(m0->volume_db(), -32.5, 0.5);  // linear in dB
    rig.advance(0.7);
    EXPECT_DOUBLE_EQ(m0->volume_db(), Sfx::MUSIC_DB);
    EXPECT_FALSE(rig.sfx->music_player(1)->playing());
    rig.sfx->music("title");
    EXPECT_EQ(rig.sfx->played.size(), 1u);
    // A missing track leaves the current one playing and current.
    rig.tree->drop("assets/audio/music/bamboo.ogg");
    rig.sfx->music("bamboo");
    EXPECT_EQ(rig.sfx->_mus_track, "title");
    EXPECT_EQ(rig.sfx->_mus_cur, 0);
    EXPECT_TRUE(m0->playing());
    // The track is heard, streamed.
    rig.pump(9600);
    EXPECT_GT(rig.rms_last(4800), 0.01);
}

TEST(SoundMusic, CrossFadesBetweenTracksAndStopsTheOldOne) {
    SoundRig rig;
    rig.sfx->music("title");
    rig.advance(1.5);
    rig.sfx->music("select");
    AudioPlayer* m0 = rig.sfx->music_player(0);
    AudioPlayer* m1 = rig.sfx->music_player(1);
    EXPECT_EQ(rig.sfx->_mus_cur, 1);
    EXPECT_EQ(rig.sfx->played.back().player, "music1");
    rig.advance(0.6);
    EXPECT_NEAR(m1->volume_db(), -32.5, 0.5);
    EXPECT_NEAR(m0->volume_db(), -32.5, 0.5);
    EXPECT_TRUE(m0->playing());
    rig.advance(0.7);
    EXPECT_DOUBLE_EQ(m1->volume_db(), Sfx::MUSIC_DB);
    EXPECT_FALSE(m0->playing());
    // Victory plays once.
    rig.sfx->music("victory");
    EXPECT_EQ(rig.sfx->_mus_cur, 0);
    EXPECT_FALSE(m0->loop());
}

TEST(SoundMusic, ThreeTracksInOneFadeReuseTheFirstPlayer) {
    SoundRig rig;
    rig.sfx->music("title");
    rig.advance(0.3);
    rig.sfx->music("select");
    rig.advance(0.3);
    AudioPlayer* m0 = rig.sfx->music_player(0);
    AudioPlayer* m1 = rig.sfx->music_player(1);
    const double second_at = m1->volume_db();
    rig.sfx->music("courtyard");
    // The half-done fade stops where it stands; the third track takes the first's player.
    EXPECT_EQ(rig.sfx->_mus_cur, 0);
    EXPECT_EQ(rig.sfx->played.back().player, "music0");
    EXPECT_EQ(rig.sfx->played.back().path, "assets/audio/music/courtyard.ogg");
    EXPECT_DOUBLE_EQ(m0->volume_db(), -60.0);
    EXPECT_DOUBLE_EQ(m1->volume_db(), second_at);
    rig.advance(0.6);
    EXPECT_NEAR(m1->volume_db(), second_at + (-60.0 - second_at) * 0.5, 0.5);
    rig.advance(0.7);
    EXPECT_FALSE(m1->playing());
    EXPECT_TRUE(m0->playing());
    EXPECT_DOUBLE_EQ(m0->volume_db(), Sfx::MUSIC_DB);
}

TEST(SoundMusic, EveryScreenAndArenaTrackPlaysItsFileLoopingButVictory) {
    SoundRig rig;
    for (const auto& track : sound::MUSIC_TRACKS) {
        rig.sfx->music(track);
        ASSERT_EQ(rig.sfx->_mus_track, track);
        EXPECT_EQ(rig.sfx->played.back().path, "assets/audio/music/" + track + ".ogg");
        AudioPlayer* p = rig.sfx->music_player(rig.sfx->_mus_cur);
        EXPECT_TRUE(p->playing()) << track;
        EXPECT_EQ(p->loop(), track != "victory") << track;
        rig.advance(1.3);
    }
    EXPECT_EQ(rig.sfx->played.size(), sound::MUSIC_TRACKS.size());
}

// ---------------------------------------------------------------- moves, grapples, elements

namespace {

struct Timed {
    std::string bank;
    double pitch, db, at;
};

// Runs a call and collects its layers with the time each started (1 ms resolution).
void expect_timeline(const std::function<void(Sfx&)>& call, const std::vector<Timed>& want, const std::string& what) {
    SoundRig rig;
    std::vector<double> at;
    call(*rig.sfx);
    at.resize(rig.sfx->played.size(), 0.0);
    for (int ms = 1; ms <= 80; ++ms) {
        rig.advance(0.001, 0.001);
        at.resize(rig.sfx->played.size(), ms / 1000.0);
    }
    ASSERT_EQ(rig.sfx->played.size(), want.size()) << what;
    // Order within one moment is not part of the sound: compare by bank.
    for (const Timed& w : want) {
        bool found = false;
        for (std::size_t i = 0; i < rig.sfx->played.size(); ++i) {
            const auto& p = rig.sfx->played[i];
            if (bank_of(p.path) != w.bank) continue;
            found = true;
            EXPECT_GE(p.pitch, w.pitch * 0.97 - 1e-9) << what << " " << w.bank;
            EXPECT_LE(p.pitch, w.pitch * 1.03 + 1e-9) << what << " " << w.bank;
            EXPECT_DOUBLE_EQ(p.vol_db, w.db) << what << " " << w.bank;
            EXPECT_NEAR(at[i], w.at, 0.0015) << what << " " << w.bank;
        }
        EXPECT_TRUE(found) << what << " lacks " << w.bank;
    }
}

}  // namespace

TEST(SoundMoves, RecipesPlayTheirLayersOverBothHalves) {
    expect_timeline([](Sfx& s) { s.move("thousand_staves", 0); },
                    {{"m_flurry", 0.9, -1.0, 0.0}, {"m_pluck", 0.9 * 1.12, -4.0, 0.05}, {"e_metal_clang", 0.9, -6.0, 0.02}},
                    "thousand_staves start-up");
    expect_timeline([](Sfx& s) { s.move("thousand_staves", 1); },
                    {{"i_multi", 0.9, 0.0, 0.0}, {"imp_staff", 0.9 * 0.95, -3.5, 0.012}, {"e_metal_clang", 0.99, -8.0, 0.0}},
                    "thousand_staves impact");
    // Empty fields are skipped.
    expect_timeline([](Sfx& s) { s.move("staff_arc", 0); }, {{"m_sweep", 1.0, -1.0, 0.0}, {"e_metal_shing", 1.0, -6.0, 0.02}},
                    "staff_arc start-up");
    expect_timeline([](Sfx& s) { s.move("staff_arc", 1); }, {{"imp_staff", 1.0, 0.0, 0.0}, {"e_metal_shing", 1.1, -8.0, 0.0}},
                    "staff_arc impact");
}

TEST(SoundMoves, GrapplesBuildTheirRecipeFromTheFighter) {
    expect_timeline([](Sfx& s) { s.move("bao_g2", 0); },
                    {{"m_grab", 0.9 * 0.94, -1.0, 0.0},
                     {"m_slam", 0.9 * 0.94 * 1.12, -4.0, 0.05},
                     {"e_fire_crackle", 0.9 * 0.94, -6.0, 0.02}},
                    "bao_g2 start-up");
    expect_timeline([](Sfx& s) { s.move("she_g1", 1); },
                    {{"i_lock", 1.02, 0.0, 0.0}, {"imp_palm", 1.02 * 0.95, -3.5, 0.012}, {"e_wood_creak", 1.02 * 1.1, -8.0, 0.0}},
                    "she_g1 impact");
    SoundRig rig;
    auto she = rig.sfx->grapple_recipe("she_g1");
    ASSERT_TRUE(she.has_value());
    EXPECT_EQ(she->elem, "e_wood_creak");
    EXPECT_DOUBLE_EQ(she->pitch, 1.02);
    // The boss, the shades, reversals, weapon moves and anything else make no move sound.
    for (const char* name : {"zhan_g1", "sh_silat_g1", "kapi_g3", "kapi_rv", "weapon_kapi", "kapi", "", "no_such_move"}) {
        EXPECT_FALSE(rig.sfx->grapple_recipe(name).has_value()) << name;
        rig.sfx->move(name, 0);
        rig.sfx->move(name, 1);
    }
    rig.advance(0.1);
    EXPECT_TRUE(rig.sfx->played.empty());
}

TEST(SoundElements, ElementBanksPerKind) {
    expect_timeline([](Sfx& s) { s.element("metal", "hit"); }, {{"e_metal_clang", 1.0, -5.0, 0.0}}, "metal hit");
    expect_timeline([](Sfx& s) { s.element("earth", "floor"); }, {{"e_earth_rock", 0.9, -5.0, 0.0}, {"floor", 1.0, -3.0, 0.01}},
                    "earth floor");
    expect_timeline([](Sfx& s) { s.element("water", "wall"); }, {{"e_water_rush", 1.0, -5.0, 0.0}, {"wall", 1.0, -3.0, 0.01}},
                    "water wall");
    expect_timeline([](Sfx& s) { s.element("fire", "super"); },
                    {{"e_fire_crackle", 0.85, -3.0, 0.0}, {"e_fire_roar", 0.85, -3.0, 0.03}, {"imp_super", 0.9, -3.0, 0.01}},
                    "fire super");
    expect_timeline([](Sfx& s) { s.element("air", "sneeze"); }, {}, "air sneeze");
    expect_timeline([](Sfx& s) { s.element("plasma", "hit"); }, {}, "plasma hit");
}
