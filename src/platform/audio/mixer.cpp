// The mixer: game-side bookkeeping, the audio callback's mixing, and the stream decoder.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/app/app.h"
#include "platform/audio/audio_ogg.h"

namespace velmora {

// One playing of a streamed file: its own decoder and a ring of decoded frames.
struct Mixer::StreamPlay {
    // Keeps the file's bytes and format alive for as long as this playing lasts.
    std::shared_ptr<const SoundStream> src;
    OggDecoder dec;
    // Counted in floats, not frames. fill() writes it and the audio callback reads it.
    SampleRing ring;
    // Set by fill() after its last write to the ring. The callback ends the voice only when this
    // is set and the ring is empty.
    std::atomic<bool> eof{false};
    // Atomic because the game thread changes it in set_loop() while fill() may be running on the
    // worker.
    std::atomic<bool> looping{false};
    long long start_frame = 0;
    // The file is opened in the first fill(), so with a worker the game thread doesn't pay for the
    // checks and the decoder's setup.
    bool started = false;
    bool failed = false;
    int channels = 1;

    explicit StreamPlay(std::size_t capacity) : ring(capacity) {}

    // Decodes until the ring is nearly full. Runs on the worker (or in update() without one).
    void fill() {
        // The end is final: setting the loop flag after eof doesn't bring the stream back.
        if (eof.load(std::memory_order_relaxed) || failed) return;
        if (!started) {
            started = true;
            std::string err;
            if (!dec.open(src->bytes, &err)) {
                failed = true;
                // Without eof the callback would take the empty ring for a slow decoder and keep
                // the voice waiting for good.
                eof = true;
                return;
            }
            // A start beyond the end fails to seek and is treated as a stream that has finished,
            // so the player still gets its notice.
            if (start_frame > 0 && !dec.seek(start_frame)) {
                eof = true;
                return;
            }
        }
        constexpr int CHUNK = 1024;
        // Room for two channels, the most that OggDecoder::open accepts.
        float tmp[CHUNK * 2];
        int empty_reads = 0;
        // Waits until a whole chunk fits, so a write is never cut short: a stereo stream needs
        // 2048 free floats.
        while (ring.writable() >= static_cast<std::size_t>(CHUNK * channels)) {
            int n = dec.read(tmp, CHUNK);
            if (n <= 0) {
                // A stream that decodes nothing even from its start must not spin.
                if (looping.load(std::memory_order_relaxed) && ++empty_reads < 2 && dec.rewind()) continue;
                eof = true;
                return;
            }
            // Counts only empty reads in a row: a stream may loop without end, but one that is
            // still empty after a rewind stops.
            empty_reads = 0;
            ring.write(tmp, static_cast<std::size_t>(n) * channels);
        }
    }
};

// ---------------------------------------------------------------------------------------------------
// Players

void AudioPlayer::set_sound(std::shared_ptr<const Sound> sound) {
    // Stops first, while the slot still holds its own reference to the old audio. sound_ and
    // stream_ are never both set by these setters, and _play() picks the kind of voice by which
    // one is there.
    stop();
    sound_ = std::move(sound);
    stream_.reset();
}

void AudioPlayer::set_stream(std::shared_ptr<const SoundStream> stream) {
    stop();
    stream_ = std::move(stream);
    sound_.reset();
}

void AudioPlayer::set_bus(const std::string& bus) {
    bus_ = bus;
    // The bus is kept by name and turned into an index only when a command is sent, so a player
    // may name a bus that doesn't exist yet; until then it plays on Master.
    if (mixer_ && playing()) mixer_->_send_player_gain(this);
}

void AudioPlayer::set_volume_db(double db) {
    // NaN and both infinities become silence instead of reaching the mix.
    volume_db_ = std::isfinite(db) ? db : Mixer::MIN_DB;
    if (mixer_ && playing()) mixer_->_send_player_gain(this);
}

void AudioPlayer::set_pitch(double pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, MIN_PITCH, MAX_PITCH) : 1.0;
    if (mixer_ && playing()) {
        Mixer::Cmd c;
        c.type = Mixer::Cmd::pitch;
        c.slot = static_cast<std::int16_t>(slot_);
        // The generation ties the command to this playing: if the slot has since been given to
        // another, _apply() drops it.
        c.gen = gen_;
        c.value = static_cast<float>(pitch_);
        mixer_->_send(c);
    }
}

