// The flower-fruit falls: a paved ledge strewn with flowers before a green cliff, down which a
// two-stage waterfall plunges into a pool behind the fighters, with spray, mist, vines and peach trees.
#include <cmath>

#include "game/arena/arena_shaders.h"
#include "game/arena/stage.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/shader.h"

namespace velmora {

namespace {
// Puffs a mist bank: the software rasteriser blends every pixel of each 8 m puff, and twelve a bank
// cost the falls 78 ms of processor time a frame (bench_arena, waterfall_OFF_MIST); six keep the veil.
constexpr int MIST_PUFFS = 6;

// A hanging strip of unit width and length, its top edge on the origin, in rings so that the wind
// shader bends it along its length instead of tilting it whole.
std::shared_ptr<Mesh> hanging_strip(int rings) {
    SurfaceArrays a;
    for (int j = 0; j <= rings; ++j) {
        const float v = float(j) / float(rings);
        for (int i = 0; i <= 1; ++i) {
            a.vertices.push_back({float(i) - 0.5f, -v, 0});
            a.normals.push_back({0, 0, 1});
            a.uv.push_back({float(i), v});
        }
    }
    for (int j = 0; j < rings; ++j) {
        const uint32_t k = uint32_t(2 * j);
        a.indices.insert(a.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
    auto m = std::make_shared<Mesh>();
    m->add_surface(PrimitiveType::Triangles, std::move(a));
    return m;
}
}  // namespace

std::shared_ptr<Shader> Stage::_fall_shader() {
    auto& e = _texs["_fall_sh"];
    if (!e.shader) e.shader = ArenaShaders::make_fall();
    return e.shader;
}

void Stage::_fall_sheet(double x, double y0, double y1, double z, double w, double speed, Color tint) {
    if (!_content || y1 <= y0 || w <= 0) return;
    auto quad = _unit_mesh("fall_sheet", [] { return Mesh::quad({1, 1}); });
    auto m = std::make_shared<ShaderMaterial>(_fall_shader());
    m->set_param("speed", float(speed));
    m->set_param("col", tint);
    auto* mi = _content->add<MeshInstance>(quad, "Fall");
    mi->position = {float(x), float(0.5 * (y0 + y1)), float(z)};
    mi->scale = {float(w), float(y1 - y0), 1.f};
    mi->material_override = m;
    mi->cast_shadow = false;
}

void Stage::_peach_tree(Vec3 p, double s) {
    const float f = float(s);
    const MaterialPtr bark = _tm("rock_wall_06", 1.0, {0.45f, 0.31f, 0.22f, 1}, 0.9);
    const MaterialPtr pink = _cm({1.0f, 0.62f, 0.72f, 1}, 0.8);
    const MaterialPtr deep = _cm({0.95f, 0.45f, 0.6f, 1}, 0.8);
    const MaterialPtr peach = _cm({1.0f, 0.55f, 0.35f, 1}, 0.5);
    const MaterialPtr leaf = _cm({0.32f, 0.55f, 0.22f, 1}, 0.8);
    _cyl(p, 0.22 * s, 1.8 * s, bark, 0.12 * s, 7, true);
    _box(p + Vec3{0.5f, 1.7f, 0} * f, Vec3{1.2f, 0.14f, 0.14f} * f, bark, 0, true, 0, 25);
    _box(p + Vec3{-0.5f, 1.6f, 0.1f} * f, Vec3{1.2f, 0.14f, 0.14f} * f, bark, 0, true, 0, -28);
    _sph(p + Vec3{0, 2.6f, 0} * f, Vec3{1.5f, 1.0f, 1.4f} * f, pink, 10, true);
    _sph(p + Vec3{1.1f, 2.2f, 0.3f} * f, Vec3{0.9f, 0.7f, 0.9f} * f, deep, 8, false);
    _sph(p + Vec3{-1.0f, 2.3f, -0.2f} * f, Vec3{1.0f, 0.75f, 0.9f} * f, pink, 8, false);
    _sph(p + Vec3{0.1f, 3.2f, 0.1f} * f, Vec3{0.8f, 0.5f, 0.8f} * f, leaf, 8, false);
    for (int i = 0; i < 9; ++i) {
        const double a = 2.4 * i;
        const Vec3 at{float(1.2 * std::cos(a)), float(1.9 + 0.25 * (i % 3)), float(0.9 * std::sin(a) + 0.3)};
        _sph(p + at * f, Vec3{0.1f, 0.1f, 0.1f} * f, peach, 6, false);
    }
}

void Stage::_st_waterfall() {
    // 1. A green-yellow valley light: the kit tint, the field sky, teal haze, a warm sun.
    _kit_tint = {0.8f, 1.0f, 0.7f, 1};
    _sky("alps_field", 1.0, 160, 0.5);
    if (_env) _env->env.exposure = 0.85f;
    _fog({0.62f, 0.8f, 0.78f, 1}, 0.011, 0.3, 0.05, 2.0);
    _light({-38, -30, 0}, {1.0f, 0.95f, 0.85f, 1}, 1.5, true);

    // 2. Surfaces.
    const MaterialPtr wet = _tm("rock_wall_06", 3.2, {0.42f, 0.48f, 0.44f, 1}, 0.42);
    const MaterialPtr dry = _tm("rock_wall_06", 3.2, {0.78f, 0.76f, 0.7f, 1}, 0.85);
    const MaterialPtr ledge = _tm("mossy_rock", 2.0, {1, 1, 1, 1}, 0.9);
    const MaterialPtr pavers = _tm("stone_pavers", 2.0, {1, 1, 1, 1}, 0.9);

    // 3. The paved stage on its mossy ledge; water all round.
    _box({0, -0.25f, -0.1f}, {18, 0.5f, 7.4f}, pavers, 0, false);
    _box({0, -0.35f, -0.1f}, {21, 0.5f, 9.4f}, ledge, 0, false);

    // 4. The plunge pool, the front pool and the wide water below. Drawn before the other see-through
    // pieces, so the mist and spray show over them whatever their centres' distances.
    const Color deep{0.03f, 0.2f, 0.24f, 1}, shallow{0.16f, 0.5f, 0.48f, 1};
    MeshInstance* pools[3] = {
        _water({0, -0.55f, -10}, {70, 12}, deep, shallow, 0.5, 0.5, 0.0, 0.93, 0.6),
        _water({0, -0.55f, 12}, {90, 14}, deep, shallow, 0.5, 0.5, 0.0, 0.93, 0.0),
        _water({0, -1.2f, 0}, {90, 40}, deep * 0.8f, shallow * 0.8f, 0.3, 0.5, 0.0, 0.95, 0.0)};
    // The wide water lies under the pools and goes first of all, so the pools (their foam) show over it:
    // see-through surfaces write no depth, and by its nearer middle it was blended over the plunge pool.
    for (MeshInstance* w : pools)
        if (w && w->material_override) w->material_override->render_priority = w == pools[2] ? -2 : -1;

    // 5. The cliff.
    _box({0, 8, -21}, {140, 34, 4}, wet);

    // 6. Tall rocks along the cliff's foot, taller and farther back where they frame the gorge.
    _rng.seed_with(77);
    for (int i = 0; i < 48; ++i) {
        const double x = -42 + 1.75 * i + _rng.randf_range(-0.6, 0.6);
        const bool gorge = std::fabs(x) < 3.4;
        const double z = gorge ? _rng.randf_range(-16, -15.2) : _rng.randf_range(-15, -11.5);
        const double h = gorge ? _rng.randf_range(15, 20) : _rng.randf_range(8, 17);
        const double yaw = _rng.randf_range(0, 360);
        const double w = _rng.randf_range(4.5, 7.5), d = _rng.randf_range(4, 6.5);
        const std::string name = std::string("rock_tall") + char('A' + i % 8);
        _glb("nature", name, {float(x), -1.2f, float(z)}, yaw, {float(w), float(h), float(d)},
             std::fabs(x) < 14 ? wet : dry);
    }

    // 7. The lip of the upper fall and the rocks flanking the lower one.
    _box({0, 4.4f, -14.4f}, {6.4f, 0.9f, 2.8f}, wet);
    _box({-3.4f, 2.0f, -13.2f}, {2.2f, 4.6f, 2.6f}, wet, 18);
    _box({3.5f, 1.9f, -13.2f}, {2.2f, 4.4f, 2.6f}, wet, -14);

    // 8. Three layers a stage, narrower and faster toward the camera, and two side trickles.
    const double upper_w[3] = {4.2, 3.7, 3.2}, upper_v[3] = {1.4, 2.2, 3.0};
    const double lower_w[3] = {6.0, 5.3, 4.6}, lower_v[3] = {1.8, 2.7, 3.6};
    for (int k = 0; k < 3; ++k) _fall_sheet(0, 4.8, 14.0, -14.9 + 0.12 * k, upper_w[k], upper_v[k]);
    for (int k = 0; k < 3; ++k) _fall_sheet(0, 0.0, 4.3, -12.9 + 0.12 * k, lower_w[k], lower_v[k]);
    _fall_sheet(-2.6, 0.0, 3.8, -13.3, 0.9, 2.4);
    _fall_sheet(2.8, 0.0, 3.4, -13.3, 0.9, 2.1);

    // 9. Spray at the foot of each fall, and a mist bank over the pool (13 m and more from the camera).
    _rise("smoke_07", 36, {0, 0.8f, -12.4f}, {3.2f, 0.3f, 0.8f}, {1, 1, 1, 0.5f}, 3.6, 0.55, 4.5, false);
    _rise("circle_05", 90, {0, 0.3f, -12.3f}, {3.0f, 0.2f, 0.7f}, {1, 1, 1, 0.75f}, 0.11, 2.4, 1.6, false, -4);
    _rise("smoke_07", 14, {0, 5.0f, -13.4f}, {2.0f, 0.3f, 0.5f}, {1, 1, 1, 0.4f}, 2.6, 0.5, 4.0, false);
    _rise("circle_05", 40, {0, 4.9f, -13.3f}, {2.0f, 0.2f, 0.4f}, {1, 1, 1, 0.7f}, 0.09, 1.8, 1.4, false, -4);
    _mist({0, 1.2f, -9}, {14, 0.8f, 3}, {1, 1, 1, 0.16f}, MIST_PUFFS, 8.0);

    // 10. Vines down the cliff, never across the fall.
    const MaterialPtr vine = _wind_mat(_gen_tex("kelp"), {0.1f, 0.3f, 0.12f, 1}, 0.4);
    const auto strip = _unit_mesh("vine", [] { return hanging_strip(8); });
    for (int i = 0; i < 16; ++i) {
        double x = _rng.randf_range(-13, 13);
        if (std::fabs(x) < 3) x = (x + 0.01 >= 0 ? 1.0 : -1.0) * _rng.randf_range(3.2, 5.0);
        const double len = _rng.randf_range(3, 7);
        const double top = 11 - _rng.randf_range(0, 2);
        const double z = -11.2 + _rng.randf_range(-0.3, 0.3);
        const double yaw = _rng.randf_range(-20, 20);
        _add(strip, _xf({float(x), float(top), float(z)}, yaw) * Mat4::scaling({0.38f, float(len), 1}), vine, false);
    }

    // 11. Side walls of wet rock.
    _boundary(wet, 2.8, 1.0);

    // 12. Each side: rocks against the wall, a vase and a crate to break, stones, peach trees.
    for (int s : {-1, 1}) {
        const float sx = float(s);
        _glb("nature", "rock_tallB", {7.8f * sx, -0.2f, 0.8f}, 30, {2.6f, 2.8f, 2.6f}, dry);
        _glb("nature", "rock_tallD", {7.7f * sx, -0.2f, -0.9f}, 100, {2.6f, 3.0f, 2.6f}, dry);
        _small_prop("ph", "ceramic_vase_01", {5.9f * sx, 0, -1.3f}, 0, 2.6, {0.6f, 0.55f, 0.45f, 1});
        _small_prop("survival", "box", {6.0f * sx, 0, 0.9f}, 40, 3.0, {0.55f, 0.4f, 0.22f, 1});
        const char* stones[3] = {"stone_largeA", "stone_largeB", "stone_largeC"};
        for (int k = 0; k < 3; ++k)
            _glb("nature", stones[k], {sx * float(3.0 + 1.3 * k), -0.35f, float(-5.6 - 0.7 * k)}, 70.0 * k,
                 {1.9f, 1.9f, 1.9f}, ledge);
        _peach_tree({9.8f * sx, -0.1f, -2.2f}, 1.5);
        _peach_tree({12.5f * sx, -0.1f, -5.2f}, 1.7);
        _peach_tree({11.0f * sx, -0.1f, 4.5f}, 1.5);
        _peach_tree({8.8f * sx, -0.1f, -4.4f}, 1.2);
    }

    // 13. Lilies on the pool, trees behind the falls, flowers over the fighting floor, a few trees in front.
    _glb_scatter("nature", {"lily_large", "lily_small"}, 14, {-8, 8}, {-9, -5}, {2.6f, 3.6f}, nullptr, false, false);
    _glb_scatter("nature", {"tree_pineTallA", "tree_pineTallB", "tree_oak_fall", "tree_fat_fall", "tree_pineTallC"}, 22,
                 {-34, 34}, {-24, -14}, {2.8f, 4.2f});
    _glb_scatter("nature",
                 {"flower_redA", "flower_yellowA", "flower_purpleA", "flower_redB", "flower_yellowC", "plant_bush"}, 60,
                 {-9, 9}, {-4.2f, 4.0f}, {0.9f, 1.5f}, nullptr, false, false);
    _glb_scatter("nature", {"tree_pineTallA", "tree_oak_fall", "tree_fat_fall"}, 8, {-30, 30}, {15, 26}, {2.6f, 3.6f});

    // 14. Far mountains, 15. two light shafts, 16. falling petals, 17. a second mist bank.
    _ridge(-70, 110, -4, 34, {0.62f, 0.7f, 0.8f, 1}, 6, 0.03);
    _shaft({-9, 12, -6}, {-4, 0, -1.5f}, 3.0, {1.0f, 0.95f, 0.85f, 0.2f}, 0.5, 0.0);
    _shaft({2, 12, -6}, {7, 0, -1.5f}, 3.5, {1.0f, 0.95f, 0.85f, 0.16f}, 0.5, 2.0);
    _fall("leaf", 40, {0, 6, -1}, {12, 0.5f, 6}, {1.0f, 0.7f, 0.8f, 1}, 0.14, 0.5, 0.3, 12, 160);
    _mist({0, 1.5f, -7}, {16, 0.8f, 3}, {1, 1, 1, 0.18f}, MIST_PUFFS, 8.0);
}

}  // namespace velmora
