// The director's own presentation tools: the fight camera with its dead zone and zoom, the rumble
// level that drives pad vibration, one-shot spark and armour-shard bursts, and plain lit materials.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/views/view_color.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/material_cache.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// The camera's target keeps the fight line's half width (6.5) less 2.5 clear of each wall.
constexpr double TARGET_MAX = 4.0;
constexpr double DEAD_ZONE = 0.6;
constexpr double FOLLOW_RATE = 2.2;    // of the gap per second
constexpr double ZOOM_RATE = 1.4;
constexpr double ZOOM_HYSTERESIS = 0.4;
constexpr double Z_MIN = 5.4, Z_MAX = 7.5;
constexpr double CAM_HEIGHT = 1.75;
constexpr double LOOK_HEIGHT = 1.05;
constexpr double SHAKE_DECAY = 1.6;    // per real second
constexpr double RUMBLE_STEP = 0.02;   // a smaller rise starts no new vibration
constexpr double SPARK_FREE = 1.2, SHARD_FREE = 1.5;   // real seconds until the burst is freed

// Bursts have generators of their own, so sparks never shift the director's draws.
uint32_t next_burst_seed() {
    static uint32_t seed = 0x5eed;
    return ++seed;
}

std::string color_key(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f", c.r, c.g, c.b);
    return buf;
}

std::shared_ptr<Mesh> spark_mesh() {
    static const std::shared_ptr<Mesh> mesh = Mesh::sphere(0.035f, 0.07f, 6, 3);
    return mesh;
}

std::shared_ptr<Mesh> shard_mesh() {
    static const std::shared_ptr<Mesh> mesh = Mesh::box({0.07f, 0.05f, 0.03f});
    return mesh;
}

double zone_height(const std::string& zone) {
    if (zone == "head") return 1.6;
    if (zone == "torso") return 1.2;
    if (zone == "arms") return 1.1;
    return 0.45;   // legs
}

}  // namespace

void Game::_camera(double real) {
    // 1. Target and spread of the two current fighters.
    double target = 0.0, distance = 4.0;
    if (m) {
        const Fighter& a = m->cur(0);
        const Fighter& b = m->cur(1);
        target = std::clamp((a.x + b.x) / 2.0, -TARGET_MAX, TARGET_MAX);
        distance = std::abs(a.x - b.x);
    }
    // 2. The goal trails the target by at most the dead zone.
    if (std::abs(target - cam_goal) > DEAD_ZONE) cam_goal = target - (target > cam_goal ? 1.0 : -1.0) * DEAD_ZONE;
    // 3.
    cam_x += (cam_goal - cam_x) * std::clamp(real * FOLLOW_RATE, 0.0, 1.0);
    // 4. The intro and victory shots place the camera themselves; nothing decays meanwhile.
    if (screen == "intro" || screen == "victory") {
        _cine_camera();
        return;
    }
    // 5.
    if (screen == "select") {
        cam_x = 0.0;
        if (cam) {
            cam->position = {0.9f, 1.45f, 3.4f};
            cam->look_at({0.9f, 1.05f, 0.f});
        }
        return;
    }
    // 6. Zoom with the fighters' spread, ignoring small changes so the view does not breathe.
    const double z_target = std::clamp(5.0 + distance * 0.42, Z_MIN, Z_MAX);
    if (std::abs(z_target - z_goal) > ZOOM_HYSTERESIS) z_goal = z_target;
    cam_z += (z_goal - cam_z) * std::clamp(real * ZOOM_RATE, 0.0, 1.0);
    // 7.
    double z = cam_z, look = LOOK_HEIGHT;
    if (screen == "seal") {
        z = 5.0;
    } else if (screen == "finish") {
        if (finisher == "mountain") {
            z = 6.6;
            look = 1.4;
        } else {
            z = 5.6;
            look = 1.1;
            if (finisher == "cloud") look = 1.1 + (2.6 - 1.1) * smoothstep(0.9, 2.4, finish_t);
        }
    }
    // 8. A rise of the rumble level since the last frame starts a vibration; then it decays.
    if (shake > last_shake + RUMBLE_STEP) _rumble(shake);
    shake = std::max(0.0, shake - real * SHAKE_DECAY);
    last_shake = shake;
    // 9.
    if (cam) {
        cam->position = {float(cam_x), float(CAM_HEIGHT), float(z)};
        cam->look_at({float(cam_x), float(look), 0.f});
    }
}

