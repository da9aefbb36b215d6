// The arena's damage: pools made once per build and reused in rings, so a fight never makes or frees
// scene objects for damage, and the reactions that fill them by element (decals, debris, bursts,
// floor fires, shattered props, the gust and surge through wind and water). All presentation, on the
// arena's own (slowed) clock.
#include <cmath>

#include "game/arena/stage.h"
#include "platform/io/image.h"
#include "platform/io/noise.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {
constexpr double PI = 3.14159265358979323846;

// Every effect picture a reaction may ask for, loaded with the pools so no fight reads a file.
const char* const DAMAGE_FX[] = {"spark_01", "flame_04", "dirt_01", "dirt_02", "circle_05", "star_01", "smoke_02",
                                 "smoke_07", "scratch_01", "scorch_01", "scorch_02", "scorch_03"};

// A soft round stroke: opaque in the middle, a third at the rim; keeps the strongest alpha where dots overlap.
void soft_dot(Image& img, double cx, double cy, double radius, Color col) {
    // The loops visit only the square around the dot, cut to the image, so a stroke that runs over
    // an edge draws its visible part and nothing is read or written outside the picture.
    const int x0 = int(cx - radius - 1), y0 = int(cy - radius - 1), span = int(2 * radius) + 3;
    for (int y = std::max(0, y0); y < std::min(img.height(), y0 + span); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x0 + span); ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            // Alpha is at its 0.95 peak out to about two thirds of the radius, then falls to 0.33
            // at the rim. The divisor never drops under 0.5, so thin strokes do not get a steeper
            // edge than that. The alpha in col takes no part.
            const float a = float(0.95 * std::clamp((radius - d) / std::max(radius / 2, 0.5) + 0.35, 0.0, 1.0));
            if (a > img.get_pixel(x, y).a) img.set_pixel(x, y, {col.r, col.g, col.b, a});
        }
}
}  // namespace

// Paints the crack picture as random walks from the centre, taking branches off an explicit stack
// instead of recursing. The fixed seed gives the same picture on each run, as long as the order of
// the random draws is kept.
std::shared_ptr<Texture> Stage::_make_crack() {
    Image img(256, 256);
    Rng r(5);
    struct Branch { double x, y, angle, len, width; };
    std::vector<Branch> stack;
    // Eight main cracks, each walking 112 px in steps of 1.5 px from the centre (128, 128). That
    // leaves a margin of about 15 px to the border even if one runs straight.
    for (int i = 0; i < 8; ++i) stack.push_back({128, 128, r.randf_range(0, 2 * PI), 112, 3.4});
    const Color ink{0.02f, 0.015f, 0.01f, 0.95f};
    while (!stack.empty()) {
        Branch b = stack.back();
        stack.pop_back();
        const double total = b.len;
        double left = b.len;
        while (left > 0) {
            b.angle += r.randf_range(-0.4, 0.4);
            b.x += std::cos(b.angle) * 1.5;
            b.y += std::sin(b.angle) * 1.5;
            left -= 1.5;
            // The stroke tapers from its full width to 40% of it at the tip: a main crack goes
            // from a radius of 3.4 to about 1.4. The floor of 0.6 keeps the finest twigs from
            // vanishing between pixels.
            soft_dot(img, b.x, b.y, std::max(0.6, b.width * (0.4 + 0.6 * left / total)), ink);
            // Three limits keep this loop finite: the stack size, the shorter length of each child
            // and its smaller width. Widths go 3.4, 2.04, 1.22, 0.73, and the last is too thin to
            // split again. A child gets 65% of what its parent has left, so it can't reach further
            // from the centre than a main crack.
            if (stack.size() < 40 && r.randf() < 0.035 && b.width > 1.2)
                stack.push_back({b.x, b.y, b.angle + r.randf_range(-1.1, 1.1), left * 0.65, b.width * 0.6});
        }
    }
    return Texture::from_image(std::move(img));
}

