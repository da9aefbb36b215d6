// The sound player's buses, loading, variants, effect pool and the effect operations.
#include "game/sound/sfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/app/app.h"
#include "platform/io/files.h"

namespace velmora {

using namespace sound;

// Plays sound effects through a mixer that is either passed in or owned. An effect call maps its
// names to one or more banks; _bank picks a variant and varies the pitch, and _fire starts it on
// the next player of a fixed pool, at once or after a delay. Clips come from a cache that outlasts
// each call, and delayed work holds a weak pointer so that it does nothing once the object is
// gone. The limit on sounds covers the pool, one announcer and one voice per fighter.
MixerConfig Sfx::mixer_config() {
    MixerConfig c;
    c.rate = 48000;
    c.max_sounds = SFX_VOICES + 1 + static_cast<int>(FIDS.size());
    c.max_streams = 2;
    c.threaded_decoding = true;
    return c;
}

Sfx::Sfx(App& app, Mixer* mixer) : SoundService("sfx"), app_(&app), mixer_(mixer), alive_(std::make_shared<bool>(true)) {
    warn = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!mixer_) {
        own_mixer_ = std::make_unique<Mixer>(mixer_config());
        // Without any device the players keep their state and stay silent.
        own_mixer_->start_default();
        own_mixer_->attach(app);
        mixer_ = own_mixer_.get();
    }
    std::random_device rd;
    _rng.seed_with((static_cast<uint64_t>(rd()) << 32) ^ rd());
    _bus_linear = {{"Master", 1.0}, {"Music", 0.8}, {"SFX", 1.0}, {"Voice", 1.0}};
    // The buses are set up before the players below, which refer to them by name.
    for (const char* bus : {"Music", "SFX", "Voice"}) _ensure_bus(bus);
    for (const char* bus : {"Master", "Music", "SFX", "Voice"}) set_volume(bus, _bus_linear[bus]);
    for (int i = 0; i < SFX_VOICES; ++i) _sfx_pool.push_back(mixer_->create_player("SFX"));
    _ann = mixer_->create_player("Voice");
    // When the announcer's clip ends, the music duck goes back to 0 dB.
    _ann->on_finished = [this] { _set_duck(0.0, 0.5); };
    for (auto*& m : _mus) {
        m = mixer_->create_player("Music");
        m->set_volume_db(-80.0);
    }
    // The first hits must not stall on loading: warm the cache once start-up's frame is over.
    std::weak_ptr<bool> alive = alive_;
    app.call_deferred([this, alive] {
        if (alive.lock()) _warm();
    });
}

Sfx::~Sfx() {
    *alive_ = false;
    // The app runs these tweens, so they must be stopped before the players and this object
    // disappear.
    app_->kill_tween(_mus_tween);
    app_->kill_tween(_duck_tween);
    // A borrowed mixer may live on, so each player made here has to be given back to it.
    if (!own_mixer_) {
        for (AudioPlayer* p : _sfx_pool) mixer_->destroy_player(p);
        for (auto& [fid, p] : _vplayers) mixer_->destroy_player(p);
        mixer_->destroy_player(_ann);
        for (AudioPlayer* m : _mus) mixer_->destroy_player(m);
    }
}

