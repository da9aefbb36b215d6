// The audio callback's cost: mixing a device block with many sounds at once, and decoding Ogg.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device_capture.h"
#include "platform/audio/audio_ogg.h"
#include "platform/io/files.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"

using namespace velmora;

namespace {

std::shared_ptr<const Sound> tone(int channels, int rate) {
    std::vector<float> pcm(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(0.1 * std::sin(i * 0.05));
    return Sound::from_pcm(std::move(pcm), channels, rate);
}

// One 512-frame block (about 10.7 ms at 48 kHz) with n sounds playing, at pitches off 1.0 so every
// voice resamples, on three buses, panned across the stereo field.
void BM_MixBlock(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Mixer mixer(MixerConfig{48000, 20, 4, false});
    auto dev = std::make_unique<AudioDeviceCapture>();
    mixer.start(std::move(dev));
    mixer.add_bus("SFX");
    mixer.add_bus("Voice");
    auto mono = tone(1, 44100), stereo = tone(2, 48000);
    std::vector<AudioPlayer*> players;
    for (int i = 0; i < n; ++i) {
        AudioPlayer* p = mixer.create_player(i % 2 ? "SFX" : "Voice");
        p->set_sound(i % 3 ? mono : stereo);
        p->set_pitch(0.9 + 0.01 * i);
        p->set_pan(n > 1 ? -1.0 + 2.0 * i / (n - 1) : 0.3);
        p->set_loop(true);
        p->play();
        players.push_back(p);
    }
    mixer.update();
    float out[512 * 2];
    for (auto _ : state) {
        mixer.render(out, 512);
        benchmark::DoNotOptimize(out[0]);
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(20);

// Decoding the one-second stereo fixture whole (what an effect costs when first loaded).
void BM_DecodeOgg(benchmark::State& state) {
    std::string bytes;
    // The fixture beside the tests, found from this file's own path.
    std::string here = __FILE__;
    Files::read(here.substr(0, here.rfind('/')) + "/../tests/data/tone_stereo.ogg", bytes);
    if (bytes.empty()) {
        state.SkipWithError("tests/data/tone_stereo.ogg not found");
        return;
    }
    std::vector<float> pcm;
    int ch = 0, rate = 0;
    for (auto _ : state) {
        OggDecoder::decode_all(bytes, pcm, ch, rate, nullptr);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetItemsProcessed(state.iterations() * 48000);
}
BENCHMARK(BM_DecodeOgg);

}  // namespace