// Paints the puddle shape: white throughout, with the outline held in alpha alone, so the decal's
// albedo gives the colour.
std::shared_ptr<Texture> Stage::_make_blob() {
    Image img(128, 128);
    Noise n(11);
    n.frequency = 0.05;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Noise is added to the distance, which makes the outline wavy. With no noise the blob
            // would be solid out to 40 px (d = 2/3) and gone at 60 px (d = 1).
            const double d = std::hypot(x - 64.0, y - 64.0) / 60.0 + n.get(double(x), double(y)) * 0.45;
            img.set_pixel(x, y, {1, 1, 1, float(std::clamp((1 - d) * 3, 0.0, 1.0))});
        }
    return Texture::from_image(std::move(img));
}

// Builds all pools under one node. It appends to the pools without emptying them, so it must start
// from empty ones. Without _content it does nothing and _dmg_ready stays as it was.
void Stage::_init_damage() {
    if (!_content) return;
    _dmg_root = _content->add<Node>("Damage");
    // The two painted pictures are made only when none is held yet, since walking the cracks and
    // filling the blob pixel by pixel is slow work.
    if (!_crack_tex) {
        _crack_tex = _make_crack();
        _blob_tex = _make_blob();
    }
    // One quad of side 1 serves all decals, so a decal's node scale is its size in metres. The
    // material is made per decal, because _put_decal rewrites it for each element.
    auto square = _unit_mesh("decal", [] { return Mesh::quad({1, 1}); });
    for (int i = 0; i < 32; ++i) {
        auto m = std::make_shared<StandardMaterial>();
        m->transparency = Transparency::Alpha;
        m->cull = CullMode::Disabled;
        m->roughness = 1.f;
        auto* n = _dmg_root->add<MeshInstance>(square, "Decal");
        n->material_override = m;
        n->cast_shadow = false;
        n->visible = false;
        _dec.push_back({n, m});
    }
    // Chunks share a mesh too, but each has its own material, since _spawn_chunks gives every
    // piece a slightly different shade.
    auto chunk = _unit_mesh("chunk", [] { return Mesh::box({0.14f, 0.10f, 0.12f}); });
    for (int i = 0; i < 28; ++i) {
        auto m = std::make_shared<StandardMaterial>();
        m->roughness = 0.9f;
        auto* n = _dmg_root->add<MeshInstance>(chunk, "Chunk");
        n->material_override = m;
        n->visible = false;
        Chunk c;
        c.n = n;
        c.m = m;
        _chunks.push_back(c);
    }
    // Texture, amount, life, speed, colour and the like are only starting values here: _emit
    // overwrites them on each use. What has to be right at this point is what _emit leaves alone,
    // such as one_shot and explosiveness.
    for (int i = 0; i < 8; ++i) {
        auto p = _ptc_make("spark_01", 24, 0.7, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 180, 2, 6, {0, -9, 0}, {1, 1, 1, 1}, 0.1,
                           0.25, true, 0.1, 0);
        p->one_shot = true;
        p->explosiveness = 0.95f;
        p->preprocess = 0.f;
        // The emitter is handed to the scene tree and the pool keeps a plain pointer, which is
        // valid only as long as the node under _dmg_root lives.
        _bursts.push_back(static_cast<Particles*>(_dmg_root->add_child(std::move(p))));
    }
    // Unlike the bursts these are not set to one shot: _flame switches one on and _tick_chunks
    // switches it off when its time in _flame_t has passed.
    for (int i = 0; i < 4; ++i) {
        auto p = _ptc_make("flame_04", 10, 0.9, {0, 0, 0}, {0.25f, 0, 0.1f}, {0, 1, 0}, 12, 0.5, 1.2, {0, 1.2f, 0},
                           {1, 0.6f, 0.25f, 0.9f}, 0.5, 0.9, true, 0.3, 90);
        p->preprocess = 0.f;
        _flames.push_back(static_cast<Particles*>(_dmg_root->add_child(std::move(p))));
    }
    // The result is dropped; the call is made for its loading. A picture newly named in _emit or
    // _put_decal calls belongs in DAMAGE_FX as well.
    for (const char* name : DAMAGE_FX) _soft(name);
    // Set last, once each pool is filled. The ring indices take a remainder by pool size and
    // warm_materials calls front(), and both need pools that are not empty.
    _dmg_ready = true;
}

