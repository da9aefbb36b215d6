// The arena's damage pools: made once per build and reused in rings, so a fight never makes or frees
// scene objects for damage. The reactions that fill them (decals, debris, bursts, flames, shattering)
// come with the element looks; until then `damage` leaves the arena as it is.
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

// A soft round stroke: opaque in the middle, a third at the rim; keeps the strongest alpha where dots overlap.
void soft_dot(Image& img, double cx, double cy, double radius, Color col) {
    const int x0 = int(cx - radius - 1), y0 = int(cy - radius - 1), span = int(2 * radius) + 3;
    for (int y = std::max(0, y0); y < std::min(img.height(), y0 + span); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x0 + span); ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            const float a = float(0.95 * std::clamp((radius - d) / std::max(radius / 2, 0.5) + 0.35, 0.0, 1.0));
            if (a > img.get_pixel(x, y).a) img.set_pixel(x, y, {col.r, col.g, col.b, a});
        }
}
}  // namespace

std::shared_ptr<Texture> Stage::_make_crack() {
    Image img(256, 256);
    Rng r(5);
    struct Branch { double x, y, angle, len, width; };
    std::vector<Branch> stack;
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
            soft_dot(img, b.x, b.y, std::max(0.6, b.width * (0.4 + 0.6 * left / total)), ink);
            if (stack.size() < 40 && r.randf() < 0.035 && b.width > 1.2)
                stack.push_back({b.x, b.y, b.angle + r.randf_range(-1.1, 1.1), left * 0.65, b.width * 0.6});
        }
    }
    return Texture::from_image(std::move(img));
}

std::shared_ptr<Texture> Stage::_make_blob() {
    Image img(128, 128);
    Noise n(11);
    n.frequency = 0.05;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double d = std::hypot(x - 64.0, y - 64.0) / 60.0 + n.get(double(x), double(y)) * 0.45;
            img.set_pixel(x, y, {1, 1, 1, float(std::clamp((1 - d) * 3, 0.0, 1.0))});
        }
    return Texture::from_image(std::move(img));
}

void Stage::_init_damage() {
    if (!_content) return;
    _dmg_root = _content->add<Node>("Damage");
    if (!_crack_tex) {
        _crack_tex = _make_crack();
        _blob_tex = _make_blob();
    }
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
    for (int i = 0; i < 8; ++i) {
        auto p = _ptc_make("spark_01", 24, 0.7, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 180, 2, 6, {0, -9, 0}, {1, 1, 1, 1}, 0.1,
                           0.25, true, 0.1, 0);
        p->one_shot = true;
        p->explosiveness = 0.95f;
        p->preprocess = 0.f;
        _bursts.push_back(static_cast<Particles*>(_dmg_root->add_child(std::move(p))));
    }
    for (int i = 0; i < 4; ++i) {
        auto p = _ptc_make("flame_04", 10, 0.9, {0, 0, 0}, {0.25f, 0, 0.1f}, {0, 1, 0}, 12, 0.5, 1.2, {0, 1.2f, 0},
                           {1, 0.6f, 0.25f, 0.9f}, 0.5, 0.9, true, 0.3, 90);
        p->preprocess = 0.f;
        _flames.push_back(static_cast<Particles*>(_dmg_root->add_child(std::move(p))));
    }
    _dmg_ready = true;
}

void Stage::damage(const std::string& element, Vec3 pos, double power, const std::string& kind) {
    if (!_dmg_ready) return;
    // The element looks of each reaction are not built yet: the arena stays as it is.
}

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
    for (auto& s : _sway) s.kick = 0.0;
    _gust = _surge = 0.0;
    for (auto& m : _gust_mats) m->set_param("gust", 0.f);
    for (auto& m : _water_mats) m->set_param("surge", 0.f);
}

std::vector<MaterialPtr> Stage::warm_materials() {
    std::vector<MaterialPtr> out;
    if (!_dmg_ready) return out;
    // The decal with its texture set, so that the textured variant is the one compiled.
    auto decal = _dec.front().m->duplicate();
    decal->albedo_texture = _crack_tex;
    out.push_back(decal);
    out.push_back(_chunks.front().m);
    if (auto m = _bursts.front()->draw_material()) out.push_back(m);
    if (auto m = _flames.front()->draw_material()) out.push_back(m);
    return out;
}

}  // namespace velmora