void AudioPlayer::set_pan(double pan) {
    pan_ = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    if (mixer_ && playing()) {
        Mixer::Cmd c;
        c.type = Mixer::Cmd::pan;
        c.slot = static_cast<std::int16_t>(slot_);
        c.gen = gen_;
        double l = 1.0, r = 1.0;
        // The gains are worked out here, so the callback does no trigonometry.
        Mixer::pan_gains(pan_, l, r);
        c.pan_l = static_cast<float>(l);
        c.pan_r = static_cast<float>(r);
        mixer_->_send(c);
    }
}

void AudioPlayer::set_loop(bool loop) {
    loop_ = loop;
    if (mixer_ && playing() && stream_) {
        // The decoder reads the flag when it reaches the end of the file.
        if (auto& sp = mixer_->slots_[static_cast<std::size_t>(slot_)].stream) sp->looping = loop;
    }
    if (mixer_ && playing() && sound_) {
        Mixer::Cmd c;
        c.type = Mixer::Cmd::loop;
        c.slot = static_cast<std::int16_t>(slot_);
        c.gen = gen_;
        c.looping = loop;
        mixer_->_send(c);
    }
}

// Does nothing without a mixer; ~Mixer() clears mixer_ in its players, which lets these calls go
// on harmlessly.
void AudioPlayer::play(double from_seconds) {
    if (mixer_) mixer_->_play(this, from_seconds);
}

void AudioPlayer::stop() {
    if (mixer_) mixer_->_stop(this);
}

// ---------------------------------------------------------------------------------------------------
// Game side

Mixer::Mixer(MixerConfig config) : config_(config) {
    // The slots are laid out as sounds first, then streams: with 32 and 8, sounds use 0 to 31 and
    // streams 32 to 39. _play() searches only its own range.
    config_.max_sounds = std::clamp(config_.max_sounds, 1, 256);
    config_.max_streams = std::clamp(config_.max_streams, 0, 64);
    if (config_.rate <= 0) config_.rate = 48000;
    int n = config_.max_sounds + config_.max_streams;
    slots_.resize(static_cast<std::size_t>(n));
    // Voices match slots by index: the slot is the game thread's record, the voice the callback's.
    // Both are sized here once, so the callback never sees them move.
    voices_.resize(static_cast<std::size_t>(n));
    // Master must stay at index 0: unknown names fall back to it and bus_gain() ends there. A
    // sent_gain of -1 equals no real gain, so the first update always sends.
    buses_.push_back(Bus{"Master", "", 0.0, false, -1.0f});
    for (float& g : bus_gains_) g = 1.0f;
#ifdef __EMSCRIPTEN__
    config_.threaded_decoding = false;   // no threads in the web build: streams decode as they are pulled
#endif
    if (config_.threaded_decoding) worker_ = std::thread([this] { _worker(); });
}

Mixer::~Mixer() {
    // The frame callback goes first, since it captures this mixer.
    if (app_) app_->remove_callback(app_cb_);
    stop();
    {
        std::lock_guard<std::mutex> lock(streams_mutex_);
        // Set under the lock, so the worker can't test the flag, miss the change and then go to
        // sleep.
        worker_quit_ = true;
    }
    streams_cv_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The device is closed: nothing reads the slots' sounds and streams any more.
    for (auto& p : players_) p->mixer_ = nullptr;
}

bool Mixer::start(std::unique_ptr<AudioDevice> device) {
    stop();
    if (!device) return false;
    // Provisional, in case the device renders before open() returns; the real rate replaces it
    // below, before this thread can start a voice.
    out_rate_ = config_.rate;
    // The bus levels go first, so the first block already mixes at the right levels.
    accepting_ = true;
    _update_bus_gains();
    if (!device->open(config_.rate, [this](float* out, int frames) { render(out, frames); })) {
        stop();
        return false;
    }
    out_rate_ = device->rate();
    device_ = std::move(device);
    return true;
}