// Entry point for a blow: kind picks the mix of effects, element their look. An unknown kind does
// nothing, while an unknown element gets the pale dust and smoke of the final else branches.
void Stage::damage(const std::string& element, Vec3 pos, double power, const std::string& kind) {
    if (!_dmg_ready) return;
    power = std::clamp(power, 0.0, 1.0);
    const Vec3 f{pos.x, 0.f, pos.z};
    if (kind == "hit") {
        _hit_fx(element, pos, power);
        // Only a strong blow landing low marks the floor: at power 0.6 and height 0.5 it leaves a
        // decal of 0.8 m.
        if (power > 0.55 && pos.y < 0.8) _put_decal(element, f, 0.5 + 0.5 * power, false);
    } else if (kind == "floor") {
        _put_decal(element, f, 0.9 + 1.3 * power, false);
        _floor_fx(element, f, power);
    } else if (kind == "wall") {
        _put_decal(element, pos, 0.8 + 1.0 * power, true);
        _wall_fx(element, pos);
        // Breaks props on the side that was hit, those with x between 3.0 and 7.8 from the centre.
        // The courtyard's vases and barrels at 5.7 to 6.3 fall inside this.
        _shatter_near(pos.x >= 0 ? 5.4 : -5.4, 2.4);
    } else if (kind == "super") {
        const double b = 1.6 + 1.4 * power;
        // A super leaves two marks, the second at 60% size and shifted up to 1.2 m along the line.
        // At full power they measure 3.0 m and 1.8 m.
        _put_decal(element, f, b, false);
        const float dx = float(_rng.randf_range(-1.2, 1.2));
        _put_decal(element, f + Vec3{dx, 0, 0}, 0.6 * b, false);
        _floor_fx(element, f, 1.0);
        // Both start at full strength and are sent to the materials at once. _tick_chunks then
        // fades them, the gust in about 1.7 s and the surge in 2 s.
        _gust = _surge = 1.0;
        _apply_react();
        _kick_sway(pos.x, 14.0, 1.0);
        if (element == "air") _kick_sway(pos.x, 30.0, 1.4);
        _shatter_near(pos.x, 3.0);
    }
}

