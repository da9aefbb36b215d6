// The sound player: mixer buses and their levels, cached sound files, bank variants, a pool of effect
// players, fighter voices, the announcer, music with cross-fades and ducking, and the layered move
// and element sounds. Everything is asked for by name with plain arguments; nothing is ever reported
// back but one warning per missing file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/sound/sound_service.h"
#include "game/sound/sound_tables.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound.h"
#include "sim/rng.h"

namespace velmora {

class App;

class Sfx : public SoundService {
public:
    static constexpr int SFX_VOICES = 20;
    static constexpr int VOICE_GAP_MS = 350;
    static constexpr double MUSIC_DB = -5.0;

    // A loaded file, or a file that failed to load (neither sound nor stream).
    struct Loaded {
        std::string path;
        std::shared_ptr<const Sound> sound;
        std::shared_ptr<const SoundStream> stream;
    };

    // One player started, as the tests and the debug dump read it.
    struct Played {
        std::string path;
        std::string bus;
        std::string player;  // "sfx3", "voice:bao", "announcer", "music0"
        double pitch = 1.0;
        double vol_db = 0.0;
    };

    // Room in the mixer for the effect pool, the announcer and one voice per speaking fighter, and
    // the two music streams, so none of them ever cuts another behind the player's back.
    static MixerConfig mixer_config();

    // Plays through mixer (which must outlive this node); without one the player opens the system's
    // device (the null device when there is none) and keeps that mixer itself.
    explicit Sfx(App& app, Mixer* mixer = nullptr);
    ~Sfx() override;

    void set_volume(const std::string& bus, double linear) override;
    // Every call sounds, repeats in one frame included: the rollback session hands the director each
    // fight event once (a re-simulated event already presented is not presented again), so doubles
    // are kept out upstream rather than guessed at here.
    void play(const std::string& name, double pitch = 1.0, double vol_db = 0.0) override;
    void hit(const std::string& tier, const std::string& zone, const std::string& kind) override;
    void swing(const std::string& fid, const std::string& tier, const std::string& kind) override;
    void voice(const std::string& fid, const std::string& kind) override;
    void announce(const std::string& key) override;
    void _set_duck(double db, double t) override;
    void music(const std::string& track) override;
    void move(const std::string& vfx_name, int phase) override;
    std::optional<sound::MoveRecipe> grapple_recipe(const std::string& vfx_name) const;
    void element(const std::string& element, const std::string& kind) override;

    // Internals shared by the operations (public for the tests).
    int _ensure_bus(const std::string& name);
    const Loaded* _load(const std::string& path, bool stream = false);
    const Loaded* _pick(const std::string& bank);
    void _fire(const Loaded* clip, double pitch, double vol_db, double delay = 0.0);
    void _bank(const std::string& bank, double pitch = 1.0, double vol_db = 0.0, double delay = 0.0);
    void _warm();

    Mixer& mixer() { return *mixer_; }
    AudioPlayer* pool_player(int i) const { return _sfx_pool[static_cast<std::size_t>(i)]; }
    AudioPlayer* announcer_player() const { return _ann; }
    AudioPlayer* music_player(int i) const { return _mus[i]; }
    AudioPlayer* voice_player(const std::string& fid) const;
    bool is_warned(const std::string& path) const { return _warned.count(path) > 0; }
    bool is_cached(const std::string& path) const { return _cache.count(path) > 0; }

    // Where the one-line warnings go (standard error unless replaced).
    std::function<void(const std::string&)> warn;
    // Every player start, oldest first, while record is set.
    bool record = false;
    std::vector<Played> played;

    std::map<std::string, double, std::less<>> _bus_linear;
    double _duck_db = 0.0;
    std::map<std::string, Loaded> _cache;
    std::set<std::string> _warned;
    std::vector<AudioPlayer*> _sfx_pool;
    int _sfx_next = 0;
    std::map<std::string, int, std::less<>> _blast;
    Rng _rng;

    std::map<std::string, AudioPlayer*, std::less<>> _vplayers;
    std::map<std::string, int64_t, std::less<>> _vlast_ms;
    std::map<std::string, int, std::less<>> _vlast_idx;
    AudioPlayer* _ann = nullptr;
    AudioPlayer* _mus[2] = {nullptr, nullptr};
    int _mus_cur = -1;
    std::string _mus_track;
    int _mus_tween = 0;
    int _duck_tween = 0;

private:
    void _start(AudioPlayer* p, const Loaded* clip, const std::string& who, double pitch, double vol_db);
    void _apply_music_bus();

    App* app_;
    std::unique_ptr<Mixer> own_mixer_;
    Mixer* mixer_;
    std::shared_ptr<bool> alive_;
};

}  // namespace velmora