bool Mixer::start_default() {
    stop();
    // Takes the same steps as start(), but lets AudioDevice pick the device.
    out_rate_ = config_.rate;
    accepting_ = true;
    _update_bus_gains();
    device_ = AudioDevice::open_default(config_.rate, [this](float* out, int frames) { render(out, frames); });
    if (!device_) {
        stop();
        return false;
    }
    out_rate_ = device_->rate();
    return true;
}

void Mixer::stop() {
    if (device_) {
        // Closing must come before everything below, which touches state that otherwise belongs to
        // the callback.
        device_->close();
        device_.reset();
    }
    // Nothing renders any more: the game thread may reset the callback's side too.
    accepting_ = false;
    Cmd c;
    // Waiting commands hold raw pointers to sounds and streams that are freed below, so none may
    // survive until the next start.
    while (cmds_.pop(c)) {
    }
    Notice n;
    while (notices_.pop(n)) {
    }
    backlog_.clear();
    for (Voice& v : voices_) {
        v.active = false;
        v.pcm = nullptr;
        v.stream = nullptr;
    }
    // Players are detached here without their on_finished being called.
    for (std::size_t i = 0; i < slots_.size(); ++i) _release_slot(static_cast<int>(i));
    retired_.clear();
    // Makes the next start send every bus level again.
    for (Bus& b : buses_) b.sent_gain = -1.0f;
    for (float& g : bus_gains_) g = 1.0f;
}

double Mixer::linear_to_db(double linear) {
    // Written as a negated comparison so that NaN, zero and negative values all give MIN_DB. A
    // linear 0.5 gives about -6.02.
    if (!(linear > 0.0001)) return MIN_DB;
    return 20.0 * std::log10(linear);
}

double Mixer::db_to_linear(double db) {
    if (!(db > MIN_DB)) return 0.0;
    // Gain is capped at 24 dB, a factor of about 15.8. NaN fails the test above and gives 0.
    return std::pow(10.0, std::min(db, 24.0) / 20.0);
}

void Mixer::pan_gains(double pan, double& left, double& right) {
    double p = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : 0.0;
    // Exact at the centre and the ends: a centred sound plays as it did before pans existed, and a
    // sound panned hard to one side is silent on the other.
    if (p == 0.0) {
        left = right = 1.0;
    } else if (p == -1.0) {
        left = std::numbers::sqrt2;
        right = 0.0;
    } else if (p == 1.0) {
        left = 0.0;
        right = std::numbers::sqrt2;
    } else {
        // Constant power: the squares of both gains add up to 2 at every position. A pan of 0.5
        // gives an angle of 1.178 and gains of about 0.541 and 1.307.
        double a = (p + 1.0) * (std::numbers::pi / 4.0);
        left = std::numbers::sqrt2 * std::cos(a);
        right = std::numbers::sqrt2 * std::sin(a);
    }
}

