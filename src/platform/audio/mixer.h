// The audio mixer: named buses with levels in dB routed into "Master", and players that play decoded
// sounds or streamed Ogg files with a pitch, a volume and a stereo pan. Everything here is called on the game thread
// except render(), which the device calls; the two meet only through lock-free rings.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer_queue.h"
#include "platform/audio/sound.h"

namespace velmora {

class App;
class Mixer;

class AudioPlayer {
public:
    static constexpr double MIN_PITCH = 0.25;
    static constexpr double MAX_PITCH = 4.0;

    // A new sound stops what the player was playing.
    void set_sound(std::shared_ptr<const Sound> sound);
    void set_stream(std::shared_ptr<const SoundStream> stream);
    bool has_audio() const { return sound_ || stream_; }

    // A bus name that does not exist plays on "Master".
    void set_bus(const std::string& bus);
    const std::string& bus() const { return bus_; }
    // Applies at once, also to a sound in progress.
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    // Playback-rate factor, clamped to 0.25..4.0.
    void set_pitch(double pitch);
    double pitch() const { return pitch_; }
    // Stereo position from -1 (left) through 0 (centre) to 1 (right), clamped; applies at once, also
    // to a sound in progress. Equal power: the two sides' squared gains always sum to 2, so a sound
    // keeps its loudness as it moves, and the centre plays both channels at their own level. A
    // stereo sound is balanced: its left channel goes only left, its right only right.
    void set_pan(double pan);
    double pan() const { return pan_; }
    void set_loop(bool loop);
    bool loop() const { return loop_; }

    // Starts from the beginning (or a time into the sound), cutting what the player was playing.
    void play(double from_seconds = 0.0);
    void stop();
    // From play() until the end of the sound has been taken in by Mixer::update(), or a stop or a cut.
    bool playing() const { return slot_ >= 0; }

    // Called from Mixer::update() when a sound plays to its end (not after a stop or a cut).
    std::function<void()> on_finished;

private:
    friend class Mixer;
    Mixer* mixer_ = nullptr;
    std::shared_ptr<const Sound> sound_;
    std::shared_ptr<const SoundStream> stream_;
    std::string bus_ = "Master";
    double volume_db_ = 0.0;
    double pitch_ = 1.0;
    double pan_ = 0.0;
    bool loop_ = false;
    int slot_ = -1;
    std::uint32_t gen_ = 0;
};

struct MixerConfig {
    int rate = 48000;
    // Decoded sounds that can play at once; a further one cuts the one that started first.
    int max_sounds = 20;
    // Streams that can play at once (music), counted apart from the sounds.
    int max_streams = 6;
    // Streams decode on a worker thread; tests may decode inside update() instead, for exact captures.
    bool threaded_decoding = true;
};

class Mixer {
public:
    static constexpr int MAX_BUSES = 32;
    static constexpr double MIN_DB = -80.0;