// Takes the next slot of the ring, so the 33rd decal replaces the oldest. An existing mark is
// never extended.
void Stage::_put_decal(const std::string& element, Vec3 pos, double size, bool wall) {
    Decal& d = _dec[_dec_i++ % _dec.size()];
    StandardMaterial& m = *d.m;
    // Back to plain values first: the slot may last have been a shiny puddle or a metal scratch,
    // and most branches below set only texture and colour.
    m.metallic = 0.f;
    m.specular = 0.5f;
    m.roughness = 1.f;
    if (element == "earth") {
        m.albedo_texture = _crack_tex;
        m.albedo = {1, 1, 1, 0.9f};
    } else if (element == "fire") {
        const int k = int(_rng.range(1, 3));
        m.albedo_texture = _soft("scorch_0" + std::to_string(k));
        m.albedo = {0.03f, 0.02f, 0.02f, 0.9f};
    } else if (element == "water") {
        m.albedo_texture = _blob_tex;
        m.albedo = {0.12f, 0.28f, 0.4f, 0.62f};
        m.roughness = 0.03f;
        m.specular = 1.0f;
        m.metallic = 0.3f;
    } else if (element == "wood") {
        m.albedo_texture = _soft("scratch_01");
        m.albedo = {0.25f, 0.55f, 0.15f, 0.95f};
    } else if (element == "metal") {
        m.albedo_texture = _soft("scratch_01");
        m.albedo = {0.06f, 0.06f, 0.07f, 0.9f};
        m.metallic = 0.8f;
        m.roughness = 0.35f;
    } else {
        m.albedo_texture = _soft("dirt_02");
        m.albedo = {0.85f, 0.85f, 0.8f, 0.28f};
    }
    d.n->scale = {float(size), float(size), 1.f};
    d.n->visible = true;
    const float s = pos.x >= 0 ? 1.f : -1.f;
    const float spin = float(_rng.randf_range(0, 2 * PI));
    if (wall) {
        // 4 cm in front of the wall's inner face, facing into the arena.
        d.n->position = {s * 6.86f, std::clamp(pos.y, 0.5f, 2.0f), std::clamp(pos.z, -0.8f, 0.8f)};
        // The rightmost turn acts first: the quad spins in its own plane, then swings to face the
        // middle from whichever wall it is on.
        d.n->rotation = Quat::axis_angle({0, 1, 0}, float(-s * PI / 2)) * Quat::axis_angle({0, 0, 1}, spin);
    } else {
        // Sixteen layers a little above the floor, so overlapping decals never fight for depth.
        const float y = float(0.006 + 0.0006 * double(_dec_i % 16));
        // The clamp holds the decal's centre near the fight line; a large decal can still reach
        // beyond these limits. Heights run from 0.006 to 0.015, and two decals share one only when
        // they are a multiple of 16 uses apart.
        d.n->position = {std::clamp(pos.x, -6.6f, 6.6f), y, std::clamp(pos.z, -0.9f, 0.9f)};
        d.n->rotation = Quat::axis_angle({0, 1, 0}, spin) * Quat::axis_angle({1, 0, 0}, float(-PI / 2));
    }
}

// Reuses the next of the eight burst emitters, cutting short whatever it was still showing. Speed
// and size are upper bounds: particles range from 40% of the speed and 60% of the size.
void Stage::_emit(const std::string& tex, Color col, Vec3 at, int amount, double speed, double size, double life,
                  double grav_y, bool additive, double spread, Vec3 dir) {
    // The count before the increment picks the slot and also feeds the seed, so a slot gets a
    // different seed when its turn comes round again.
    const uint64_t k = _burst_i++;
    Particles* p = _bursts[k % _bursts.size()];
    p->emitting = false;
    p->position = at;
    p->amount = std::max(1, amount);
    p->lifetime = float(life);
    p->velocity_min = float(0.4 * speed);
    p->velocity_max = float(speed);
    p->gravity = {0, float(grav_y), 0};
    p->direction = dir;
    p->spread = float(spread);
    p->scale_min = float(0.6 * size);
    p->scale_max = float(size);
    p->color = col;
    // Each use its own stream, so one slot's bursts do not repeat one pattern.
    p->seed = uint32_t(0x9E3779B9u * uint32_t(k + 1)) ^ 0x5bd1e995u;
    // The blend is set on every use because the slot may have served the other kind: Add for
    // glowing sparks, Mix for dust, water and smoke.
    if (auto* m = dynamic_cast<StandardMaterial*>(p->material.get())) {
        m->albedo_texture = _soft(tex);
        m->blend = additive ? BlendMode::Add : BlendMode::Mix;
    }
    // Must come last, so that the burst starts with the values set above.
    p->restart();
}

void Stage::_hit_fx(const std::string& element, Vec3 pos, double power) {
    // From 6 particles at no power to 18 at full. Earth uses half of that, metal four more, and
    // the default smoke a fixed 4.
    const int n = int(6 + 12 * power);
    if (element == "earth") _emit("dirt_01", {0.6f, 0.5f, 0.38f, 0.8f}, pos, n / 2, 2.0, 0.5, 0.7, -3, false);
    else if (element == "fire") _emit("spark_01", {1, 0.55f, 0.15f, 1}, pos, n, 4.0, 0.25, 0.6, 1.5, true);
    else if (element == "water") _emit("circle_05", {0.55f, 0.8f, 1, 0.9f}, pos, n, 4.0, 0.14, 0.7, -9, false);
    else if (element == "wood") _emit("star_01", {0.45f, 0.85f, 0.3f, 1}, pos, n, 3.0, 0.2, 0.9, -2.5, false);
    else if (element == "metal") _emit("spark_01", {1, 0.9f, 0.55f, 1}, pos, n + 4, 6.0, 0.2, 0.45, -12, true);
    else _emit("smoke_07", {1, 1, 1, 0.4f}, pos, 4, 1.5, 0.9, 0.9, 0, false);
}