int Mixer::bus_index(std::string_view name) const {
    for (std::size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Mixer::bus_name(int bus) const {
    return bus >= 0 && bus < bus_count() ? buses_[static_cast<std::size_t>(bus)].name : std::string();
}

int Mixer::add_bus(const std::string& name, const std::string& send) {
    // The limit matters to the callback, whose bus_gains_ is indexed by bus. Names must be unique
    // because sends and players refer to buses by name.
    if (name.empty() || bus_index(name) >= 0 || bus_count() >= MAX_BUSES) return -1;
    buses_.push_back(Bus{name, send.empty() ? "Master" : send, 0.0, false, -1.0f});
    // Refreshes all the buses, since an older one may already send to this name and until now fell
    // back to Master.
    _update_bus_gains();
    return bus_count() - 1;
}

void Mixer::set_bus_name(int bus, const std::string& name) {
    if (bus <= 0 || bus >= bus_count() || name.empty() || bus_index(name) >= 0) return;
    buses_[static_cast<std::size_t>(bus)].name = name;
    // Sends and players that still use the old name now resolve to Master, so the levels are
    // worked out again.
    _update_bus_gains();
}

void Mixer::set_bus_send(int bus, const std::string& send) {
    if (bus <= 0 || bus >= bus_count()) return;
    // Any name is accepted: an unknown one or the bus itself counts as Master, and bus_gain()
    // limits the walk round a loop.
    buses_[static_cast<std::size_t>(bus)].send = send;
    _update_bus_gains();
}

std::string Mixer::bus_send(int bus) const {
    return bus > 0 && bus < bus_count() ? buses_[static_cast<std::size_t>(bus)].send : std::string();
}

void Mixer::set_bus_volume_db(int bus, double db) {
    if (bus < 0 || bus >= bus_count()) return;
    buses_[static_cast<std::size_t>(bus)].db = std::isfinite(db) ? std::min(db, 24.0) : MIN_DB;
    _update_bus_gains();
}

double Mixer::bus_volume_db(int bus) const {
    return bus >= 0 && bus < bus_count() ? buses_[static_cast<std::size_t>(bus)].db : 0.0;
}

void Mixer::set_bus_mute(int bus, bool mute) {
    if (bus < 0 || bus >= bus_count()) return;
    buses_[static_cast<std::size_t>(bus)].mute = mute;
    _update_bus_gains();
}

bool Mixer::bus_mute(int bus) const {
    return bus >= 0 && bus < bus_count() && buses_[static_cast<std::size_t>(bus)].mute;
}

double Mixer::bus_gain(int bus) const {
    if (bus < 0 || bus >= bus_count()) return 0.0;
    double g = 1.0;
    int j = bus;
    // A chain of sends longer than the bus count is a loop; it ends at Master anyway.
    for (int steps = 0; steps <= bus_count(); ++steps) {
        const Bus& b = buses_[static_cast<std::size_t>(j)];
        // Gains multiply along the chain: a bus at -6 dB sending to Master at -6 dB gives 0.501 *
        // 0.501, about 0.251. One muted bus silences all that pass through it.
        g *= b.mute ? 0.0 : db_to_linear(b.db);
        if (j == 0) break;
        int next = bus_index(b.send);
        j = (next < 0 || next == j) ? 0 : next;
    }
    return g;
}

void Mixer::_update_bus_gains() {
    for (int i = 0; i < bus_count(); ++i) {
        // Each bus is sent with its whole chain already multiplied in, so the callback needs one
        // lookup. A change on Master may therefore send a command for every bus.
        auto g = static_cast<float>(bus_gain(i));
        Bus& b = buses_[static_cast<std::size_t>(i)];
        if (g == b.sent_gain) continue;
        // Recorded even if _send() drops the command for want of a device; start() resets it
        // through stop(), so nothing is lost.
        b.sent_gain = g;
        Cmd c;
        c.type = Cmd::bus_gain;
        c.bus = static_cast<std::int16_t>(i);
        c.value = g;
        _send(c);
    }
}

int Mixer::_resolve_bus(const std::string& name) const {
    int i = bus_index(name);
    return i < 0 ? 0 : i;
}

AudioPlayer* Mixer::create_player(const std::string& bus) {
    auto p = std::make_unique<AudioPlayer>();
    p->mixer_ = this;
    p->bus_ = bus;
    players_.push_back(std::move(p));
    // The mixer owns the player; the pointer holds until destroy_player() or the mixer's end.
    return players_.back().get();
}

void Mixer::destroy_player(AudioPlayer* player) {
    // The pointer is only compared, so null or an already destroyed player is ignored.
    auto it = std::find_if(players_.begin(), players_.end(), [&](auto& p) { return p.get() == player; });
    if (it == players_.end()) return;
    // Before the erase, or the slot's owner would point to a freed player.
    _stop(player);
    players_.erase(it);
}

int Mixer::playing_count() const {
    int n = 0;
    for (const Slot& s : slots_)
        if (s.owner) ++n;
    return n;
}

void Mixer::_send(const Cmd& c) {
    // Without a device nothing would ever take the commands in.
    if (!accepting_) return;
    Cmd cmd = c;
    // Numbers rise in the order of sending, and done_seq_ reports them back, which is how retired
    // audio learns that the callback has moved on.
    cmd.seq = next_seq_++;
    // Order matters: nothing overtakes what already waits.
    if (!backlog_.empty() || !cmds_.push(cmd)) {
        backlog_.push_back(cmd);
        return;
    }
    last_pushed_ = cmd.seq;
}

void Mixer::_flush() {
    std::size_t i = 0;
    for (; i < backlog_.size(); ++i) {
        // Stops at the first refusal, keeping the rest in order for the next update().
        if (!cmds_.push(backlog_[i])) break;
        last_pushed_ = backlog_[i].seq;
    }
    backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<long>(i));
}

void Mixer::_retire(Slot& s) {
    if (!s.sound && !s.stream) return;
    Retired r;
    // Taken off the list first, so no later decoding pass picks it up.
    if (s.stream) _remove_stream(s.stream.get());
    r.sound = std::move(s.sound);
    r.stream = std::move(s.stream);
    // Free once the callback has taken in every command sent so far and finished one more block.
    r.seq = next_seq_ - 1;
    // update() asks for a count strictly above this: if it reads 10 here, the audio is freed at
    // 12, after the block that may be running now and one more in full.
    r.renders = renders_.load(std::memory_order_acquire) + 1;
    retired_.push_back(std::move(r));
}

void Mixer::_release_slot(int slot) {
    // Sends no command itself. The caller must have sent a stop, been told by the callback that
    // the voice ended, or closed the device.
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.owner) s.owner->slot_ = -1;
    s.owner = nullptr;
    _retire(s);
}

