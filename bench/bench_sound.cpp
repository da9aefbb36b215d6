// The sound player's mix at its busiest: all twenty effect players, the announcer, four fighters'
// voices and both music streams (mid cross-fade) sounding at once, from the shipped sounds. Reported
// as the cost of one 10 ms block and as a share of real time ("rt_percent": percent of one core).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/director/headless_app.h"
#include "game/sound/sfx.h"
#include "platform/audio/audio_device_capture.h"
#include "platform/io/files.h"

using namespace velmora;

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK = RATE / 100;  // 10 ms

struct Busy {
    BackendHeadless* backend = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<Sfx> sfx;
    int voices = 0;

    explicit Busy(int fighters) {
        app = start_headless_app(&backend);
        MixerConfig mc = Sfx::mixer_config();
        mc.threaded_decoding = false;  // decoding is timed apart (in the game it runs on the worker)
        mixer = std::make_unique<Mixer>(mc);
        mixer->start(std::make_unique<AudioDeviceCapture>());
        sfx = std::make_unique<Sfx>(*app, mixer.get());
        sfx->warn = nullptr;
        // Two tracks half way through their cross-fade.
        sfx->music("title");
        step(0.6);
        sfx->music("courtyard");
        step(0.6);
        // Twenty effects, the announcer and the voices, all held on by looping.
        const char* banks[] = {"hit_heavy", "imp_super", "e_fire_roar", "e_earth_rumble", "m_charge"};
        for (int i = 0; i < Sfx::SFX_VOICES; ++i) sfx->play(banks[i % 5], 0.9 + 0.01 * i);
        for (int i = 0; i < Sfx::SFX_VOICES; ++i) sfx->pool_player(i)->set_loop(true);
        sfx->announce("choose");
        sfx->announcer_player()->set_loop(true);
        const char* fids[] = {"bao", "mei", "zui", "kalari", "kapi", "lin", "she", "long", "yong", "tai",
                              "ying", "ba", "wu", "zhan", "zhan2", "sh_silat", "sh_zulu", "sh_sambo", "sh_lucha"};
        for (int i = 0; i < fighters; ++i) {
            sfx->voice(fids[i], "win");
            if (AudioPlayer* p = sfx->voice_player(fids[i])) p->set_loop(true);
        }
        mixer->update();
    }
    void step(double s) {
        backend->advance(s);
        app->step(s);
    }
};

void report(benchmark::State& state, const Busy& busy) {
    state.counters["playing"] = busy.mixer->playing_count();
    // Seconds of work per iteration over the 10 ms an iteration stands for, in percent.
    state.counters["rt_percent"] =
        benchmark::Counter(0.0001, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The device callback alone: what the audio thread spends per block.
void BM_SoundMixBlock(benchmark::State& state) {
    if (!Files::asset_exists("assets/audio/music/title.ogg")) {
        state.SkipWithError("assets/audio not found");
        return;
    }
    Busy busy(static_cast<int>(state.range(0)));
    std::vector<float> out(BLOCK * 2);
    int n = 0;
    for (auto _ : state) {
        // Keep the streams' rings fed outside the timing, as the worker thread would.
        if (++n % 4 == 0) {
            state.PauseTiming();
            busy.mixer->update();
            state.ResumeTiming();
        }
        busy.mixer->render(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, busy);
}
BENCHMARK(BM_SoundMixBlock)->Arg(4)->Arg(19)->Unit(benchmark::kMicrosecond);

// The callback plus the game thread's update and the decoding of both music streams: the whole
// cost of sound per 10 ms of audio, whichever core does it.
void BM_SoundBlockWithDecoding(benchmark::State& state) {
    if (!Files::asset_exists("assets/audio/music/title.ogg")) {
        state.SkipWithError("assets/audio not found");
        return;
    }
    Busy busy(static_cast<int>(state.range(0)));
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        busy.mixer->update();
        busy.mixer->render(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, busy);
}
BENCHMARK(BM_SoundBlockWithDecoding)->Arg(4)->Arg(19)->Unit(benchmark::kMicrosecond);

}  // namespace
