// The sound player's effects: buses and volumes heard through the capture device, which file, bus,
// pitch and level each request plays, variant choice, the pool of twenty, delayed layers and
// missing files.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <algorithm>
#include <fstream>

#include "game/sound_rig.h"

using namespace velmora;
using velmora::test::bank_of;
using velmora::test::SoundRig;
using velmora::test::variant_of;

namespace {

// One expected layer: bank, base pitch (before the 0.97..1.03 spread), level.
struct Layer {
    std::string bank;
    double pitch;
    double db;
};

void expect_layers(const std::vector<Sfx::Played>& got, const std::vector<Layer>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(bank_of(got[i].path), want[i].bank) << what << " layer " << i;
        EXPECT_EQ(got[i].bus, "SFX") << what;
        EXPECT_GE(got[i].pitch, want[i].pitch * 0.97 - 1e-9) << what << " layer " << i;
        EXPECT_LE(got[i].pitch, want[i].pitch * 1.03 + 1e-9) << what << " layer " << i;
        EXPECT_DOUBLE_EQ(got[i].vol_db, want[i].db) << what << " layer " << i;
    }
}

}  // namespace

TEST(SoundPlayer, CreatesItsBusesPoolAndPlayersAndWarmsTheFrequentFiles) {
    SoundRig rig;
    Mixer& m = *rig.mixer;
    ASSERT_EQ(m.bus_count(), 4);
    const char* names[] = {"Master", "Music", "SFX", "Voice"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.bus_name(i), names[i]);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(m.bus_send(i), "Master");
    EXPECT_NEAR(m.bus_volume_db(1), -1.938, 0.001);  // Music at 0.8
    EXPECT_DOUBLE_EQ(m.bus_volume_db(2), 0.0);
    EXPECT_DOUBLE_EQ(m.bus_volume_db(3), 0.0);
    for (int i = 0; i < Sfx::SFX_VOICES; ++i) EXPECT_EQ(rig.sfx->pool_player(i)->bus(), "SFX");
    EXPECT_EQ(rig.sfx->announcer_player()->bus(), "Voice");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.sfx->music_player(i)->bus(), "Music");
        EXPECT_DOUBLE_EQ(rig.sfx->music_player(i)->volume_db(), -80.0);
    }
    // The warm-up waits for the end of start-up's frame, loads 22 files and plays none.
    EXPECT_TRUE(rig.sfx->_cache.empty());
    rig.advance(1.0 / 60.0);
    EXPECT_EQ(rig.sfx->_cache.size(), 22u);
    EXPECT_TRUE(rig.sfx->is_cached("assets/audio/sfx/imp_super_2.ogg"));
    EXPECT_TRUE(rig.sfx->played.empty());
    EXPECT_EQ(m.playing_count(), 0);
}

TEST(SoundPlayer, SetVolumeStoresClampsAndMutesPerBus) {
    SoundRig rig;
    struct Case {
        std::string bus;
        double linear, stored, db;
    } cases[] = {
        {"Music", 0.0, 0.0, -80.0},  {"Music", 0.7, 0.7, -3.098},  {"SFX", 0.9, 0.9, -0.915},
        {"SFX", 2.0, 1.5, 3.522},    {"Voice", 0.0001, 0.0001, -80.0}, {"Voice", -1.0, 0.0, -80.0},
        {"SFX", 0.00011, 0.00011, -79.17},
    };
    for (const Case& c : cases) {
        rig.sfx->set_volume(c.bus, c.linear);
        EXPECT_DOUBLE_EQ(rig.sfx->_bus_linear[c.bus], c.stored) << c.bus << " " << c.linear;
        EXPECT_NEAR(rig.mixer->bus_volume_db(rig.mixer->bus_index(c.bus)), c.db, 0.01) << c.bus << " " << c.linear;
    }
    // The music bus carries the duck offset, also on top of the mute.
    rig.sfx->_set_duck(-8.0, 0.0);
    rig.sfx->set_volume("Music", 0.0);
    EXPECT_DOUBLE_EQ(rig.music_bus_db(), -88.0);
    rig.sfx->set_volume("Music", 1.0);
    EXPECT_DOUBLE_EQ(rig.music_bus_db(), -8.0);
    // Any other name makes a bus of its own, routed to Master.
    rig.sfx->set_volume("Ambience", 0.5);
    const int amb = rig.mixer->bus_index("Ambience");
    ASSERT_EQ(amb, 4);
    EXPECT_EQ(rig.mixer->bus_send(amb), "Master");
    EXPECT_NEAR(rig.mixer->bus_volume_db(amb), -6.02, 0.01);
}