void Game::_rumble(double amount) {
    const double mult = settings ? settings->shake_mult() : 1.0;
    if (mult <= 0.0 || test_mode || trailer || !input) return;
    const double strong = std::clamp(amount * 1.6, 0.0, 1.0) * mult;
    const double weak = std::clamp(amount * 2.4, 0.0, 1.0) * mult;
    const double seconds = std::clamp(0.08 + amount * 0.5, 0.08, 0.4);
    // Player 2's pad joins in only when player 2 is at this machine.
    const int pads = mode == "2p" ? 2 : 1;
    for (int d = 0; d < pads; ++d)
        if (input->pad_connected(d) && input->pad_has_rumble(d)) input->vibrate(d, weak, strong, seconds);
}

MaterialPtr Game::_mat(Color c, double rough) {
    char key[96];
    std::snprintf(key, sizeof key, "game_mat %s %.4f", color_key(c).c_str(), rough);
    return MaterialCache::get(key, [c, rough] {
        auto mat = std::make_shared<StandardMaterial>();
        mat->albedo = c;
        mat->roughness = float(rough);
        return mat;
    });
}

void Game::_sparks(Vec3 pos, Color col, int amount, double speed) {
    _note("sparks", Json::array({json_of(pos), json_of(col), amount, speed}));
    auto* p = add<Particles>("sparks");
    p->position = pos;
    p->one_shot = true;
    p->explosiveness = 1.f;
    p->amount = std::max(1, amount);
    p->lifetime = 0.4f;
    p->direction = {0, 1, 0};
    p->spread = 180.f;
    p->velocity_min = float(2.0 * speed);
    p->velocity_max = float(6.0 * speed);
    p->gravity = {0, -9.f, 0};
    p->scale_min = 0.5f;
    p->scale_max = 1.2f;
    p->mesh = spark_mesh();
    p->material = MaterialCache::get("game_spark " + color_key(col), [col] {
        auto mat = std::make_shared<StandardMaterial>();
        mat->albedo = col;
        mat->unshaded = true;
        return mat;
    });
    p->seed = next_burst_seed();
    p->restart();
    std::weak_ptr<bool> alive = alive_;
    app->after(SPARK_FREE, [p, alive] {
        if (!alive.expired() && *alive.lock()) p->queue_free();
    });
}

void Game::_shards(const Fighter& f, const std::string& zone) {
    const Vec3 pos(float(f.x), float(zone_height(zone)), 0.2f);
    _note("shards", Json::array({f.id, zone, json_of(pos)}));
    auto* p = add<Particles>("shards");
    p->position = pos;
    p->one_shot = true;
    p->explosiveness = 1.f;
    p->amount = 14;
    p->lifetime = 0.9f;
    p->direction = {0, 1, 0};
    p->spread = 120.f;
    p->velocity_min = 2.0f;
    p->velocity_max = 4.5f;
    p->gravity = {0, -12.f, 0};
    p->mesh = shard_mesh();
    const Rgb c = lighten(f.data ? f.data->color : Rgb{}, 0.3);
    p->material = _mat(Color(float(c.r), float(c.g), float(c.b)), 0.4);
    p->seed = next_burst_seed();
    p->restart();
    if (sfx) sfx->play("crack", 1.5);
    std::weak_ptr<bool> alive = alive_;
    app->after(SHARD_FREE, [p, alive] {
        if (!alive.expired() && *alive.lock()) p->queue_free();
    });
}

}  // namespace velmora