void Mixer::_send_player_gain(AudioPlayer* p) {
    Cmd c;
    c.type = Cmd::gain;
    c.slot = static_cast<std::int16_t>(p->slot_);
    c.gen = p->gen_;
    // Bus and volume travel in one command, so a voice never mixes with the new one and the old
    // other.
    c.bus = static_cast<std::int16_t>(_resolve_bus(p->bus_));
    c.value = static_cast<float>(db_to_linear(p->volume_db_));
    _send(c);
}

void Mixer::_play(AudioPlayer* p, double from_seconds) {
    if (!accepting_ || (!p->sound_ && !p->stream_)) return;
    const bool is_stream = p->stream_ != nullptr;
    if (is_stream && config_.max_streams == 0) return;
    int first = is_stream ? config_.max_sounds : 0;
    int last = is_stream ? config_.max_sounds + config_.max_streams : config_.max_sounds;
    // A player that is already playing restarts in its own slot. The kind always fits, because
    // changing between sound and stream stops it first.
    int slot = p->slot_;
    if (slot < 0) {
        // A free voice, else the one that started first is cut.
        for (int i = first; i < last && slot < 0; ++i)
            if (!slots_[static_cast<std::size_t>(i)].owner) slot = i;
        if (slot < 0) {
            slot = first;
            // Orders 7, 4 and 9 make the slot with 4 give way. The player that loses it is
            // detached without on_finished.
            for (int i = first; i < last; ++i)
                if (slots_[static_cast<std::size_t>(i)].order < slots_[static_cast<std::size_t>(slot)].order) slot = i;
        }
    }
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.owner) {
        // The voice lets go of the old audio by a command of its own, sent before the old audio is
        // retired: the retired audio is then freed only after the callback has taken that command in.
        Cmd c;
        c.type = Cmd::stop;
        c.slot = static_cast<std::int16_t>(slot);
        c.gen = s.gen;
        _send(c);
    }
    _release_slot(slot);
    s.owner = p;
    // From here on, commands and notices of the slot's earlier playing no longer match and are
    // ignored.
    s.gen += 1;
    s.order = ++order_;
    p->slot_ = slot;
    p->gen_ = s.gen;

    Cmd c;
    c.type = Cmd::start;
    c.slot = static_cast<std::int16_t>(slot);
    c.gen = s.gen;
    c.bus = static_cast<std::int16_t>(_resolve_bus(p->bus_));
    c.value = static_cast<float>(db_to_linear(p->volume_db_));
    c.looping = p->loop_;
    c.pos = 0.0;
    double from = std::isfinite(from_seconds) ? std::max(0.0, from_seconds) : 0.0;
    if (is_stream) {
        // Half a second of audio in floats: 44100 Hz stereo gives a ring of 44100.
        auto sp = std::make_shared<StreamPlay>(static_cast<std::size_t>(p->stream_->rate) * p->stream_->channels / 2);
        sp->src = p->stream_;
        sp->channels = p->stream_->channels;
        sp->looping = p->loop_;
        sp->start_frame = static_cast<long long>(from * p->stream_->rate);
        // The command carries a bare pointer; the slot, and after it the retired list, keeps the
        // stream alive for the callback.
        c.stream = sp.get();
        c.channels = sp->channels;
        c.rate = p->stream_->rate;
        s.stream = std::move(sp);
        _add_stream(s.stream);
    } else {
        // The slot's own reference, so replacing the player's sound can't free samples still being
        // mixed.
        s.sound = p->sound_;
        c.pcm = s.sound->pcm.data();
        c.frames = s.sound->frames();
        c.channels = s.sound->channels;
        c.rate = s.sound->rate;
        // Positions count source frames, not output frames: 1.5 s at 44100 Hz starts at 66150.
        c.pos = from * s.sound->rate;
    }
    c.start_pitch = static_cast<float>(p->pitch_);
    double pl = 1.0, pr = 1.0;
    pan_gains(p->pan_, pl, pr);
    c.pan_l = static_cast<float>(pl);
    c.pan_r = static_cast<float>(pr);
    // Sent last, when the slot owns the audio and, without a worker, the ring already has its
    // first samples.
    _send(c);
}