TEST(SoundPlayer, BusVolumesAreHeardAtOnce) {
    SoundRig rig;
    rig.tree->put("assets/audio/sfx/tick_1.ogg", "tone_stereo.ogg");  // a second of steady tone
    rig.sfx->play("tick");
    rig.pump(4096);
    const double full = rig.rms_last(2048);
    ASSERT_GT(full, 0.05);
    // Half the level: the very next blocks are 6 dB down (one block ramps).
    rig.sfx->set_volume("SFX", 0.5);
    rig.pump(1024);
    EXPECT_NEAR(rig.rms_last(512) / full, 0.5, 0.02);
    // The master level multiplies in.
    rig.sfx->set_volume("Master", 0.5);
    rig.pump(1024);
    EXPECT_NEAR(rig.rms_last(512) / full, 0.25, 0.02);
    // 0.0001 mutes: -80 dB is silence, not a whisper.
    rig.sfx->set_volume("SFX", 0.0001);
    rig.pump(1024);
    EXPECT_EQ(rig.rms_last(512), 0.0);
    rig.sfx->set_volume("SFX", 1.0);
    rig.sfx->set_volume("Master", 1.0);
    rig.pump(1024);
    EXPECT_NEAR(rig.rms_last(512) / full, 1.0, 0.02);
    // A muted music bus leaves the effects alone.
    rig.sfx->set_volume("Music", 0.0);
    rig.pump(1024);
    EXPECT_NEAR(rig.rms_last(512) / full, 1.0, 0.02);
}

