// The sound player's voices, announcer, music, duck, and the layered move and element sounds.
#include <algorithm>

#include "game/sound/sfx.h"
#include "platform/app/app.h"
#include "platform/io/files.h"

namespace velmora {

using namespace sound;

namespace {

// Turns requests by name into player starts: spoken lines use one player per fighter, music
// alternates between two players, and move and element sounds are layered from several banks
// through _bank. The tables supply counts, pitches and recipes, and an unknown fighter, voice
// kind, move or element starts nothing. The duck and the music cross-fade run as app tweens, each
// with a stored id so that a new one first kills the old.
bool is_forced(const std::string& kind) {
    return kind == "ko" || kind == "win" || kind == "intro" || kind == "evolve" || kind == "super" ||
           kind == "special" || kind == "hurt_big";
}

}  // namespace

// ---------------------------------------------------------------- voices

void Sfx::voice(const std::string& fid, const std::string& kind) {
    const int n = lookup(VOICE_N, kind, 0);
    if (n <= 0 || std::find(FIDS.begin(), FIDS.end(), fid) == FIDS.end()) return;
    const auto now = static_cast<int64_t>(app_->ticks_msec());
    const int64_t last = lookup(_vlast_ms, fid, int64_t{-10000});
    // A forced line skips the dice and needs 120 ms since the fighter's last line, not 350: after
    // 200 ms a "ko" passes and a "hurt" is dropped.
    if (is_forced(kind)) {
        if (now - last < 120) return;
    } else {
        if (now - last < VOICE_GAP_MS) return;
        if (kind == "light" && !(_rng.randf() <= 0.35)) return;
        if (kind == "heavy" && !(_rng.randf() <= 0.7)) return;
    }
    const std::string key = fid + "/" + kind;
    int i = static_cast<int>(_rng.range(1, n));
    auto prev = _vlast_idx.find(key);
    // A repeated pick steps to the next number and wraps: with n = 4, a second 4 becomes 1 and a
    // second 2 becomes 3.
    if (n > 1 && prev != _vlast_idx.end() && i == prev->second) i = i % n + 1;
    _vlast_idx[key] = i;
    std::string folder = fid;
    auto from = VOICE_FROM.find(fid);
    if (from != VOICE_FROM.end() && !Files::is_dir(Files::asset_path("assets/audio/voice/" + fid)))
        folder = from->second;
    const Loaded* clip = _load(voice_path(folder, kind, i));
    if (!clip || !clip->sound) return;
    // Stamped after the load, so a line whose file is missing doesn't hold back the next one.
    _vlast_ms[fid] = now;
    AudioPlayer*& p = _vplayers[fid];
    if (!p) p = mixer_->create_player("Voice");
    const bool loud = kind == "super" || kind == "ko" || kind == "evolve" || kind == "hurt_big";
    const double pitch = lookup(VOICE_PITCH, fid, 1.0) * _rng.randf_range(0.97, 1.04);
    _start(p, clip, "voice:" + fid, pitch, loud ? -1.0 : -3.0);
}

// ---------------------------------------------------------------- announcer and duck

void Sfx::announce(const std::string& key) {
    const Loaded* clip = _load(announcer_path(key));
    if (!clip || !clip->sound) return;
    _start(_ann, clip, "announcer", 1.0, 0.0);
    // This only lowers the music; the level holds until _set_duck is called again.
    _set_duck(-8.0, 0.08);
}

void Sfx::_set_duck(double db, double t) {
    app_->kill_tween(_duck_tween);
    _duck_tween = 0;
    if (!(t > 0.0)) {
        _duck_db = db;
        _apply_music_bus();
        return;
    }
    // The app runs the tween and may still do so after this object is gone, so the callback checks
    // the token before it touches a member.
    std::weak_ptr<bool> alive = alive_;
    _duck_tween = app_->tween(
        [this, alive](double v) {
            if (!alive.lock()) return;
            _duck_db = v;
            _apply_music_bus();
        },
        _duck_db, db, t);
}

// ---------------------------------------------------------------- music

void Sfx::music(const std::string& track) {
    if (track == _mus_track) return;
    const Loaded* clip = _load(music_path(track), /*stream=*/true);
    if (!clip || !clip->stream) return;
    // Set only after the load succeeds, so a missing track leaves the current one playing and can
    // be asked for again.
    _mus_track = track;
    const int old = _mus_cur;
    const int cur = old < 0 ? 0 : (old + 1) % 2;
    _mus_cur = cur;
    AudioPlayer* p = _mus[cur];
    p->set_stream(clip->stream);
    p->set_loop(track != "victory");
    p->set_pitch(1.0);
    p->set_volume_db(-60.0);
    p->play();
    if (record) played.push_back(Played{clip->path, p->bus(), "music" + std::to_string(cur), 1.0, -60.0});

    // The old fade has to go: it would still write volumes, and its end callback would stop the
    // player that was just given the new track.
    app_->kill_tween(_mus_tween);
    AudioPlayer* prev = old < 0 ? nullptr : _mus[old];
    const double prev_from = prev ? prev->volume_db() : -60.0;
    std::weak_ptr<bool> alive = alive_;
    _mus_tween = app_->tween(
        [alive, p, prev, prev_from](double u) {
            // Both fades are linear in dB: at u = 0.5 the new track, and an old one that started
            // at -5, both stand at -32.5.
            if (!alive.lock()) return;
            p->set_volume_db(-60.0 + (MUSIC_DB + 60.0) * u);
            if (prev) prev->set_volume_db(prev_from + (-60.0 - prev_from) * u);
        },
        0.0, 1.0, 1.2, Ease::Linear,
        [alive, prev] {
            if (alive.lock() && prev) prev->stop();
        });
}

// ---------------------------------------------------------------- moves and elements

std::optional<MoveRecipe> Sfx::grapple_recipe(const std::string& vfx_name) const {
    const auto cut = vfx_name.find('_');
    // Exactly one underscore is accepted, so a fighter id that contains one gets no grapple
    // recipe.
    if (cut == std::string::npos || vfx_name.find('_', cut + 1) != std::string::npos) return std::nullopt;
    const std::string fid = vfx_name.substr(0, cut), move = vfx_name.substr(cut + 1);
    auto el = GRAPPLE_ELEMENT_OF.find(fid);
    if (el == GRAPPLE_ELEMENT_OF.end() || (move != "g1" && move != "g2")) return std::nullopt;
    const std::string bank = lookup(GRAPPLE_ELEM, el->second, std::string());
    const double b = lookup(BODY_PITCH, fid, 1.0);
    if (move == "g1") return MoveRecipe{bank, "m_grab", "", "i_lock", "imp_palm", b};
    // For example, bao_g2 gets e_fire_crackle and a pitch of 0.9 * 0.94 = 0.846.
    return MoveRecipe{bank, "m_grab", "m_slam", "i_crush", "imp_kick", b * 0.94};
}

void Sfx::move(const std::string& vfx_name, int phase) {
    std::optional<MoveRecipe> r;
    auto it = RECIPES.find(vfx_name);
    if (it != RECIPES.end()) r = it->second;
    else r = grapple_recipe(vfx_name);
    if (!r) return;
    const double p = r->pitch;
    if (phase == 0) {
        _bank(r->motion_a, p, -1.0);
        _bank(r->motion_b, p * 1.12, -4.0, 0.05);
        _bank(r->elem, p, -6.0, 0.02);
    } else {
        _bank(r->impact_a, p, 0.0);
        _bank(r->impact_b, p * 0.95, -3.5, 0.012);
        _bank(r->elem, p * 1.1, -8.0);
    }
}

void Sfx::element(const std::string& element, const std::string& kind) {
    auto it = ELEM_BANKS.find(element);
    if (it == ELEM_BANKS.end()) return;
    const ElemBanks& e = it->second;
    if (kind == "hit") {
        _bank(e.first, 1.0, -5.0);
    } else if (kind == "floor") {
        _bank(e.first, 0.9, -5.0);
        _bank("floor", 1.0, -3.0, 0.01);
    } else if (kind == "wall") {
        _bank(e.second, 1.0, -5.0);
        _bank("wall", 1.0, -3.0, 0.01);
    } else if (kind == "super") {
        _bank(e.first, 0.85, -3.0);
        _bank(e.second, 0.85, -3.0, 0.03);
        _bank("imp_super", 0.9, -3.0, 0.01);
    }
}

}  // namespace velmora