void Mixer::_stop(AudioPlayer* p) {
    if (p->slot_ < 0) return;
    int slot = p->slot_;
    Cmd c;
    c.type = Cmd::stop;
    c.slot = static_cast<std::int16_t>(slot);
    c.gen = p->gen_;
    // The stop goes out before the release, so the number that _retire() records covers it.
    _send(c);
    _release_slot(slot);
}

void Mixer::update() {
    _flush();
    std::vector<AudioPlayer*> finished;
    Notice n;
    while (notices_.pop(n)) {
        if (n.slot < 0 || n.slot >= static_cast<int>(slots_.size())) continue;
        Slot& s = slots_[static_cast<std::size_t>(n.slot)];
        if (!s.owner || s.gen != n.gen) continue;  // already stopped or replaced
        AudioPlayer* owner = s.owner;
        // Released before the callbacks run, so on_finished can play the same player again.
        _release_slot(n.slot);
        finished.push_back(owner);
    }
    const std::uint64_t done = done_seq_.load(std::memory_order_acquire);
    const std::uint64_t renders = renders_.load(std::memory_order_acquire);
    // Both are needed: the first shows that the stop was taken in, the second that no block begun
    // earlier is still reading the audio.
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(),
                                  [&](const Retired& r) { return done >= r.seq && renders > r.renders; }),
                   retired_.end());
    if (!config_.threaded_decoding) _decode_streams();
    // Callbacks last: they may start new sounds.
    for (AudioPlayer* p : finished) {
        // Looked up again for each one, since an earlier callback may have destroyed this player.
        bool alive = std::any_of(players_.begin(), players_.end(), [&](auto& q) { return q.get() == p; });
        if (alive && p->on_finished) p->on_finished();
    }
}

void Mixer::attach(App& app) {
    // Only one app drives the mixer; attaching again moves it.
    if (app_) app_->remove_callback(app_cb_);
    app_ = &app;
    app_cb_ = app.on_frame([this](double) { update(); }, /*pausable=*/false);
}

void Mixer::_add_stream(const std::shared_ptr<StreamPlay>& s) {
    {
        std::lock_guard<std::mutex> lock(streams_mutex_);
        streams_.push_back(s);
    }
    // Without a worker the first blocks are decoded here, so the stream starts without a gap.
    if (!config_.threaded_decoding) s->fill();
    // Wakes the worker at once, so a new stream doesn't wait out the rest of its pause.
    streams_cv_.notify_all();
}

void Mixer::_remove_stream(const StreamPlay* s) {
    std::lock_guard<std::mutex> lock(streams_mutex_);
    streams_.erase(std::remove_if(streams_.begin(), streams_.end(), [&](auto& p) { return p.get() == s; }),
                   streams_.end());
}

void Mixer::_decode_streams() {
    std::vector<std::shared_ptr<StreamPlay>> list;
    {
        std::lock_guard<std::mutex> lock(streams_mutex_);
        list = streams_;
    }
    for (auto& s : list) s->fill();
}