TEST(SoundPlayer, PlayByNameChoosesBanksPitchesAndLevels) {
    struct Case {
        std::string name;
        double pitch, db;
        std::vector<Layer> layers;
    } cases[] = {
        {"light", 1.0, 0.0, {{"hit_light", 1.0, 0.0}}},
        {"heavy", 1.4, 0.0, {{"hit_heavy", 1.4, 0.0}}},
        {"special", 1.0, -3.0, {{"hit_heavy", 1.0, -3.0}, {"imp_technique", 1.0, -5.0}}},
        {"super", 0.8, 0.0, {{"hit_heavy", 0.8, 0.0}, {"imp_super", 0.8, 0.0}}},
        {"whoosh", 1.3, -6.0, {{"swing_kick", 1.3, -8.0}}},
        {"block", 0.6, 0.0, {{"block", 0.6, 0.0}}},
        {"tick", 1.2, 0.0, {{"tick", 1.2, 0.0}}},
        {"perfect", 1.55, -2.0, {{"perfect", 1.55, -2.0}}},
        {"e_metal_shing", 1.35, -8.0, {{"e_metal_shing", 1.35, -8.0}}},
        {"m_beam", 1.0, 0.0, {{"m_beam", 1.0, 0.0}}},
        {"imp_kick", 1.0, -3.0, {{"imp_kick", 1.0, -3.0}}},
        {"fanfare", 1.0, 0.0, {}},
        {"", 1.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        rig.sfx->play(c.name, c.pitch, c.db);
        expect_layers(rig.sfx->played, c.layers, "play " + c.name);
        EXPECT_TRUE(rig.warnings.empty()) << c.name;
    }
}

TEST(SoundPlayer, HitsPerTierZoneAndKind) {
    struct Case {
        std::string tier, zone, kind;
        std::vector<Layer> now;
        std::vector<Layer> later;  // the limb layer, 5 ms on
    } cases[] = {
        {"light", "torso", "punch", {{"hit_light", 0.92, 0.0}}, {}},
        {"light", "torso", "palm", {{"hit_light", 0.92, 0.0}}, {{"imp_palm", 0.92, -4.5}}},
        {"medium", "arms", "claw", {{"hit_medium", 1.08, 0.0}}, {{"imp_claw", 1.08, -3.0}}},
        {"heavy", "legs", "staff", {{"hit_heavy", 1.0, 0.0}}, {{"imp_staff", 1.0, -3.0}}},
        {"special", "head", "throw", {{"hit_heavy", 1.16, -1.0}, {"imp_technique", 1.16, -2.0}}, {}},
        {"super", "head", "kick", {{"hit_heavy", 1.16 * 0.9, 0.0}, {"imp_super", 1.0, 0.0}}, {{"imp_kick", 1.16, -3.0}}},
        {"chip", "tail", "bite", {{"hit_medium", 1.0, 0.0}}, {}},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        const std::string what = c.tier + "/" + c.zone + "/" + c.kind;
        rig.sfx->hit(c.tier, c.zone, c.kind);
        expect_layers(rig.sfx->played, c.now, what + " at once");
        rig.sfx->played.clear();
        rig.advance(0.004);
        EXPECT_TRUE(rig.sfx->played.empty()) << what;
        rig.advance(0.004);
        expect_layers(rig.sfx->played, c.later, what + " after 5 ms");
    }
}

TEST(SoundPlayer, SwingsPerFighterTierAndKind) {
    struct Case {
        std::string fid, tier, kind;
        Layer layer;
    } cases[] = {
        {"bao", "heavy", "claw", {"swing_claw", 0.86 * 0.9, -2.0}},
        {"kapi", "light", "staff", {"swing_staff", 1.12 * 1.08, -7.0}},
        {"she", "super", "kick", {"swing_kick", 0.8 * 1.02, 0.0}},
        {"zhan", "medium", "throw", {"swing_throw", 1.0, -4.5}},
        {"mei", "special", "palm", {"swing_palm", 0.92 * 1.05, -2.0}},
        {"wu", "wobbly", "punch", {"swing_punch", 0.95, -4.0}},
        {"nobody", "light", "headbutt", {"swing_punch", 1.12, -7.0}},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        rig.sfx->swing(c.fid, c.tier, c.kind);
        expect_layers(rig.sfx->played, {c.layer}, c.fid + "/" + c.tier + "/" + c.kind);
    }
}

TEST(SoundPlayer, VariantsNeverRepeatAtOnce) {
    SoundRig rig;
    // Banks of one file always play it.
    for (const char* bank : {"tick", "parry", "i_boom"}) {
        for (int i = 0; i < 5; ++i) rig.sfx->play(bank);
        for (const auto& p : rig.sfx->played) EXPECT_EQ(variant_of(p.path), 1) << p.path;
        rig.sfx->played.clear();
    }
    // Two files alternate.
    for (int i = 0; i < 10; ++i) rig.sfx->play("crack");
    for (std::size_t i = 1; i < rig.sfx->played.size(); ++i)
        EXPECT_NE(rig.sfx->played[i].path, rig.sfx->played[i - 1].path);
    rig.sfx->played.clear();
    // Three files: never twice in a row; the one after the last comes about twice as often as the other.
    int next = 0, other = 0;
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) rig.sfx->play("block");
    const auto& p = rig.sfx->played;
    for (std::size_t i = 1; i < p.size(); ++i) {
        const int a = variant_of(p[i - 1].path), b = variant_of(p[i].path);
        seen.insert(b);
        ASSERT_NE(a, b);
        (b == a % 3 + 1 ? next : other)++;
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(static_cast<double>(next) / (next + other), 2.0 / 3.0, 0.04);
}

TEST(SoundPlayer, TwentyPlayersRoundRobinAndTheTwentyFirstCutsTheFirst) {
    SoundRig rig;
    rig.tree->put("assets/audio/sfx/tick_1.ogg", "tone_stereo.ogg");
    for (int i = 0; i < 21; ++i) rig.sfx->play("tick");
    const auto& p = rig.sfx->played;
    ASSERT_EQ(p.size(), 21u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p[static_cast<std::size_t>(i)].player, "sfx" + std::to_string(i));
    EXPECT_EQ(p[20].player, "sfx0");
    EXPECT_EQ(rig.sfx->_sfx_next, 1);
    rig.pump(512);
    // Twenty sounds in flight, never more: the first one's player took the newest sound.
    EXPECT_EQ(rig.mixer->playing_count(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(rig.sfx->pool_player(i)->playing()) << i;
    // A finished player stays idle until the round robin comes back to it.
    rig.pump(48000 + 1024);
    EXPECT_EQ(rig.mixer->playing_count(), 0);
    rig.sfx->play("tick");
    EXPECT_EQ(rig.sfx->played.back().player, "sfx1");
}

TEST(SoundPlayer, DelayedLayersRunOnRealTimeThroughPauseAndSlowMotion) {
    SoundRig rig;
    rig.app->paused = true;
    rig.app->time_scale = 0.2;
    rig.sfx->element("water", "wall");  // e_water_rush now, wall 10 ms later
    ASSERT_EQ(rig.sfx->played.size(), 1u);
    EXPECT_EQ(bank_of(rig.sfx->played[0].path), "e_water_rush");
    rig.advance(0.012, 0.004);
    ASSERT_EQ(rig.sfx->played.size(), 2u);
    EXPECT_EQ(bank_of(rig.sfx->played[1].path), "wall");
    EXPECT_DOUBLE_EQ(rig.sfx->played[1].vol_db, -3.0);
    // A delay of a millisecond or less plays at once.
    rig.sfx->_fire(rig.sfx->_pick("tick"), 1.0, 0.0, 0.001);
    EXPECT_EQ(rig.sfx->played.size(), 3u);
    // A delayed layer takes its pool player when it starts.
    rig.sfx->_fire(rig.sfx->_pick("tick"), 1.0, 0.0, 0.02);
    rig.sfx->play("tick");
    rig.advance(0.03, 0.01);
    ASSERT_EQ(rig.sfx->played.size(), 5u);
    EXPECT_EQ(rig.sfx->played[3].player, "sfx3");
    EXPECT_EQ(rig.sfx->played[4].player, "sfx4");
}

TEST(SoundPlayer, MissingAndDamagedFilesWarnOnceAndSilenceOnlyTheirLayer) {
    SoundRig rig;
    rig.tree->drop("assets/audio/sfx/imp_technique_1.ogg");
    rig.tree->drop("assets/audio/sfx/imp_technique_2.ogg");
    {
        std::ofstream bad(rig.tree->file("assets/audio/sfx/tick_1.ogg"), std::ios::binary | std::ios::trunc);
        bad << "OggS but not really";
    }
    for (int i = 0; i < 6; ++i) rig.sfx->play("special");
    for (int i = 0; i < 3; ++i) rig.sfx->play("tick");
    // The heavy hit under each special still plays; the impact layer and the tick stay silent.
    ASSERT_EQ(rig.sfx->played.size(), 6u);
    for (const auto& p : rig.sfx->played) EXPECT_EQ(bank_of(p.path), "hit_heavy");
    const std::vector<std::string> want = {"sfx: missing audio file assets/audio/sfx/imp_technique_1.ogg",
                                           "sfx: missing audio file assets/audio/sfx/imp_technique_2.ogg",
                                           "sfx: missing audio file assets/audio/sfx/tick_1.ogg"};
    auto got = rig.warnings;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    // Looked for once: a file that appears later stays silent for the run.
    rig.tree->put("assets/audio/sfx/imp_technique_1.ogg");
    rig.sfx->play("special");
    EXPECT_EQ(rig.sfx->played.size(), 7u);
    EXPECT_EQ(rig.warnings.size(), 3u);
}

TEST(SoundPlayer, AnEmptyTreeIsSilentWithOneWarningPerFile) {
    SoundRig rig(/*fill=*/false);
    rig.advance(1.0 / 60.0);  // the warm-up asks for 22 files
    EXPECT_EQ(rig.warnings.size(), 22u);
    rig.sfx->hit("super", "head", "kick");
    rig.sfx->swing("bao", "heavy", "claw");
    rig.sfx->move("great_sage", 0);
    rig.sfx->element("fire", "super");
    rig.sfx->voice("bao", "ko");
    rig.sfx->announce("fight");
    rig.sfx->music("title");
    rig.advance(0.1);
    rig.pump(2048);
    EXPECT_TRUE(rig.sfx->played.empty());
    EXPECT_EQ(rig.mixer->playing_count(), 0);
    EXPECT_EQ(std::set<std::string>(rig.warnings.begin(), rig.warnings.end()).size(), rig.warnings.size());
    EXPECT_DOUBLE_EQ(rig.sfx->_duck_db, 0.0);
    EXPECT_EQ(rig.sfx->_mus_track, "");
}