void Stage::_floor_fx(const std::string& element, Vec3 f, double power) {
    const Vec3 c = f + Vec3{0, 0.1f, 0};
    if (element == "earth") {
        _spawn_chunks({0.45f, 0.4f, 0.34f, 1}, c, 5 + int(7 * power), 2.2 + 2 * power, 1 + power);
        _emit("smoke_07", {0.7f, 0.62f, 0.5f, 0.55f}, c, 6, 2.0, 1.4, 1.1, 0.3, false, 70);
    } else if (element == "fire") {
        // Gets the floor point f rather than the raised c, as _flame adds its own small lift.
        _flame(f, power);
        _emit("spark_01", {1, 0.5f, 0.1f, 1}, c, 14 + int(14 * power), 4.5, 0.2, 1.0, 1.0, true);
        _emit("smoke_02", {0.2f, 0.2f, 0.2f, 0.45f}, c, 4, 1.2, 1.3, 1.4, 1.2, false, 30);
    } else if (element == "water") {
        _emit("circle_05", {0.6f, 0.85f, 1, 0.9f}, c, 18 + int(18 * power), 5.0, 0.16, 0.9, -10, false, 60);
        _emit("smoke_07", {0.85f, 0.95f, 1, 0.4f}, c, 5, 2.0, 1.2, 0.9, 0.3, false, 90);
    } else if (element == "wood") {
        _emit("star_01", {0.4f, 0.8f, 0.25f, 1}, c, 14 + int(14 * power), 3.5, 0.28, 1.4, -2.0, false);
        _spawn_chunks({0.45f, 0.3f, 0.16f, 1}, c, 4, 2.4, 0.8);
    } else if (element == "metal") {
        _emit("spark_01", {1, 0.92f, 0.6f, 1}, c, 20 + int(20 * power), 7.0, 0.22, 0.6, -12, true);
        _spawn_chunks({0.55f, 0.55f, 0.6f, 1}, c, 3, 2.8, 0.6);
    } else {
        _emit("smoke_07", {0.95f, 0.95f, 0.9f, 0.5f}, c, 10, 3.0, 1.6, 1.3, 0.2, false, 90);
        _kick_sway(f.x, 6.0, 0.5 + 0.6 * power);
    }
}

void Stage::_wall_fx(const std::string& element, Vec3 pos) {
    const float s = pos.x >= 0 ? 1.f : -1.f;
    // The same height and depth limits as the wall decal, so the burst comes out of the mark, 16
    // cm nearer the middle so that it starts clear of the wall.
    const Vec3 c{s * 6.7f, std::clamp(pos.y, 0.5f, 2.0f), std::clamp(pos.z, -0.8f, 0.8f)};
    if (element == "earth") {
        _spawn_chunks({0.45f, 0.4f, 0.34f, 1}, c, 5, 2.0, 0.9);
        _emit("smoke_07", {0.7f, 0.62f, 0.5f, 0.55f}, c, 6, 1.6, 1.2, 1.0, 0.2, false);
    } else if (element == "fire") {
        _emit("spark_01", {1, 0.5f, 0.1f, 1}, c, 14, 4.0, 0.2, 0.8, -3, true);
    } else if (element == "water") {
        _emit("circle_05", {0.6f, 0.85f, 1, 0.9f}, c, 18, 3.5, 0.15, 0.9, -9, false);
    } else if (element == "wood") {
        _emit("star_01", {0.4f, 0.8f, 0.25f, 1}, c, 12, 3.0, 0.25, 1.2, -2, false);
        _spawn_chunks({0.5f, 0.33f, 0.18f, 1}, c, 4, 2.2, 0.8);
    } else if (element == "metal") {
        _emit("spark_01", {1, 0.92f, 0.6f, 1}, c, 24, 6.0, 0.2, 0.5, -10, true);
    } else {
        _emit("smoke_07", {1, 1, 1, 0.5f}, c, 8, 2.0, 1.3, 1.1, 0, false);
        _kick_sway(pos.x, 4.0, 0.8);
    }
}