void Mixer::_worker() {
    // The lock covers only the copy of the list: decoding runs unlocked, so the game thread never
    // waits on it. A stream dropped meanwhile stays alive through the copy until its fill ends.
    std::vector<std::shared_ptr<StreamPlay>> list;
    std::unique_lock<std::mutex> lock(streams_mutex_);
    while (!worker_quit_) {
        list = streams_;
        lock.unlock();
        for (auto& s : list) s->fill();
        // Emptied while unlocked: this may be the last reference, and the decoder is then freed
        // without holding up the game thread.
        list.clear();
        lock.lock();
        if (worker_quit_) break;
        // Nothing signals that a ring is draining, so this timeout is also the refill period. An
        // early wake-up only causes an extra pass.
        streams_cv_.wait_for(lock, std::chrono::milliseconds(8));
    }
}

// ---------------------------------------------------------------------------------------------------
// Audio thread

void Mixer::_apply(const Cmd& c) {
    if (c.type == Cmd::bus_gain) {
        if (c.bus >= 0 && c.bus < MAX_BUSES) bus_gains_[c.bus] = c.value;
        return;
    }
    if (c.slot < 0 || c.slot >= static_cast<int>(voices_.size())) return;
    Voice& v = voices_[static_cast<std::size_t>(c.slot)];
    // A start takes over the voice whatever its generation; the other commands must match it.
    if (c.type == Cmd::start) {
        v.active = true;
        v.gen = c.gen;
        v.pcm = c.pcm;
        v.frames = c.frames;
        v.stream = c.stream;
        v.channels = c.channels == 2 ? 2 : 1;
        // Source frames per output frame: 44100 on a 48000 device gives 0.91875.
        v.ratio = static_cast<double>(c.rate) / std::max(1, out_rate_.load(std::memory_order_relaxed));
        v.pos = c.pos;
        v.pitch = c.start_pitch;
        v.gain = c.value;
        v.bus = std::clamp<int>(c.bus, 0, MAX_BUSES - 1);
        v.pan_l = c.pan_l;
        v.pan_r = c.pan_r;
        // Starts at the target level, so the ramp doesn't begin from what the voice last played.
        v.cur_l = c.value * bus_gains_[v.bus] * v.pan_l;
        v.cur_r = c.value * bus_gains_[v.bus] * v.pan_r;
        v.looping = c.looping;
        v.sbuf_n = 0;
        // Also catches a sound with no frames, which the mixing loop could not read from. A stream
        // finds its end by itself.
        if (!v.stream && v.pos >= static_cast<double>(v.frames)) {
            // Started past its end: it ends at once, and says so.
            v.active = false;
            notices_.push(Notice{c.slot, c.gen});
        }
        return;
    }
    // A command for a voice that has ended or been given to another playing is dropped here.
    if (!v.active || v.gen != c.gen) return;
    switch (c.type) {
        case Cmd::stop:
            v.active = false;
            v.pcm = nullptr;
            v.stream = nullptr;
            break;
        case Cmd::gain:
            v.gain = c.value;
            v.bus = std::clamp<int>(c.bus, 0, MAX_BUSES - 1);
            break;
        case Cmd::pitch:
            v.pitch = c.value;
            break;
        case Cmd::pan:
            v.pan_l = c.pan_l;
            v.pan_r = c.pan_r;
            break;
        case Cmd::loop:
            v.looping = c.looping;
            break;
        default:
            break;
    }
}