AudioPlayer* Sfx::voice_player(const std::string& fid) const {
    auto it = _vplayers.find(fid);
    return it == _vplayers.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- buses

int Sfx::_ensure_bus(const std::string& name) {
    int i = mixer_->bus_index(name);
    if (i >= 0) return i;
    i = mixer_->add_bus(name, "Master");
    // If the bus cannot be added, its sounds fall back to bus 0, the Master.
    return i < 0 ? 0 : i;
}

void Sfx::set_volume(const std::string& bus, double linear) {
    // A level that is not finite is stored as 0. Finite ones are limited to 1.5, so 2.0 becomes
    // 1.5, about +3.5 dB, while 0.8 gives about -1.9 dB.
    const double stored = std::isfinite(linear) ? std::clamp(linear, 0.0, 1.5) : 0.0;
    _bus_linear[bus] = stored;
    const int index = bus == "Master" ? 0 : _ensure_bus(bus);
    // The mute goes by the level asked for, so 0.0001 itself is silent.
    double db = !(linear > 0.0001) ? Mixer::MIN_DB : 20.0 * std::log10(stored);
    // The duck is added only to the level sent to the mixer; the stored volume stays as the user
    // set it.
    if (bus == "Music") db += _duck_db;
    mixer_->set_bus_volume_db(index, db);
}

// Sets the stored level again so that a changed _duck_db takes effect. The value is already in
// range, so repeating this does not alter it.
void Sfx::_apply_music_bus() { set_volume("Music", _bus_linear["Music"]); }

// ---------------------------------------------------------------- loading and variants

const Sfx::Loaded* Sfx::_load(const std::string& path, bool stream) {
    auto it = _cache.find(path);
    // A failed load stays cached as an empty entry, so a missing file costs one attempt and then
    // returns null. The path alone is the key, so each path must always be requested in the same
    // form, as sound or as stream.
    if (it != _cache.end()) return it->second.sound || it->second.stream ? &it->second : nullptr;
    Loaded l;
    l.path = path;
    const std::string file = Files::asset_path(path);
    if (!file.empty()) {
        if (stream) l.stream = SoundStream::open_ogg(file);
        else l.sound = Sound::load_ogg(file);
    }
    const bool ok = l.sound || l.stream;
    if (!ok && _warned.insert(path).second && warn) warn("sfx: missing audio file " + path);
    auto& slot = _cache.emplace(path, std::move(l)).first->second;
    return ok ? &slot : nullptr;
}

const Sfx::Loaded* Sfx::_pick(const std::string& bank) {
    const int n = lookup(BANKS, bank, 0);
    if (n <= 0) return nullptr;
    int i = static_cast<int>(_rng.range(1, n));
    auto last = _blast.find(bank);
    // Avoids playing a variant twice in a row by stepping to the next and wrapping: with three
    // variants, drawing 3 after 3 gives 3 % 3 + 1 = 1. A bank with a single variant has to repeat.
    if (n > 1 && last != _blast.end() && i == last->second) i = i % n + 1;
    _blast[bank] = i;
    return _load(bank_path(bank, i));
}

// ---------------------------------------------------------------- firing

void Sfx::_start(AudioPlayer* p, const Loaded* clip, const std::string& who, double pitch, double vol_db) {
    p->set_sound(clip->sound);
    p->set_pitch(std::clamp(pitch, AudioPlayer::MIN_PITCH, AudioPlayer::MAX_PITCH));
    p->set_volume_db(vol_db);
    p->play();
    // The pitch and volume are read back from the player, so the record shows what it holds after
    // clamping.
    if (record) played.push_back(Played{clip->path, p->bus(), who, p->pitch(), p->volume_db()});
}

void Sfx::_fire(const Loaded* clip, double pitch, double vol_db, double delay) {
    if (!clip || !clip->sound) return;
    if (delay > 0.001) {
        // Real seconds: slow motion and the pause do not hold a layer back.
        std::weak_ptr<bool> alive = alive_;
        // The lambda keeps a raw pointer into _cache, so entries must not be erased or moved while
        // a delayed layer is waiting.
        app_->after(delay, [this, alive, clip, pitch, vol_db] {
            if (alive.lock()) _fire(clip, pitch, vol_db);
        });
        return;
    }
    // Players are taken in strict rotation, even if one is still sounding. A delayed layer takes
    // its slot when it fires, not when it was requested.
    const int i = _sfx_next;
    _sfx_next = (_sfx_next + 1) % SFX_VOICES;
    _start(_sfx_pool[static_cast<std::size_t>(i)], clip, "sfx" + std::to_string(i), pitch, vol_db);
}

void Sfx::_bank(const std::string& bank, double pitch, double vol_db, double delay) {
    if (bank.empty()) return;
    const Loaded* clip = _pick(bank);
    // Varies the pitch by up to 3 percent either way so repeated hits differ: a pitch of 0.9 lands
    // between about 0.873 and 0.927.
    const double spread = _rng.randf_range(0.97, 1.03);
    _fire(clip, pitch * spread, vol_db, delay);
}

void Sfx::_warm() {
    for (const char* bank : {"hit_light", "hit_medium", "hit_heavy", "block", "swing_punch", "swing_kick",
                             "imp_special", "imp_super"}) {
        const int n = lookup(BANKS, bank, 0);
        // Loads through _load rather than _pick, so warming leaves the last-variant memory and the
        // random sequence alone.
        for (int i = 1; i <= n; ++i) _load(bank_path(bank, i));
    }
}

// ---------------------------------------------------------------- effects

void Sfx::play(const std::string& name, double pitch, double vol_db) {
    if (name == "light" || name == "medium" || name == "heavy") {
        _bank("hit_" + name, pitch, vol_db);
    } else if (name == "special") {
        _bank("hit_heavy", pitch, vol_db);
        _bank("imp_special", pitch, vol_db - 2.0);
    } else if (name == "super") {
        _bank("hit_heavy", pitch, vol_db);
        _bank("imp_super", pitch, vol_db);
    } else if (name == "whoosh") {
        _bank("swing_kick", pitch, vol_db - 2.0);
    } else if (BANKS.count(name)) {
        _bank(name, pitch, vol_db);
    }
}

void Sfx::hit(const std::string& tier, const std::string& zone, const std::string& kind) {
    // A zone without an entry plays at normal pitch.
    const double zp = lookup(ZONE_PITCH, zone, 1.0);
    if (tier == "light" || tier == "medium" || tier == "heavy") {
        _bank("hit_" + tier, zp, 0.0);
    } else if (tier == "special") {
        _bank("hit_heavy", zp, -1.0);
        _bank("imp_special", zp, -2.0);
    } else if (tier == "super") {
        _bank("hit_heavy", zp * 0.9, 0.0);
        _bank("imp_super", 1.0, 0.0);
    } else {
        // An unknown tier still sounds, as a medium hit.
        _bank("hit_medium", zp, 0.0);
    }
    static const std::map<std::string, std::string, std::less<>> LIMB = {
        {"staff", "imp_staff"}, {"claw", "imp_claw"}, {"kick", "imp_kick"}, {"palm", "imp_palm"}};
    const std::string limb = lookup(LIMB, kind, std::string());
    // The limb layer follows 5 ms after the main hit and sits below it. A light kick plays
    // hit_light at 0 dB, then imp_kick at -4.5 dB; kinds outside the table add no layer.
    if (!limb.empty()) _bank(limb, zp, tier == "light" ? -4.5 : -3.0, 0.005);
}

void Sfx::swing(const std::string& fid, const std::string& tier, const std::string& kind) {
    std::string bank = "swing_" + kind;
    // A kind with no swing bank of its own borrows the punch sound, so the swing is not silent.
    if (!BANKS.count(bank)) bank = "swing_punch";
    const Tier t = lookup(SWING, tier, Tier{});
    _bank(bank, t.pitch * lookup(BODY_PITCH, fid, 1.0), t.db);
}

}  // namespace velmora
