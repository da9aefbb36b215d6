// The mixer measured on captured output: bus levels and mute, pitch, the player limit, endings,
// and Ogg Vorbis files decoded whole or streamed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/app.h"
#include "platform/audio/audio_device_capture.h"
#include "platform/audio/audio_device_null.h"
#include "platform/audio/audio_ogg.h"
#include "platform/io/files.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "platform/audio/sound_cache.h"

using namespace velmora;

namespace {

const std::string DATA = VELMORA_TEST_DATA;

// A mixer on the capture device at 48 kHz; streams decode inside update() so captures are exact.
struct Rig {
    // The 20 is the limit on sounds playing at once that the player limit test counts on; the
    // final false turns off the decoding thread.
    Mixer mixer{MixerConfig{48000, 20, 4, false}};
    // Does not own the device: the mixer does once started, so this is valid only while the mixer
    // keeps that device.
    AudioDeviceCapture* cap = nullptr;
    Rig() {
        auto dev = std::make_unique<AudioDeviceCapture>();
        // Taken before the move, which leaves dev null.
        cap = dev.get();
        mixer.start(std::move(dev));
    }
    // Renders frames in device-sized blocks, with the game thread's update between them.
    void run(int frames) {
        while (frames > 0) {
            int n = std::min(frames, 512);
            // Comes before the pump so that starts, stops, new levels and freshly decoded stream
            // data are in place for the block about to be rendered.
            mixer.update();
            cap->pump(n);
            frames -= n;
        }
        // Takes in what ended during the last block, so playing() and on_finished are up to date
        // when run() returns.
        mixer.update();
    }
    // Mean absolute level of a channel (0 left, 1 right) over captured frames [from, to).
    double level(long long from, long long to, int ch = 0) const {
        const auto& s = cap->samples();
        double sum = 0;
        long long n = 0;
        // Samples are interleaved, frame i of channel ch being at 2 * i + ch. A range reaching
        // past the capture is cut short, and only frames really read are averaged.
        for (long long i = from; i < to && 2 * i < static_cast<long long>(s.size()); ++i, ++n) sum += std::fabs(s[2 * i + ch]);
        // An empty range reads as 0.0, the same as silence, so a check for silence needs a range
        // that has been rendered.
        return n ? sum / n : 0.0;
    }
    // One past the last frame with sound in it.
    long long sound_end() const {
        const auto& s = cap->samples();
        // Scans backwards on the left channel. The index is signed so that an empty capture starts
        // at -1 and falls through to 0.
        for (long long i = static_cast<long long>(s.size() / 2) - 1; i >= 0; --i)
            if (std::fabs(s[2 * i]) > 1e-6f) return i + 1;
        return 0;
    }
    // Counts by the left channel alone. Frames where a wave happens to pass through zero are not
    // counted, so tests on tones allow some slack while tests on constant sounds can ask for exact
    // numbers.
    long long audible_frames() const {
        const auto& s = cap->samples();
        long long n = 0;
        for (std::size_t i = 0; i < s.size(); i += 2)
            if (std::fabs(s[i]) > 1e-6f) ++n;
        return n;
    }
};

// A constant sound makes gains directly readable: the captured level is v times every gain on the
// route.
std::shared_ptr<const Sound> dc(float v, int frames, int rate = 48000) {
    return Sound::from_pcm(std::vector<float>(static_cast<std::size_t>(frames), v), 1, rate);
}

// Mono at amplitude 0.5. At 480 Hz and 48 kHz one period is exactly 100 frames.
std::shared_ptr<const Sound> sine(double hz, int frames, int rate = 48000) {
    std::vector<float> pcm(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
    return Sound::from_pcm(std::move(pcm), 1, rate);
}

// Recomputes the checksum of the Ogg page at pos, as a crafted file would carry it.
void fix_page_crc(std::string& f, std::size_t pos) {
    // pos must be the first byte of a page that lies wholly inside f. An Ogg page has 27 fixed
    // header bytes, the last being the number of segments, then one length byte per segment, then
    // the data; their sum is the page length.
    auto* p = reinterpret_cast<std::uint8_t*>(f.data()) + pos;
    std::size_t len = 27 + p[26];
    for (int i = 0; i < p[26]; ++i) len += p[27 + i];
    // The checksum covers the page with its own four bytes taken as zero, so they are cleared
    // before the loop and filled in after it.
    for (int i = 22; i < 26; ++i) p[i] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < len; ++i) {
        // Ogg's CRC-32 works from the top bit down, starts at 0 and has no final inversion, so the
        // common reflected CRC-32 would give another value. It is stored low byte first.
        crc ^= static_cast<std::uint32_t>(p[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) p[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Counts sign changes on the left channel, two per period of a tone. Zero counts as positive, and
// to must not exceed the captured frames.
int zero_crossings(const std::vector<float>& s, long long from, long long to) {
    int n = 0;
    for (long long i = from + 1; i < to; ++i)
        if ((s[2 * (i - 1)] < 0) != (s[2 * i] < 0)) ++n;
    return n;
}

}  // namespace

TEST(AudioLevels, LinearToDecibels) {
    struct Case {
        // The scale has a floor of -80 dB, which is a linear 0.0001. Smaller values, zero and
        // negatives all land there, although the logarithm has no finite value for the last two.
        double linear, db;
    } cases[] = {{1.0, 0.0}, {0.8, -1.94}, {0.7, -3.10}, {0.9, -0.92}, {1.5, 3.52}, {0.5, -6.02},
                 {0.0001, -80.0}, {0.00005, -80.0}, {0.0, -80.0}, {-1.0, -80.0}};
    for (const Case& c : cases) EXPECT_NEAR(Mixer::linear_to_db(c.linear), c.db, 0.005) << c.linear;
    // The floor converts back to exactly 0 rather than 0.0001, so a slider at the bottom means
    // true silence.
    EXPECT_EQ(Mixer::db_to_linear(-80.0), 0.0);
    EXPECT_EQ(Mixer::db_to_linear(-200.0), 0.0);
    EXPECT_NEAR(Mixer::db_to_linear(-6.0206), 0.5, 1e-4);
}

TEST(AudioBuses, BusAtMinusSixDbHalvesTheAmplitude) {
    Rig rig;
    Mixer& m = rig.mixer;
    int sfx = m.add_bus("SFX");
    // Master always takes index 0, so the first added bus is 1.
    ASSERT_EQ(sfx, 1);
    EXPECT_EQ(m.add_bus("SFX"), -1);  // names are unique
    AudioPlayer* p = m.create_player("SFX");
    p->set_sound(dc(0.5f, 48000));
    p->play();
    rig.run(2048);
    // The first 512-frame block is left out here and after each change below, so that a level
    // still gliding to its new value does not enter the mean.
    EXPECT_NEAR(rig.level(512, 2048), 0.5, 1e-4);

    m.set_bus_volume_db(sfx, -6.0);
    rig.run(2048);
    EXPECT_NEAR(rig.level(2048 + 512, 4096) / 0.5, 0.5, 0.002);  // -6 dB is a factor of 0.501
    // An exact half from here on: with -6 dB the product below would be 0.1253, outside its
    // tolerance of 1e-4.
    m.set_bus_volume_db(sfx, Mixer::linear_to_db(0.5));

    // Levels multiply along the route into Master.
    m.set_bus_volume_db(0, Mixer::linear_to_db(0.5));
    rig.run(2048);
    // Three halves multiplied: the sound's 0.5, the SFX bus and Master.
    EXPECT_NEAR(rig.level(4096 + 512, 6144), 0.125, 1e-4);
    // bus_gain() covers the whole route to the output but not the sound's own level, hence 0.25.
    EXPECT_NEAR(m.bus_gain(sfx), 0.25, 1e-4);
}

TEST(AudioBuses, MinusEightyDbAndMuteAreSilent) {
    Rig rig;
    Mixer& m = rig.mixer;
    int music = m.add_bus("Music");
    int voice = m.add_bus("Voice");
    AudioPlayer* a = m.create_player("Music");
    AudioPlayer* b = m.create_player("Voice");
    // Both sounds are far longer than the 6144 frames rendered, so silence below can only come
    // from the levels.
    a->set_sound(dc(0.3f, 96000));
    b->set_sound(dc(0.2f, 96000));
    a->play();
    b->play();
    m.set_bus_volume_db(music, Mixer::linear_to_db(0.0001));
    rig.run(2048);
    EXPECT_NEAR(rig.level(512, 2048), 0.2, 1e-4);  // only the voice is heard
    m.set_bus_mute(voice, true);
    rig.run(2048);
    // Compared with exactly zero: after the block in which the mute takes hold, nothing may
    // remain.
    EXPECT_EQ(rig.level(2048 + 512, 4096), 0.0);
    m.set_bus_mute(voice, false);
    m.set_bus_volume_db(music, 0.0);
    rig.run(2048);
    // With both buses back at full level the two sounds simply add up, 0.3 + 0.2.
    EXPECT_NEAR(rig.level(4096 + 512, 6144), 0.5, 1e-4);
}

TEST(AudioBuses, UnknownBusPlaysOnMasterAndSendsFollowNames) {
    Rig rig;
    Mixer& m = rig.mixer;
    int sub = m.add_bus("Sub", "Group");  // routed to a bus that does not exist yet: Master for now
    AudioPlayer* p = m.create_player("NoSuchBus");
    p->set_sound(dc(0.4f, 48000));
    p->play();
    rig.run(1024);
    EXPECT_NEAR(rig.level(512, 1024), 0.4, 1e-4);
    int group = m.add_bus("Group");
    m.set_bus_volume_db(group, Mixer::linear_to_db(0.5));
    // Sub was routed by name before Group existed. The route takes effect as soon as the name
    // does, without setting the send again.
    EXPECT_NEAR(m.bus_gain(sub), 0.5, 1e-4);
    // A loop of sends ends at Master instead of hanging.
    m.set_bus_send(group, "Sub");
    // Sub now sends to Group and Group to Sub. What matters is that the call returns; the gain
    // itself is left open apart from its sign.
    EXPECT_GE(m.bus_gain(sub), 0.0);
    EXPECT_EQ(m.bus_index("Group"), group);
    EXPECT_EQ(m.bus_name(0), "Master");
}

TEST(AudioPlayers, VolumeInDecibelsAppliesWhilePlaying) {
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    p->set_sound(dc(0.8f, 48000));
    p->set_volume_db(-6.0206);
    p->play();
    rig.run(1024);
    EXPECT_NEAR(rig.level(512, 1024), 0.4, 1e-3);
    p->set_volume_db(-80.0);
    rig.run(1024);
    // A player's own volume has the same silent floor as a bus.
    EXPECT_EQ(rig.level(1024 + 512, 2048), 0.0);
}

TEST(AudioPlayers, PitchChangesSpeedAndIsClamped) {
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    p->set_sound(sine(480.0, 48000));
    p->set_pitch(2.0);
    p->play();
    rig.run(48000);
    // Twice the rate: the one-second sound ends after half a second, an octave up.
    EXPECT_NEAR(static_cast<double>(rig.sound_end()), 24000.0, 4.0);
    // 960 Hz over 12000 frames, a quarter of a second, is 240 periods with two crossings each:
    // 480.
    EXPECT_NEAR(zero_crossings(rig.cap->samples(), 0, 12000), 2 * 960 / 4, 3);
    EXPECT_FALSE(p->playing());

    p->set_pitch(10.0);
    EXPECT_EQ(p->pitch(), 4.0);
    p->set_pitch(0.01);
    EXPECT_EQ(p->pitch(), 0.25);
    // Clamping by comparison alone would not reliably catch NaN; it falls back to normal speed, so
    // no NaN reaches the playback position.
    p->set_pitch(std::nan(""));
    EXPECT_EQ(p->pitch(), 1.0);
}

TEST(AudioPlayers, PanMovesASoundBetweenTheSidesAtEqualPower) {
    // The expected gains follow an angle of (pan + 1) * pi / 4: the left gets sqrt(2) * cos, the
    // right sqrt(2) * sin. A pan of 0.5 gives 3 * pi / 8 and -0.25 gives 3 * pi / 16. The factor
    // sqrt(2) makes both gains 1 at the centre, so a sound at one side alone reaches 0.707 here.
    struct Case {
        double pan, left, right;
    } cases[] = {
        {0.0, 0.5, 0.5},  // the centre is exactly as before
        {-1.0, 0.5 * std::sqrt(2.0), 0.0},
        {1.0, 0.0, 0.5 * std::sqrt(2.0)},
        {0.5, 0.5 * std::sqrt(2.0) * std::cos(3 * M_PI / 8), 0.5 * std::sqrt(2.0) * std::sin(3 * M_PI / 8)},
        {-0.25, 0.5 * std::sqrt(2.0) * std::cos(3 * M_PI / 16), 0.5 * std::sqrt(2.0) * std::sin(3 * M_PI / 16)},
    };
    for (const Case& c : cases) {
        Rig rig;
        AudioPlayer* p = rig.mixer.create_player();
        p->set_sound(dc(0.5f, 48000));
        p->set_pan(c.pan);
        p->play();
        rig.run(1024);
        // The first block already plays at the pan it started with.
        EXPECT_NEAR(rig.level(0, 1024, 0), c.left, 1e-4) << c.pan;
        EXPECT_NEAR(rig.level(0, 1024, 1), c.right, 1e-4) << c.pan;
        double l = rig.level(0, 1024, 0), r = rig.level(0, 1024, 1);
        // The squares sum to 0.5 at every position, as for two channels of 0.5 at the centre.
        EXPECT_NEAR(l * l + r * r, 2 * 0.25, 1e-4) << "equal power at " << c.pan;
    }

    // Moved while playing: it glides over one block, then holds; a stereo sound is balanced.
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    // 96000 interleaved samples are 48000 stereo frames.
    p->set_sound(Sound::from_pcm(std::vector<float>(2 * 48000, 0.4f), 2, 48000));
    p->play();
    rig.run(512);
    p->set_pan(-1.0);
    // Two blocks: the glide takes frames 512 to 1023, and frames 1024 to 1535 hold the new
    // position.
    rig.run(1024);
    const auto& s = rig.cap->samples();
    // Index 2 * frame + 1 is the right channel, the side that fades out.
    EXPECT_NEAR(s[2 * 512 + 1], 0.4f, 1e-3);  // the ramp starts where the centre left off...
    EXPECT_LT(s[2 * 1023 + 1], 0.01f);        // ...and ends on the left by the block's end
    EXPECT_NEAR(rig.level(1024, 1536, 0), 0.4 * std::sqrt(2.0), 1e-4);
    EXPECT_EQ(rig.level(1024, 1536, 1), 0.0);

    p->set_pan(3.0);
    EXPECT_EQ(p->pan(), 1.0);
    p->set_pan(-7.0);
    EXPECT_EQ(p->pan(), -1.0);
    // Out-of-range pans are clamped to the nearer side, while NaN has no side and goes to the
    // centre.
    p->set_pan(std::nan(""));
    EXPECT_EQ(p->pan(), 0.0);
}

TEST(AudioStreams, StreamsPanToo) {
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    auto st = SoundStream::open_ogg(DATA + "/tone_stereo.ogg");
    ASSERT_TRUE(st);
    p->set_stream(st);
    p->set_pan(1.0);
    p->play();
    rig.run(4096);
    // Measured from frame 0: a stream that glided over from the centre would leave some sound on
    // the left.
    EXPECT_EQ(rig.level(0, 4096, 0), 0.0);
    EXPECT_GT(rig.level(0, 4096, 1), 0.01);
}

TEST(AudioPlayers, TwentyFirstSoundCutsTheOldest) {
    Rig rig;
    Mixer& m = rig.mixer;
    std::vector<AudioPlayer*> ps;
    auto s = dc(0.01f, 96000);
    for (int i = 0; i < 21; ++i) {
        ps.push_back(m.create_player());
        ps.back()->set_sound(s);
        ps.back()->play();
    }
    // The cut happens inside play(), so the count is right before any block has been rendered.
    EXPECT_EQ(m.playing_count(), 20);
    EXPECT_FALSE(ps[0]->playing());
    for (int i = 1; i < 21; ++i) EXPECT_TRUE(ps[static_cast<std::size_t>(i)]->playing()) << i;
    rig.run(2048);
    // 20 sounds at 0.01 each; if the cut one still sounded, this would read 0.21.
    EXPECT_NEAR(rig.level(512, 2048), 0.20, 1e-4);
    // The next one cuts the oldest still playing, the second.
    ps[0]->play();
    // Age goes by the latest start, not by creation: ps[0] has just started again, which leaves
    // ps[1] the oldest.
    EXPECT_FALSE(ps[1]->playing());
    EXPECT_TRUE(ps[0]->playing());
}

TEST(AudioPlayers, EndIsReportedOnceAndNotAfterAStop) {
    Rig rig;
    AudioPlayer* a = rig.mixer.create_player();
    AudioPlayer* b = rig.mixer.create_player();
    int ends_a = 0, ends_b = 0;
    a->on_finished = [&] { ++ends_a; };
    b->on_finished = [&] { ++ends_b; };
    a->set_sound(dc(0.1f, 1000));
    b->set_sound(dc(0.1f, 1000));
    a->play();
    b->play();
    // Stopped before the device has rendered anything; the start and the stop reach it together
    // and no end may be reported.
    b->stop();
    rig.run(4096);
    EXPECT_EQ(ends_a, 1);
    EXPECT_EQ(ends_b, 0);
    EXPECT_FALSE(a->playing());
    EXPECT_EQ(rig.audible_frames(), 1000);
    // Cutting a sound by playing again ends nothing.
    a->play();
    a->play();
    rig.run(4096);
    // Two starts but one more end: the first was cut by the second, and only the second ran out.
    EXPECT_EQ(ends_a, 2);
}

TEST(AudioPlayers, LoopingSoundKeepsPlaying) {
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    p->set_sound(dc(0.1f, 300));
    p->set_loop(true);
    p->play();
    rig.run(4800);
    EXPECT_TRUE(p->playing());
    // 300 frames go into 4800 sixteen times, with the wrap falling inside the 512-frame blocks. An
    // exact count means no silent gap at any joint.
    EXPECT_EQ(rig.audible_frames(), 4800);
    p->set_loop(false);
    rig.run(4800);
    // Switching the loop off lets the current pass run to its end, at most 300 frames on, instead
    // of cutting it.
    EXPECT_FALSE(p->playing());
}

TEST(AudioOgg, DecodesTheFixture) {
    std::string err;
    auto s = Sound::load_ogg(DATA + "/tone_mono.ogg", &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->channels, 1);
    EXPECT_EQ(s->rate, 44100);
    // A quarter of a second at 44.1 kHz.
    EXPECT_NEAR(static_cast<double>(s->frames()), 11025.0, 2.0);
    float peak = 0;
    for (float v : s->pcm) peak = std::max(peak, std::fabs(v));
    // Vorbis is lossy, so the peak only comes close to the tone's amplitude.
    EXPECT_NEAR(peak, 0.5, 0.05);

    auto st = SoundStream::open_ogg(DATA + "/tone_stereo.ogg", &err);
    ASSERT_TRUE(st) << err;
    EXPECT_EQ(st->channels, 2);
    EXPECT_EQ(st->rate, 48000);
    // The stream knows its full length on opening, before any playback.
    EXPECT_EQ(st->frames, 48000);
}

TEST(AudioOgg, BadFilesFailWithAReason) {
    char tmpl[] = "/tmp/velmora_ogg_XXXXXX";
    // mkdtemp replaces the X's in place, so the name has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::string good;
    ASSERT_TRUE(Files::read(DATA + "/tone_stereo.ogg", good));
    std::string flipped = good;
    // One changed bit in the middle leaves the length intact, so only a page checksum can reveal
    // it.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    // A comment header that claims two billion comments, with valid checksums: the decoder would
    // trust the count.
    std::string crafted = good;
    {
        // The first page holds just the 30-byte Vorbis identification header: 27 fixed bytes, one
        // segment length and the 30 make 58.
        const std::size_t page2 = 58;
        const std::size_t packet = page2 + 27 + static_cast<std::uint8_t>(crafted[page2 + 26]);
        // Confirms that the offset really hits the comment header, packet type 3, so that another
        // fixture file cannot make the edit below land elsewhere unnoticed.
        ASSERT_EQ(crafted.substr(packet, 7), "\x03vorbis");
        std::uint32_t vendor = 0;
        std::memcpy(&vendor, crafted.data() + packet + 7, 4);
        std::uint32_t count = 0x7fffffff;
        // After the 7-byte tag come a 4-byte vendor length, the vendor text and then the count, so
        // the count sits at packet + 7 + 4 + vendor.
        std::memcpy(crafted.data() + packet + 11 + vendor, &count, 4);
        // Without a matching checksum the file would be refused as a damaged page and the count
        // would never be put to the test.
        fix_page_crc(crafted, page2);
    }
    struct Case {
        std::string name, bytes, reason;
    } cases[] = {
        {"half.ogg", good.substr(0, good.size() / 2), "truncated"},
        {"headers_only.ogg", good.substr(0, 200), "truncated"},
        {"one_byte_short.ogg", good.substr(0, good.size() - 1), "truncated"},
        {"text.ogg", "this is not a sound file at all", "not an Ogg Vorbis file"},
        {"empty.ogg", "", "not an Ogg Vorbis file"},
        {"bad_body.ogg", good.substr(0, 58) + std::string(good.size() - 58, '\x5a'), "truncated or damaged Ogg pages"},
        {"flipped.ogg", flipped, "damaged Ogg page"},
        {"crafted.ogg", crafted, "not an Ogg Vorbis file"},
    };
    // Each file goes through both the whole-file loader and the stream, which must refuse it for
    // the same reason.
    for (const Case& c : cases) {
        ASSERT_TRUE(Files::write(dir + "/" + c.name, c.bytes));
        std::string err;
        EXPECT_FALSE(Sound::load_ogg(dir + "/" + c.name, &err)) << c.name;
        EXPECT_EQ(err, c.reason) << c.name;
        // Cleared so that the text left by the first loader cannot satisfy the check on the
        // second.
        err.clear();
        EXPECT_FALSE(SoundStream::open_ogg(dir + "/" + c.name, &err)) << c.name;
        EXPECT_EQ(err, c.reason) << c.name;
    }
    std::string err;
    EXPECT_FALSE(Sound::load_ogg(dir + "/missing.ogg", &err));
    EXPECT_EQ(err, "missing file");
    // A folder exists but cannot be read as a file, which is told apart from a missing one.
    EXPECT_FALSE(Sound::load_ogg(dir, &err));
    EXPECT_EQ(err, "cannot read the file");
    std::filesystem::remove_all(dir);
}

TEST(AudioOgg, CacheRemembersFailuresAndSuccesses) {
    SoundCache cache;
    bool loaded = false;
    EXPECT_FALSE(cache.get(DATA + "/nope.ogg", &loaded));
    // The flag tells whether this call went to the file, not whether it succeeded: true on the
    // first failed try, false on the second, which is answered from the cache with the error text
    // kept.
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(cache.get(DATA + "/nope.ogg", &loaded));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(cache.error(DATA + "/nope.ogg"), "missing file");
    auto a = cache.get(DATA + "/tone_mono.ogg");
    auto b = cache.get(DATA + "/tone_mono.ogg", &loaded);
    EXPECT_TRUE(a);
    // The same object, not an equal copy: both players of a sound share one decoded buffer.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(loaded);
}

TEST(AudioStreams, StreamPlaysTheWholeFileOnce) {
    Rig rig;
    auto st = SoundStream::open_ogg(DATA + "/tone_stereo.ogg");
    ASSERT_TRUE(st);
    AudioPlayer* p = rig.mixer.create_player();
    int ends = 0;
    p->on_finished = [&] { ++ends; };
    p->set_stream(st);
    p->play();
    // 12000 frames more than the file holds, so a stream that wrongly began again would show in
    // the audible frames.
    rig.run(60000);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(p->playing());
    EXPECT_NEAR(static_cast<double>(rig.audible_frames()), 48000.0, 200.0);
    // The fixture's left channel is a sine of amplitude 0.5.
    EXPECT_NEAR(rig.level(1000, 40000), 0.5 * 2 / M_PI, 0.02);
}

TEST(AudioStreams, LoopingStreamAndResampledSound) {
    Rig rig;
    AudioPlayer* music = rig.mixer.create_player();
    music->set_stream(SoundStream::open_ogg(DATA + "/tone_stereo.ogg"));
    music->set_loop(true);
    music->play();
    // Two and a half passes of the 48000-frame file, so the stream has to go back to the start
    // twice.
    rig.run(120000);
    EXPECT_TRUE(music->playing());
    EXPECT_GT(rig.audible_frames(), 119000);
    // Looping switched off mid-play: the track ends at the end of the file.
    music->set_loop(false);
    // About 24000 frames of the third pass remain; the rest is room for data already decoded ahead
    // while the loop was on.
    rig.run(100000);
    EXPECT_FALSE(music->playing());
    music->stop();
    // Empties the capture so that the count below covers the effect alone.
    rig.cap->clear();

    // 44.1 kHz played on 48 kHz: 11025 frames of source take 12000 of output.
    AudioPlayer* fx = rig.mixer.create_player();
    fx->set_sound(Sound::load_ogg(DATA + "/tone_mono.ogg"));
    fx->play();
    rig.run(20000);
    EXPECT_NEAR(static_cast<double>(rig.audible_frames()), 12000.0, 60.0);
}

TEST(AudioStreams, ThreadedDecodingOnTheNullDevice) {
    Mixer m;  // the worker decodes; the null device pulls in real time
    ASSERT_TRUE(m.start(std::make_unique<AudioDeviceNull>()));
    AudioPlayer* p = m.create_player();
    bool ended = false;
    p->on_finished = [&] { ended = true; };
    p->set_stream(SoundStream::open_ogg(DATA + "/tone_stereo.ogg"));
    p->set_pitch(4.0);  // a quarter of a second
    p->play();
    // Waits up to about 1.5 s for a quarter of a second of sound, leaving room for a slow machine.
    // update() has to be called all the while, or the end would not be taken in.
    for (int i = 0; i < 300 && !ended; ++i) {
        m.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(ended);
}

TEST(AudioStreams, ReplaysAndSwapsOnALiveDeviceAreSafe) {
    // The game thread churns voices while the device and the decoder run on their own threads; the
    // thread sanitizer build checks the hand-over between them.
    Mixer m{MixerConfig{48000, 4, 2, true}};
    ASSERT_TRUE(m.start(std::make_unique<AudioDeviceNull>()));
    int sfx = m.add_bus("SFX");
    auto stream = SoundStream::open_ogg(DATA + "/tone_stereo.ogg");
    ASSERT_TRUE(stream);
    AudioPlayer* music = m.create_player();
    for (int i = 0; i < 200; ++i) {
        // The same stream object is handed over every round while the decoder may still be working
        // on it.
        music->set_stream(stream);
        music->set_loop(i % 2 == 0);
        music->play(0.01 * (i % 7));
        AudioPlayer* p = m.create_player("SFX");
        p->set_sound(i % 3 ? sine(220.0 + i, 2400) : dc(0.1f, 64));
        // Runs from 0.25 up to 4.23, so the last rounds also meet the upper clamp of 4.
        p->set_pitch(0.25 + 0.02 * i);
        p->play();
        p->set_volume_db(-i * 0.1);
        m.set_bus_volume_db(sfx, -(i % 40));
        m.update();
        // Every fourth player is destroyed right after it started, often while sounding; p must
        // not be used after that. The others stay with the mixer.
        if (i % 4 == 0) m.destroy_player(p);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // At most the 4 and the 2 from the config together, however many players exist.
    EXPECT_LE(m.playing_count(), 6);
    m.stop();
    EXPECT_EQ(m.playing_count(), 0);
}

TEST(AudioDevices, NothingPlaysWithoutADeviceAndRestartingIsClean) {
    Mixer m(MixerConfig{48000, 20, 4, false});
    int music = m.add_bus("Music");
    m.set_bus_volume_db(music, Mixer::linear_to_db(0.5));
    AudioPlayer* p = m.create_player("Music");
    p->set_sound(dc(0.4f, 48000));
    p->play();
    // A play() without a device is dropped rather than kept for later, which is why it is called
    // again after the start.
    EXPECT_FALSE(p->playing());
    m.update();

    auto dev = std::make_unique<AudioDeviceCapture>();
    AudioDeviceCapture* cap = dev.get();
    ASSERT_TRUE(m.start(std::move(dev)));
    p->play();
    EXPECT_TRUE(p->playing());
    m.update();
    cap->pump(1024);
    // The level set before the device opened holds from the first block.
    EXPECT_NEAR(std::fabs(cap->samples()[200]), 0.2, 1e-4);

    bool ended = false;
    p->on_finished = [&] { ended = true; };
    m.stop();
    EXPECT_FALSE(p->playing());
    m.update();
    // Stopping the mixer cuts the sound, and like stop() on a player it reports no end, not even
    // at the next update.
    EXPECT_FALSE(ended);

    // The mixer takes a new device for each start. The bus, its level and the player outlive the
    // change and are used again below.
    auto dev2 = std::make_unique<AudioDeviceCapture>();
    AudioDeviceCapture* cap2 = dev2.get();
    ASSERT_TRUE(m.start(std::move(dev2)));
    cap2->pump(512);
    EXPECT_EQ(cap2->samples()[100], 0.0f);  // nothing left over from before the stop
    p->play();
    m.update();
    cap2->pump(512);
    // The first 512 frames fill 1024 samples, so this is the left channel of frame 50 in the
    // second block.
    EXPECT_NEAR(std::fabs(cap2->samples()[1024 + 100]), 0.2, 1e-4);
}

TEST(AudioDevices, CaptureWritesTheMixAsWav) {
    Rig rig;
    AudioPlayer* p = rig.mixer.create_player();
    p->set_sound(dc(0.5f, 4800));
    p->play();
    rig.run(4800);
    char tmpl[] = "/tmp/velmora_wav_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string path = std::string(tmpl) + "/mix.wav";
    ASSERT_TRUE(rig.cap->write_wav(path));
    std::string wav;
    ASSERT_TRUE(Files::read(path, wav));
    // A 44-byte header, then two channels of two bytes per frame.
    EXPECT_EQ(wav.size(), 44u + 4u * static_cast<std::size_t>(rig.cap->frames()));
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    std::int16_t first = 0;
    std::memcpy(&first, wav.data() + 44, 2);
    // The conversion truncates: 0.5 * 32767 is 16383.5 and is stored as 16383, so rounding in the
    // writer would fail here.
    EXPECT_EQ(first, static_cast<std::int16_t>(0.5f * 32767.0f));
    std::filesystem::remove_all(tmpl);
}

TEST(AudioDevices, AttachedMixerRunsEveryFrameEvenPaused) {
    App app;
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.want_gl = false;
    ASSERT_TRUE(app.start(cfg));
    // Declared after the app, so the attached mixer is destroyed while the app still exists.
    Rig rig;
    // From here on the app's step() does the mixer's update, so the test calls neither update()
    // nor run().
    rig.mixer.attach(app);
    AudioPlayer* p = rig.mixer.create_player();
    bool ended = false;
    p->on_finished = [&] { ended = true; };
    p->set_sound(dc(0.1f, 100));
    p->play();
    app.paused = true;
    app.step(1.0 / 60.0);  // sends the start
    // One block is longer than the 100-frame sound, so it runs out here.
    rig.cap->pump(512);
    app.step(1.0 / 60.0);  // takes in the end
    EXPECT_TRUE(ended);
}