void Mixer::_mix_voice(Voice& v, float* out, int frames, int slot) {
    // Gain changes (volume, bus, pan) ramp over the block instead of clicking.
    const float target = v.gain * bus_gains_[v.bus];
    const float tl = target * v.pan_l, tr = target * v.pan_r;
    float gl = v.cur_l, gr = v.cur_r;
    // Going from 0.5 to 1.0 over 480 frames adds about 0.00104 per frame.
    const float dl = (tl - gl) / static_cast<float>(frames), dr = (tr - gr) / static_cast<float>(frames);
    const double step = v.ratio * v.pitch;
    bool ended = false;
    if (!v.stream) {
        const float* pcm = v.pcm;
        const long long n = v.frames;
        const int ch = v.channels;
        for (int i = 0; i < frames; ++i) {
            auto k = static_cast<long long>(v.pos);
            auto t = static_cast<float>(v.pos - static_cast<double>(k));
            // The frame after the last is the first one when looping, so the seam is interpolated
            // too; otherwise the last frame repeats, which keeps the read inside the sound.
            long long k1 = k + 1 < n ? k + 1 : (v.looping ? 0 : k);
            float l0 = pcm[k * ch], l1 = pcm[k1 * ch];
            float r0 = ch == 2 ? pcm[k * ch + 1] : l0, r1 = ch == 2 ? pcm[k1 * ch + 1] : l1;
            // Adds to what other voices left, so render() must clear the buffer first. At position
            // 10.25, frame 10 weighs 0.75 and frame 11 weighs 0.25.
            out[2 * i] += (l0 + (l1 - l0) * t) * gl;
            out[2 * i + 1] += (r0 + (r1 - r0) * t) * gr;
            gl += dl;
            gr += dr;
            v.pos += step;
            if (v.pos >= static_cast<double>(n)) {
                if (v.looping && n > 0) {
                    // A remainder, not one subtraction, since a step can be longer than the sound:
                    // 7.5 in 3 frames becomes 1.5.
                    v.pos = std::fmod(v.pos, static_cast<double>(n));
                } else {
                    ended = true;
                    break;
                }
            }
        }
    } else {
        StreamPlay* s = v.stream;
        const int ch = v.channels;
        for (int i = 0; i < frames; ++i) {
            auto k = static_cast<int>(v.pos);
            bool starved = false;
            // Repeats until both neighbours are buffered, as one fast step may pass everything
            // held.
            while (k + 1 >= v.sbuf_n) {
                if (v.sbuf_n > 0) {
                    // Keep the last frame: it is the left side of the next interpolation.
                    std::memcpy(v.sbuf, v.sbuf + (v.sbuf_n - 1) * ch, sizeof(float) * static_cast<std::size_t>(ch));
                    // The position moves with the kept frame: with 512 frames and position 511.4,
                    // frame 511 becomes frame 0 and the position 0.4.
                    v.pos -= v.sbuf_n - 1;
                    k = static_cast<int>(v.pos);
                    v.sbuf_n = 1;
                }
                // Must be read before the ring. The other way round, samples written between an
                // empty read and the flag would be lost.
                bool at_end = s->eof.load(std::memory_order_acquire);
                std::size_t got = s->ring.read(v.sbuf + v.sbuf_n * ch,
                                               static_cast<std::size_t>((STREAM_BUF - v.sbuf_n) * ch));
                if (got == 0) {
                    if (at_end) ended = true;
                    else starved = true;  // the decoder is behind: silence, and try again next block
                    break;
                }
                v.sbuf_n += static_cast<int>(got) / ch;
            }
            // The rest of the block stays silent. A starved voice remains active and keeps its
            // position.
            if (ended || starved) break;
            auto t = static_cast<float>(v.pos - k);
            const float* a = v.sbuf + k * ch;
            const float* b = v.sbuf + (k + 1) * ch;
            float l = a[0] + (b[0] - a[0]) * t;
            float r = ch == 2 ? a[1] + (b[1] - a[1]) * t : l;
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
            gl += dl;
            gr += dr;
            v.pos += step;
        }
    }
    // Set to the target, not to the summed ramp, so rounding errors don't build up from block to
    // block.
    v.cur_l = tl;
    v.cur_r = tr;
    if (ended) {
        v.active = false;
        v.pcm = nullptr;
        v.stream = nullptr;
        // The notice hands the slot back to update(), which alone may release it.
        notices_.push(Notice{static_cast<std::int16_t>(slot), v.gen});
    }
}

void Mixer::render(float* out, int frames) {
    std::uint64_t last = 0;
    Cmd c;
    // A bounded number of commands per block keeps the callback's time bounded.
    for (int i = 0; i < 4096 && cmds_.pop(c); ++i) {
        _apply(c);
        last = c.seq;
    }
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(std::max(frames, 0)));
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].active) _mix_voice(voices_[i], out, frames, static_cast<int>(i));
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Published only after mixing, so once update() sees the number, this block no longer uses
    // what those commands let go. Zero means that none were taken in.
    if (last) done_seq_.store(last, std::memory_order_release);
    renders_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace velmora