// Lights the next of the four flames, or moves it here if it is still burning. The end time is on
// the _t clock: 1.4 s ahead at no power, 3 s at full.
void Stage::_flame(Vec3 at, double power) {
    const size_t k = size_t(_flame_i++ % _flames.size());
    Particles* p = _flames[k];
    p->position = at + Vec3{0, 0.05f, 0};
    p->scale_min = float(0.4 + 0.5 * power);
    p->scale_max = float(0.7 + 0.8 * power);
    p->emitting = true;
    _flame_t[k] = _t + 1.4 + 1.6 * power;
}

void Stage::_spawn_chunks(Color col, Vec3 at, int count, double speed, double size) {
    for (int i = 0; i < count; ++i) {
        Chunk& c = _chunks[_chunk_i++ % _chunks.size()];
        // Separate named values keep the order of the random draws fixed, here and for the
        // velocity and spin below.
        const float ox = float(_rng.randf_range(-0.2, 0.2)), oy = float(_rng.randf_range(0, 0.2)),
                    oz = float(_rng.randf_range(-0.2, 0.2));
        c.n->position = at + Vec3{ox, oy, oz};
        const float sc = float(size * _rng.randf_range(0.6, 1.5));
        c.n->scale = {sc, sc, sc};
        c.n->rotation = Quat();
        const float k = float(1 - _rng.randf_range(0, 0.3));
        c.m->albedo = {col.r * k, col.g * k, col.b * k, col.a};
        c.m->emission_enabled = false;
        const float vx = float(_rng.randf_range(-1, 1)), vy = float(_rng.randf_range(0.8, 2.0)),
                    vz = float(_rng.randf_range(-0.6, 0.6));
        // The upward part is always positive, so each piece leaves the ground before gravity in
        // _tick_chunks brings it back.
        c.v = Vec3{vx, vy, vz} * float(speed);
        const float sx = float(_rng.randf_range(-9, 9)), sy = float(_rng.randf_range(-9, 9)),
                    sz = float(_rng.randf_range(-9, 9));
        c.spin = {sx, sy, sz};
        c.life = _rng.randf_range(1.6, 2.6);
        c.n->visible = true;
    }
}

// Only the distance along x counts, not depth. Kicks add up but stop at 1.5, so repeated blows
// can't bend things without limit.
void Stage::_kick_sway(double x0, double range, double amount) {
    for (auto& s : _sway) {
        if (!s.n || s.n->is_queued_for_deletion()) continue;
        if (std::fabs(double(s.n->global_position().x) - x0) < range) s.kick = std::min(1.5, s.kick + amount);
    }
}

void Stage::_shatter_near(double x, double range) {
    for (auto& b : _breakables) {
        if (!b.alive || !b.n || b.n->is_queued_for_deletion()) continue;
        if (std::fabs(double(b.pos.x) - x) >= range) continue;
        // The prop is hidden, not freed, so reset_damage can bring it back. Clearing alive keeps
        // later blows from breaking it a second time.
        b.alive = false;
        b.n->visible = false;
        _spawn_chunks(b.col, b.pos + Vec3{0, 0.35f, 0}, 6, 2.6, 1.3);
    }
}