    explicit Mixer(MixerConfig config = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the device with this mixer's render; the mixer keeps the device until stop(). Without a
    // started device players do not play.
    bool start(std::unique_ptr<AudioDevice> device);
    // The system's device, or the null device without one.
    bool start_default();
    // Closes the device; every player stops (without on_finished).
    void stop();
    AudioDevice* device() const { return device_.get(); }
    int rate() const { return device_ ? device_->rate() : config_.rate; }
    const MixerConfig& config() const { return config_; }

    // Every frame on the game thread: sends what is waiting, takes in ended sounds (calling
    // on_finished), frees what the device no longer reads and, without the worker, decodes streams.
    void update();
    // Calls update() at every frame of the app, paused or not; detaches itself when the mixer goes.
    void attach(App& app);

    // Buses. "Master" is bus 0 and always exists.
    int bus_count() const { return static_cast<int>(buses_.size()); }
    int bus_index(std::string_view name) const;
    std::string bus_name(int bus) const;
    // Appends a bus routed to send; returns its index, or -1 when the name is taken or no room is left.
    int add_bus(const std::string& name, const std::string& send = "Master");
    void set_bus_name(int bus, const std::string& name);
    void set_bus_send(int bus, const std::string& send);
    std::string bus_send(int bus) const;
    void set_bus_volume_db(int bus, double db);
    double bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool bus_mute(int bus) const;
    // The linear factor from a bus to the output: its level times those of the buses it feeds.
    double bus_gain(int bus) const;

    // -80 dB for a level of 0.0001 or less, else 20 log10(level).
    static double linear_to_db(double linear);
    // 0 at -80 dB or below (silence), else 10^(db / 20).
    static double db_to_linear(double db);
    // The left and right gains of a pan: sqrt(2) cos and sin of (pan + 1) pi / 4.
    static void pan_gains(double pan, double& left, double& right);

    // Players live until destroy_player or the mixer's end.
    AudioPlayer* create_player(const std::string& bus = "Master");
    void destroy_player(AudioPlayer* player);
    // Players holding a voice now.
    int playing_count() const;

    // The device's side: mixes frames of interleaved stereo into out.
    void render(float* out, int frames);

    struct StreamPlay;

private:
    friend class AudioPlayer;

    struct Cmd {
        enum Type : std::uint8_t { start, stop, gain, pitch, loop, bus_gain, pan } type = start;
        std::int16_t slot = 0;
        std::int16_t bus = 0;
        std::uint32_t gen = 0;
        std::uint64_t seq = 0;
        const float* pcm = nullptr;
        long long frames = 0;
        StreamPlay* stream = nullptr;
        std::int32_t channels = 1;
        std::int32_t rate = 0;
        float value = 0.0f;  // gain, or pitch for a pitch command
        float start_pitch = 1.0f;
        float pan_l = 1.0f, pan_r = 1.0f;  // a start's or a pan command's side gains
        bool looping = false;
        double pos = 0.0;
    };
    struct Notice {
        std::int16_t slot = 0;
        std::uint32_t gen = 0;
    };
    static constexpr int STREAM_BUF = 512;
    struct Voice {
        bool active = false;
        std::uint32_t gen = 0;
        const float* pcm = nullptr;
        long long frames = 0;
        StreamPlay* stream = nullptr;
        int channels = 1;
        double ratio = 1.0;  // source rate / output rate
        double pos = 0.0;
        float pitch = 1.0f;
        float gain = 1.0f;
        float pan_l = 1.0f, pan_r = 1.0f;
        float cur_l = 1.0f, cur_r = 1.0f;  // the gains reached by the end of the last block
        int bus = 0;
        bool looping = false;
        float sbuf[STREAM_BUF * 2]{};
        int sbuf_n = 0;
    };
    struct Slot {
        AudioPlayer* owner = nullptr;
        std::uint32_t gen = 0;
        std::uint64_t order = 0;
        std::shared_ptr<const Sound> sound;
        std::shared_ptr<StreamPlay> stream;
    };
    struct Retired {
        std::shared_ptr<const Sound> sound;
        std::shared_ptr<StreamPlay> stream;
        std::uint64_t seq = 0;
        std::uint64_t renders = 0;
    };
    struct Bus {
        std::string name;
        std::string send;
        double db = 0.0;
        bool mute = false;
        float sent_gain = -1.0f;
    };

    void _play(AudioPlayer* p, double from_seconds);
    void _stop(AudioPlayer* p);
    void _send_player_gain(AudioPlayer* p);
    void _send(const Cmd& c);
    void _flush();
    void _retire(Slot& s);
    void _release_slot(int slot);
    void _update_bus_gains();
    int _resolve_bus(const std::string& name) const;
    void _add_stream(const std::shared_ptr<StreamPlay>& s);
    void _remove_stream(const StreamPlay* s);
    void _decode_streams();
    void _worker();
    void _mix_voice(Voice& v, float* out, int frames, int slot);
    void _apply(const Cmd& c);

    MixerConfig config_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<Bus> buses_;
    std::vector<std::unique_ptr<AudioPlayer>> players_;
    std::vector<Slot> slots_;
    std::vector<Retired> retired_;
    std::vector<Cmd> backlog_;
    std::uint64_t next_seq_ = 1;
    std::uint64_t last_pushed_ = 0;
    std::uint64_t order_ = 0;
    bool accepting_ = false;  // a device is open (or opening) and takes commands
    App* app_ = nullptr;
    int app_cb_ = 0;

    // Audio thread state.
    std::vector<Voice> voices_;
    float bus_gains_[MAX_BUSES]{};
    SpscQueue<Cmd, 2048> cmds_;
    SpscQueue<Notice, 1024> notices_;
    std::atomic<std::uint64_t> done_seq_{0};
    std::atomic<std::uint64_t> renders_{0};
    std::atomic<int> out_rate_{48000};

    // Stream decoding: the list is shared by the game thread and the worker under a short lock;
    // the audio callback never takes it.
    std::mutex streams_mutex_;
    std::condition_variable streams_cv_;
    std::vector<std::shared_ptr<StreamPlay>> streams_;
    std::thread worker_;
    bool worker_quit_ = false;
};

}  // namespace velmora
