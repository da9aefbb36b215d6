// The sound tables hang together, and every file they name ships in assets/audio/ and decodes
// through the game's own Ogg reader.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/sound/sound_tables.h"
#include "platform/audio/audio_ogg.h"
#include "platform/audio/sound.h"
#include "platform/io/files.h"

using namespace velmora;
using namespace velmora::sound;

// The tables refer to one another by string key, so a misspelt bank still compiles; these lookups
// catch it. The totals are exact, so adding or removing a bank, file or recipe means updating them
// here.
TEST(SoundTables, EveryBankNamedAnywhereExists) {
    int files = 0;
    for (const auto& [bank, n] : BANKS) {
        EXPECT_GE(n, 1) << bank;
        files += n;
    }
    EXPECT_EQ(BANKS.size(), 76u);
    EXPECT_EQ(files, 159);
    EXPECT_EQ(BANK_ORDER.size(), BANKS.size());
    EXPECT_EQ(RECIPES.size(), 82u);
    EXPECT_EQ(RECIPE_ORDER.size(), 82u);
    // Collects the banks that recipes use, for the reverse check on motion banks below.
    std::set<std::string> named;
    for (const auto& [key, r] : RECIPES) {
        for (const std::string* b : {&r.elem, &r.motion_a, &r.impact_a}) {
            EXPECT_FALSE(b->empty()) << key;
            EXPECT_TRUE(BANKS.count(*b)) << key << ": " << *b;
            named.insert(*b);
        }
        // The second motion and impact layers are optional: an empty name means no layer, so it is
        // skipped rather than looked up.
        for (const std::string* b : {&r.motion_b, &r.impact_b})
            if (!b->empty()) {
                EXPECT_TRUE(BANKS.count(*b)) << key << ": " << *b;
                named.insert(*b);
            }
        EXPECT_GE(r.pitch, 0.6) << key;
        EXPECT_LE(r.pitch, 1.2) << key;
        // Keys starting with zhan_ have a tighter ceiling, which leaves them 0.6 to 0.85.
        if (key.rfind("zhan_", 0) == 0) { EXPECT_LE(r.pitch, 0.85) << key; }
    }
    // Every motion bank but the three asked for only by name has a recipe that plays it.
    for (const auto& [bank, n] : BANKS)
        if (bank.rfind("m_", 0) == 0 && bank != "m_beam" && bank != "m_hiss" && bank != "m_roar_dragon") {
            EXPECT_TRUE(named.count(bank)) << bank;
        }
    for (const auto& [el, e] : ELEM_BANKS) {
        // Each element maps to a pair of banks, and the grapple table has to agree with the first
        // of the pair. An element absent from GRAPPLE_ELEM makes at() throw, which also fails the
        // test.
        EXPECT_TRUE(BANKS.count(e.first) && BANKS.count(e.second)) << el;
        EXPECT_EQ(GRAPPLE_ELEM.at(el), e.first) << el;
    }
    for (const auto& [fid, el] : GRAPPLE_ELEMENT_OF) {
        EXPECT_TRUE(ELEM_BANKS.count(el)) << fid;
        EXPECT_TRUE(BODY_PITCH.count(fid)) << fid;
    }
    int lines = 0;
    for (const auto& [kind, n] : VOICE_N) lines += n;
    // The same 26 is the number of lines per voice set in the path total of the next test.
    EXPECT_EQ(lines, 26);
    EXPECT_EQ(FIDS.size(), 19u);
    // Fallbacks are one step deep: a fighter whose voice is borrowed may not borrow in turn.
    for (const auto& [fid, from] : VOICE_FROM) EXPECT_FALSE(VOICE_FROM.count(from)) << fid;
}

// Walks every file the tables name: present, decodable, short where it should be, and not silent.
TEST(SoundAssets, EveryNamedFileShipsAndDecodes) {
    const auto paths = all_asset_paths();
    // The sum is 543, with 159 being the bank files counted above and 26 the lines of one voice
    // set. A wrong count stops the test before any file is read.
    ASSERT_EQ(paths.size(), 159u + 13u * 26u + 14u + 19u + 13u);
    int checked = 0;
    for (const auto& packaged : paths) {
        const std::string file = Files::asset_path(packaged);
        ASSERT_FALSE(file.empty()) << packaged;
        std::string bytes;
        ASSERT_TRUE(Files::read(file, bytes)) << "missing " << packaged;
        std::string err;
        ASSERT_TRUE(OggDecoder::check_pages(bytes, &err)) << packaged << ": " << err;
        auto s = Sound::from_ogg_bytes(bytes, &err);
        ASSERT_TRUE(s) << packaged << ": " << err;
        const double secs = s->seconds();
        float peak = 0.0f;
        // Takes the peak over the samples of all channels, since pcm is interleaved.
        for (float v : s->pcm) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << packaged;
        // Lossy decoding can overshoot full scale slightly, hence the margin above 1.0.
        EXPECT_LE(peak, 1.01f) << packaged;
        if (packaged.find("/music/") != std::string::npos) {
            EXPECT_GE(secs, 8.0) << packaged;
            EXPECT_LE(secs, 40.0) << packaged;
            // Music streams too: the stream opener accepts it.
            EXPECT_TRUE(SoundStream::open_ogg(file, &err)) << packaged << ": " << err;
        } else {
            EXPECT_GT(secs, 0.02) << packaged;
            EXPECT_LT(secs, 3.0) << packaged;
        }
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(paths.size()));
}

TEST(SoundAssets, EverySpeakingFighterHasAVoiceFolderOrAFallback) {
    for (const auto& fid : FIDS) {
        const bool own = Files::is_dir(Files::asset_path("assets/audio/voice/" + fid));
        const auto from = VOICE_FROM.find(fid);
        // The end() test must come before from->second, because a fighter without a fallback has
        // no entry to dereference.
        EXPECT_TRUE(own || (from != VOICE_FROM.end() && Files::is_dir(Files::asset_path("assets/audio/voice/" + from->second))))
            << fid;
    }
}

TEST(SoundAssets, MusicLoopsHaveNoGapAtTheSeam) {
    for (const auto& track : MUSIC_TRACKS) {
        if (track == "victory") continue;  // plays once
        auto s = Sound::load_ogg(Files::asset_path(music_path(track)));
        ASSERT_TRUE(s) << track;
        const long long n = s->frames(), w = s->rate / 20;
        // The window is a twentieth of a second: 2400 frames at 48000 Hz. The track must be at
        // least that long, or n - w goes negative and the last call reads before the buffer.
        auto rms = [&](long long from) {
            double sum = 0;
            // Multiplying by the channel count steps over whole frames, so only the first channel
            // is measured.
            for (long long i = from; i < from + w; ++i) sum += double(s->pcm[i * s->channels]) * s->pcm[i * s->channels];
            return std::sqrt(sum / w);
        };
        // Sound runs through the loop point: neither end is a silent lead-in or tail.
        EXPECT_GT(rms(0), 0.01) << track;
        EXPECT_GT(rms(n - w), 0.01) << track;
    }
}