void Stage::_apply_react() {
    for (auto& m : _gust_mats) m->set_param("gust", float(_gust));
    for (auto& m : _water_mats) m->set_param("surge", float(_surge));
}

// Moves the chunks, puts out flames whose time is up and fades gust and surge.
void Stage::_tick_chunks(double dt) {
    if (!_dmg_ready) return;
    constexpr float REST_Y = 0.04f;
    for (auto& c : _chunks) {
        // No life left marks a free slot. Pieces that are still alive shrink over their last 0.4 s
        // before being hidden.
        if (c.life <= 0) continue;
        c.life -= dt;
        if (c.life <= 0) {
            c.life = 0;
            c.n->visible = false;
            continue;
        }
        const float fdt = float(dt);
        // A resting piece sits at REST_Y with no upward speed and is skipped. The second test lets
        // one that has just bounced, and so lies exactly at REST_Y, rise again.
        if (c.n->position.y > REST_Y || c.v.y > 0) {
            c.v.y -= 11.f * fdt;
            c.n->position += c.v * fdt;
            c.n->rotation = (c.n->rotation * Quat::euler(c.spin * fdt)).normalized();
            if (c.n->position.y < REST_Y && c.v.y < 0) {
                c.n->position.y = REST_Y;
                // A bounce keeps a quarter of the fall speed. Landing at 4 m/s gives a hop of 1
                // m/s; landing below 2 m/s gives less than 0.5, and the piece stops for good.
                c.v = {0.3f * c.v.x, -0.25f * c.v.y, 0.3f * c.v.z};
                if (std::fabs(c.v.y) < 0.5f) c.v = {0, 0, 0};
            }
        }
        // (Never below nothing, however long a stalled frame.)
        if (c.life < 0.4) c.n->scale = c.n->scale * float(std::max(0.0, 1 - 3 * dt));
    }
    for (size_t k = 0; k < _flames.size(); ++k)
        if (_flames[k]->emitting && _flame_t[k] < _t) _flames[k]->emitting = false;
    // The step that brings both to zero still sends the zeros, and after that the materials are
    // left alone.
    if (_gust > 0.0 || _surge > 0.0) {
        _gust = std::max(0.0, _gust - 0.6 * dt);
        _surge = std::max(0.0, _surge - 0.5 * dt);
        _apply_react();
    }
}

// Returns the arena to its unhurt state without freeing or rebuilding anything. Ring positions and
// old material values may stay, because each slot is set up afresh when next used.
void Stage::reset_damage() {
    if (!_dmg_ready) return;
    for (auto& d : _dec) d.n->visible = false;
    for (auto& c : _chunks) {
        c.life = 0.0;
        c.n->visible = false;
    }
    for (Particles* p : _bursts) p->emitting = false;
    for (Particles* p : _flames) p->emitting = false;
    for (auto& b : _breakables) {
        if (!b.n || b.n->is_queued_for_deletion()) continue;
        b.n->visible = true;
        b.alive = true;
    }
    // Kicks, gust and surge are cleared here at once, so no sway from before the reset carries on.
    for (auto& s : _sway) s.kick = 0.0;
    _gust = _surge = 0.0;
    for (auto& m : _gust_mats) m->set_param("gust", 0.f);
    for (auto& m : _water_mats) m->set_param("surge", 0.f);
}

// Gives one sample material per pool, enough to stand for the rest; the list is empty until the
// pools exist.
std::vector<MaterialPtr> Stage::warm_materials() {
    std::vector<MaterialPtr> out;
    if (!_dmg_ready) return out;
    // The decal with its texture set, so that the textured variant is the one compiled.
    auto decal = _dec.front().m->duplicate();
    // Set on a duplicate, so the pooled decal itself is unchanged.
    decal->albedo_texture = _crack_tex;
    out.push_back(decal);
    out.push_back(_chunks.front().m);
    if (auto m = _bursts.front()->draw_material()) out.push_back(m);
    if (auto m = _flames.front()->draw_material()) out.push_back(m);
    return out;
}

}  // namespace velmora
