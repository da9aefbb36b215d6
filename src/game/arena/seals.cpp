// The three finishing cinematics. Every prop is built once in setup; tick only moves, scales, turns and
// recolours them, and drives the loser's view until it is swallowed, buried or carried off.
#include "game/arena/seals.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/views/fighter_view.h"
#include "platform/io/image.h"
#include "platform/io/noise.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/texture.h"
#include "sim/rng.h"

namespace velmora {

namespace {

constexpr double PI = 3.14159265358979323846;

double c01(double v) { return std::clamp(v, 0.0, 1.0); }
double lerpd(double a, double b, double k) { return a + (b - a) * k; }
double smooth(double e0, double e1, double x) {
    const double k = c01((x - e0) / (e1 - e0));
    return k * k * (3.0 - 2.0 * k);
}
// The engine's easing curve: c > 1 eases in, 0 < c < 1 eases out, c < 0 eases in and out.
double ease(double x, double c) {
    // Clamping first keeps pow away from negative bases. At x = 0.5 a curve of 0.4 gives 1 -
    // 0.5^2.5 = 0.82, while -2.2 gives exactly 0.5, the point where its two halves meet.
    x = c01(x);
    if (c > 0.0) return c < 1.0 ? 1.0 - std::pow(1.0 - x, 1.0 / c) : std::pow(x, c);
    if (c < 0.0) {
        if (x < 0.5) return std::pow(x * 2.0, -c) * 0.5;
        return (1.0 - std::pow(1.0 - (x - 0.5) * 2.0, -c)) * 0.5 + 0.5;
    }
    // A curve of exactly 0 yields 0 whatever x is; a straight line needs c = 1.
    return 0.0;
}
Vec3 v3(double x, double y, double z) { return {float(x), float(y), float(z)}; }
Vec3 uni(double s) { return v3(s, s, s); }
Color rgb(double r, double g, double b, double a = 1.0) { return {float(r), float(g), float(b), float(a)}; }
Color mixc(Color a, Color b, double k) { return a.lerp(b, float(k)); }

// Smooth normals from the triangles that share each vertex.
void smooth_normals(SurfaceArrays& a) {
    a.normals.assign(a.vertices.size(), Vec3{0, 0, 0});
    for (size_t i = 0; i + 2 < a.indices.size(); i += 3) {
        const uint32_t i0 = a.indices[i], i1 = a.indices[i + 1], i2 = a.indices[i + 2];
        // The cross product is left unnormalised, so its length is twice the triangle's area and
        // large faces pull the shared normal harder than slivers do.
        const Vec3 n = cross(a.vertices[i1] - a.vertices[i0], a.vertices[i2] - a.vertices[i0]);
        a.normals[i0] = a.normals[i0] + n;
        a.normals[i1] = a.normals[i1] + n;
        a.normals[i2] = a.normals[i2] + n;
    }
    for (Vec3& n : a.normals) {
        // A vertex with no triangle, or whose faces cancel out, would divide by zero here; it gets
        // an upward normal instead.
        const float l = n.length();
        n = l > 1e-9f ? n * (1.f / l) : Vec3{0, 1, 0};
    }
}

using Profile = std::vector<std::pair<double, double>>;   // (radius, height), bottom first

// Turns the profile around the y axis into prof.size() rows of n + 1 vertices. `col` receives the
// row's fraction from bottom (0) to top (1) and the point after any noise has moved it, so colours
// follow the final shape.
std::shared_ptr<Mesh> lathe(const Profile& prof, int n, const std::function<Color(double, Vec3)>& col,
                            const Noise* noise = nullptr, double amp = 0.0) {
    SurfaceArrays a;
    const int rows = int(prof.size());
    for (int r = 0; r < rows; ++r) {
        const double k = rows > 1 ? double(r) / (rows - 1) : 0.0;
        for (int s = 0; s <= n; ++s) {
            // The last column wraps back to angle 0, so its positions and noise samples equal
            // those of the first column and the seam closes exactly. It remains a separate vertex
            // because its u must be 1, not 0.
            const double ang = 2.0 * PI * (s % n) / n;
            const double rad = prof[r].first;
            Vec3 p = v3(rad * std::cos(ang), prof[r].second, rad * std::sin(ang));
            // Points on the axis stay put: pushing each one along its own angle would tear the
            // closed end open. Elsewhere the push grows with the radius; with amp 0.55 a unit of
            // noise moves a point at radius 1.9 by 0.72 and one at 0.02 by 0.14, plus a quarter of
            // that upwards.
            if (noise && rad > 0.001) {
                const double v = noise->get(1.7 * p.x, 1.7 * p.y, 1.7 * p.z);
                p = p + v3(std::cos(ang), 0.25, std::sin(ang)) * float(v * amp * (rad / 1.8 + 0.25));
            }
            a.vertices.push_back(p);
            a.colors.push_back(col(k, p));
            a.uv.push_back({float(double(s) / n), float(k)});
        }
    }
    const uint32_t w = uint32_t(n + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < n; ++s) {
            // a is the lower row and b the upper. This winding makes smooth_normals point outwards
            // only while the profile runs bottom first; a profile listed from the top would turn
            // the surface inside out.
            const uint32_t a0 = r * w + s, b0 = (r + 1) * w + s, a1 = r * w + s + 1, b1 = (r + 1) * w + s + 1;
            a.indices.insert(a.indices.end(), {a0, b0, a1, a1, b0, b1});
        }
    smooth_normals(a);
    auto m = std::make_shared<Mesh>();
    m->add_surface(PrimitiveType::Triangles, std::move(a));
    return m;
}

// A fan in the x-y plane facing +z; radius(i) gives the outer point i of `n`.
std::shared_ptr<Mesh> fan(int n, const std::function<double(int)>& radius) {
    // Vertex 0 is the centre and n + 1 rim points follow, the last repeating the first so that the
    // index i + 2 stays valid for the final triangle. v runs against y, which puts the top row of
    // a texture at the top of the fan.
    SurfaceArrays a;
    a.vertices.push_back({0, 0, 0});
    a.uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= n; ++i) {
        const double ang = 2.0 * PI * (i % n) / n;
        const double r = radius(i % n);
        a.vertices.push_back(v3(r * std::cos(ang), r * std::sin(ang), 0));
        a.uv.push_back({float(0.5 + 0.5 * std::cos(ang)), float(0.5 - 0.5 * std::sin(ang))});
    }
    for (int i = 0; i < n; ++i) a.indices.insert(a.indices.end(), {0u, uint32_t(i + 1), uint32_t(i + 2)});
    a.normals.assign(a.vertices.size(), Vec3{0, 0, 1});
    auto m = std::make_shared<Mesh>();
    m->add_surface(PrimitiveType::Triangles, std::move(a));
    return m;
}

// Thirteen rows whose radius shrinks faster than the height grows, giving hollow flanks: with R =
// 1.9 and H = 3.6, row 6 has radius 1.9 * 0.42 + 0.02 = 0.82 at height 1.8, where a straight cone
// would have 0.95. The added 0.02 keeps the tip from closing to a point.
Profile peak(double R, double H) {
    Profile p;
    for (int i = 0; i <= 12; ++i) p.push_back({R * std::pow(1.0 - i / 12.0, 1.25) + 0.02, H * i / 12.0});
    return p;
}

// Each of the 13 spans between keys is cut into three steps and the last key is appended, 40
// points in all. The radius is smoothed and the height is linear, so the outline has no kink at a
// key: the first step after (0, 0.05) is radius 0.35 * 0.259 = 0.091 at height 0.067. The top at
// 1.93 is what the mouth and stopper heights in _tick_gourd are fitted to.
Profile gourd_profile() {
    static const Profile keys = {{0.0, 0.05}, {0.35, 0.1},  {0.56, 0.35}, {0.6, 0.6},   {0.5, 0.88},
                                 {0.26, 1.08}, {0.24, 1.14}, {0.36, 1.3},  {0.38, 1.44}, {0.3, 1.6},
                                 {0.14, 1.74}, {0.12, 1.86}, {0.15, 1.9},  {0.11, 1.93}};
    Profile p;
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        for (int j = 0; j < 3; ++j) {
            const double k = j / 3.0;
            p.push_back({lerpd(keys[i].first, keys[i + 1].first, k * k * (3 - 2 * k)),
                         lerpd(keys[i].second, keys[i + 1].second, k)});
        }
    p.push_back(keys.back());
    return p;
}

std::shared_ptr<StandardMaterial> vcol_mat(double rough) {
    auto m = std::make_shared<StandardMaterial>();
    m->vertex_color_use_as_albedo = true;
    m->roughness = float(rough);
    return m;
}

// Blending is additive, so alpha 0 adds nothing and the prop vanishes without being hidden. Props
// that fade independently each need a material of their own from here, because the fade is written
// into the albedo alpha.
std::shared_ptr<StandardMaterial> glow_mat(Color c, double energy = 2.0) {
    auto m = std::make_shared<StandardMaterial>();
    m->unshaded = true;
    m->transparency = Transparency::Alpha;
    m->blend = BlendMode::Add;
    m->cull = CullMode::Disabled;
    m->albedo = c;
    m->emission_enabled = true;
    m->emission = c;
    m->emission_energy = float(energy);
    return m;
}

void set_alpha(const std::shared_ptr<StandardMaterial>& m, double a) {
    if (m) m->albedo.a = float(a);
}

}  // namespace

// Only reports the length: tick does not stop when t passes it. The values match the last fades,
// the halo's ending at 2.6 and the star's at 2.8, so moving those ramps means changing this too.
double Seals::DUR(const std::string& kind) {
    if (kind == "gourd" || kind == "cloud") return 2.8;
    return 2.6;
}

Image Seals::radial_image(Color c) {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of pixels 0 to 63. Alpha falls linearly to about 0.016 of c.a at
            // the middle of an edge and to 0 in the corners, so a quad carrying this picture shows
            // no square outline. The colour itself stays constant.
            const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            img.set_pixel(x, y, {c.r, c.g, c.b, float(c01(1.0 - d) * c.a)});
        }
    return img;
}

Image Seals::talisman_image() {
    const Color paper = rgb(0.98, 0.86, 0.35), red = rgb(0.75, 0.08, 0.05);
    Image img(64, 168, paper);
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 4 || x >= 60 || y < 4 || y >= 164) img.set_pixel(x, y, red);
    // The fixed seed draws the same strokes on every run. The generator is shared by all the
    // choices below, so adding, removing or reordering a draw changes every stroke after it.
    Rng rng(8);
    int y0 = 18;
    while (y0 < 146) {
        const int len = int(rng.range(18, 40));
        const int thick = int(rng.range(3, 5));
        const int cx = 32 + int(rng.range(-4, 4));
        // A horizontal stroke, clamped to columns 6 to 57 so that it stays clear of the 4-pixel
        // red border.
        for (int y = y0; y < y0 + thick; ++y)
            for (int x = cx - len / 2; x < cx + len / 2; ++x) img.set_pixel(std::clamp(x, 6, 57), y, red);
        // Some strokes also get a vertical bar, 4 pixels wide and 16 high, crossing them.
        if (rng.randf() < 0.6)
            for (int y = y0 - 6; y <= y0 + 9; ++y)
                for (int x = cx - 2; x <= cx + 1; ++x) img.set_pixel(x, std::clamp(y, 6, 161), red);
        y0 += int(rng.range(14, 22));
    }
    return img;
}

// The tree owns the nodes and props_ only points at them. The tick methods use most results
// without a null check, so the names stored by the builders and the ones asked for there must stay
// in step.
Node* Seals::prop(const std::string& name) const {
    auto it = props_.find(name);
    return it == props_.end() ? nullptr : it->second;
}

std::shared_ptr<StandardMaterial> Seals::mat(const std::string& name) const {
    auto it = mats_.find(name);
    return it == mats_.end() ? nullptr : it->second;
}

// The pull and the lift blend from this fixed point, not from the view's current position;
// otherwise each tick would start from the previous tick's result and the path would compound.
Vec3 Seals::_start() const {
    if (auto* fv = dynamic_cast<FighterView*>(lv); fv && fv->fin_start) return *fv->fin_start;
    return v3(x0, 0, 0);
}

// Must run before the first tick, which relies on the props built here. The loser's view is held
// as a plain pointer, so it has to stay alive for as long as tick is called; null is allowed and
// leaves only the props moving.
void Seals::setup(const std::string& k, Node* loser_view, double loser_x, int d) {
    kind = k;
    lv = loser_view;
    x0 = loser_x;
    dir = d < 0 ? -1.0 : 1.0;
    t = 0.0;
    // Clearing the reported cues together with t lets the next cinematic report its own, including
    // names such as "seal" and "lift" that two kinds share.
    cues_done.clear();
    if (kind == "mountain") _mountain();
    else if (kind == "gourd") _gourd();
    else _cloud();
}

void Seals::_mountain() {
    Noise noise(72);
    noise.octaves = 4;
    noise.frequency = 0.9;
    auto rock = [](double k, Vec3 p) {
        Color c = mixc(rgb(0.36, 0.34, 0.33), rgb(0.52, 0.49, 0.45), c01(p.y / 3.0));
        // k is the row fraction, so the green foot and the snow cap follow the rows of the
        // profile, while the grey below them follows the actual height.
        if (k < 0.12) c = mixc(c, rgb(0.28, 0.36, 0.2), 0.6);
        if (k > 0.72) c = mixc(c, rgb(0.95, 0.96, 1.0), smooth(0.72, 0.82, k));
        return c;
    };
    auto rmat = vcol_mat(0.95);
    mats_["rock"] = rmat;
    Node* group = add<Node>("mountain");
    // Starts at the height from which _tick_mountain begins its fall; the two values belong
    // together.
    group->position = v3(x0, 11.0, 0);
    auto* main_peak = group->add<MeshInstance>(lathe(peak(1.9, 3.6), 30, rock, &noise, 0.55), "peak");
    main_peak->material_override = rmat;
    for (int s : {-1, 1}) {
        auto* sh = group->add<MeshInstance>(lathe(peak(1.1, 2.1), 22, rock, &noise, 0.4), "shoulder");
        sh->position = v3(1.25 * s, 0, -0.35);
        // Both shoulders come from the same profile and noise and are therefore identical; turning
        // them one radian in opposite directions shows a different side of each.
        sh->rotation = Quat::axis_angle({0, 1, 0}, float(s));
        sh->material_override = rmat;
    }
    props_["group"] = group;

    auto smat = std::make_shared<StandardMaterial>();
    smat->unshaded = true;
    smat->transparency = Transparency::Alpha;
    smat->albedo = rgb(0, 0, 0, 0);
    smat->albedo_texture = Texture::from_image(radial_image(rgb(0, 0, 0, 1)));
    mats_["shadow"] = smat;
    auto* shadow = add<MeshInstance>(Mesh::plane({4.0f, 2.6f}), "shadow");
    // Raised slightly above height 0 so that it does not flicker against a floor lying at that
    // level.
    shadow->position = v3(x0, 0.015, 0);
    shadow->material_override = smat;
    props_["shadow"] = shadow;

    auto tmat = std::make_shared<StandardMaterial>();
    tmat->cull = CullMode::Disabled;
    tmat->transparency = Transparency::AlphaScissor;
    tmat->albedo_texture = Texture::from_image(talisman_image());
    tmat->emission_enabled = true;
    tmat->emission = rgb(1, 1, 1);
    // The picture also serves as the emission map, so the glow keeps the paper and stroke colours.
    // Its energy stays 0 until _tick_mountain raises it.
    tmat->emission_texture = tmat->albedo_texture;
    tmat->emission_energy = 0.f;
    mats_["talisman"] = tmat;
    auto* tal = add<MeshInstance>(Mesh::quad({0.42f, 1.1f}), "talisman");
    tal->position = v3(x0, 9.0, 0.6);
    tal->visible = false;
    tal->material_override = tmat;
    props_["talisman"] = tal;

    auto hmat = glow_mat(rgb(1.0, 0.8, 0.3), 3.0);
    hmat->albedo_texture = Texture::from_image(radial_image(rgb(1, 1, 1, 1)));
    set_alpha(hmat, 0);
    mats_["halo"] = hmat;
    // The fan's texture coordinates place the centre of the radial picture at its middle, so the
    // disc fades out towards its rim.
    auto* halo = add<MeshInstance>(fan(32, [](int) { return 0.9; }), "halo");
    halo->position = v3(x0, 3.0, 0.55);
    halo->material_override = hmat;
    props_["halo"] = halo;
}

void Seals::_gourd() {
    auto gcol = [](double, Vec3 p) {
        Color c = mixc(rgb(0.62, 0.36, 0.1), rgb(0.95, 0.68, 0.26), c01(p.y / 1.5));
        return mixc(c, rgb(1.0, 0.86, 0.5), 0.35 * c01(1.6 * p.x));
    };
    auto bmat = vcol_mat(0.25);
    bmat->specular = 0.8f;
    mats_["body"] = bmat;
    auto cmat = std::make_shared<StandardMaterial>();
    cmat->albedo = rgb(0.75, 0.08, 0.06);
    cmat->roughness = 0.6f;
    mats_["cord"] = cmat;

    Node* pivot = add<Node>("pivot");
    // The pivot sits at the gourd's foot, so growing and tipping happen about the ground point.
    // The inner "gourd" node takes the later squash and wobble without disturbing them.
    pivot->position = v3(x0 + 1.25 * dir, 0, -0.3);
    // Small but not zero: a zero scale would make the transform impossible to invert. _tick_gourd
    // keeps the same floor.
    pivot->scale = uni(0.01);
    Node* group = pivot->add<Node>("gourd");
    auto* body = group->add<MeshInstance>(lathe(gourd_profile(), 32, gcol), "body");
    body->material_override = bmat;
    auto* cord = group->add<MeshInstance>(Mesh::torus(0.24f, 0.3f), "cord");
    cord->position = v3(0, 1.11, 0);
    cord->material_override = cmat;
    auto* tassel = group->add<MeshInstance>(Mesh::cylinder(0.03f, 0.07f, 0.5f), "tassel");
    tassel->position = v3(0.3, 0.85, 0.05);
    tassel->rotation = Quat::axis_angle({0, 0, 1}, 0.25f);
    tassel->material_override = cmat;
    props_["pivot"] = pivot;
    props_["gourd"] = group;

    auto stmat = std::make_shared<StandardMaterial>();
    stmat->albedo = rgb(0.33, 0.2, 0.1);
    mats_["stopper"] = stmat;
    // Not a child of the pivot, so it does not inherit the gourd's scale or tilt; _tick_gourd
    // places it from the pivot's values.
    auto* stopper = add<MeshInstance>(Mesh::cylinder(0.1f, 0.13f, 0.2f), "stopper");
    stopper->visible = false;
    stopper->material_override = stmat;
    props_["stopper"] = stopper;

    for (int i = 0; i < 4; ++i) {
        // One material per ring, since each has its own alpha at any moment.
        auto rm = glow_mat(rgb(0.6, 0.9, 1.0), 2.5);
        set_alpha(rm, 0);
        const std::string key = "ring" + std::to_string(i);
        mats_[key] = rm;
        auto* ring = add<MeshInstance>(Mesh::torus(0.42f, 0.48f), key);
        ring->material_override = rm;
        props_[key] = ring;
    }
}

void Seals::_cloud() {
    struct Puff {
        double x, y, z, r;
    };
    static const Puff puffs[] = {{0, 0, 0, 0.55},        {0.55, 0.05, 0.1, 0.45}, {-0.55, 0, 0.05, 0.45},
                                 {0.25, 0.3, -0.05, 0.42}, {-0.3, 0.28, 0, 0.4},    {1.0, -0.05, 0, 0.32},
                                 {-1.0, -0.08, 0.05, 0.3}, {0, 0.05, 0.4, 0.38},    {0.4, -0.05, -0.35, 0.36},
                                 {-0.45, -0.02, -0.3, 0.36}};
    // All puffs are merged into one surface, so the cloud is a single node with one material. Each
    // sphere keeps its own normals, which preserves the separate bulges.
    SurfaceArrays all;
    for (const Puff& p : puffs) {
        // The height is 1.6 times the radius rather than 2, which flattens the puff: radius 0.55
        // gives 0.88 high.
        auto s = Mesh::sphere(float(p.r), float(1.6 * p.r), 16, 8);
        const SurfaceArrays& a = s->surface_arrays(0);
        const uint32_t base = uint32_t(all.vertices.size());
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const Vec3 v = a.vertices[i] + v3(p.x, p.y, p.z);
            all.vertices.push_back(v);
            all.normals.push_back(i < a.normals.size() ? a.normals[i] : Vec3{0, 1, 0});
            // Colour follows height in the merged cloud, not in the single puff: bluish at -0.3
            // and below, nearly white from 0.5 up.
            all.colors.push_back(mixc(rgb(0.55, 0.6, 0.82), rgb(0.98, 0.96, 0.92), c01((v.y + 0.3) / 0.8)));
        }
        // Surfaces without indices are numbered in vertex order; in both cases `base` shifts the
        // numbers past the puffs already merged.
        if (a.indices.empty())
            for (size_t i = 0; i < a.vertices.size(); ++i) all.indices.push_back(base + uint32_t(i));
        else
            for (uint32_t i : a.indices) all.indices.push_back(base + i);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(PrimitiveType::Triangles, std::move(all));
    auto cmat = vcol_mat(1.0);
    cmat->rim_enabled = true;
    cmat->rim = 0.35f;
    cmat->rim_tint = 0.2f;
    mats_["cloud"] = cmat;
    auto* cloud = add<MeshInstance>(mesh, "cloud");
    cloud->position = v3(x0 - 9 * dir, 0.25, 1.0);
    cloud->scale = v3(1.1, 0.8, 1.0);
    cloud->material_override = cmat;
    props_["cloud"] = cloud;

    auto smat = glow_mat(rgb(1.0, 0.95, 0.7), 4.0);
    set_alpha(smat, 0);
    mats_["star"] = smat;
    auto* star = add<MeshInstance>(fan(8, [](int i) { return i % 2 == 0 ? 1.0 : 0.22; }), "star");
    // Just above and behind the end of the cloud's flight in _tick_cloud, which is x0 + 3 * dir,
    // 6.0, -5, so the flash marks where it disappeared.
    star->position = v3(x0 + 3 * dir, 6.2, -5.5);
    star->material_override = smat;
    props_["star"] = star;
}

// A cue fires on the first tick at or past its time, so a long step can release several at once: a
// first tick of 2.1 s on the gourd returns lift, seal and gulp. They come out in call order, so
// callers list them by time.
void Seals::_cue(std::vector<std::string>& out, const char* name, double at) {
    if (t >= at && !cues_done.count(name)) {
        cues_done.insert(name);
        out.push_back(name);
    }
}

std::vector<std::string> Seals::tick(double real) {
    // A NaN, infinite or negative step adds nothing, so t never runs backwards; the pose and the
    // cues are still evaluated at the current t.
    if (std::isfinite(real) && real > 0.0) t += real;
    std::vector<std::string> out;
    if (kind == "mountain") {
        _tick_mountain();
        _cue(out, "impact", 0.55);
        _cue(out, "seal", 1.5);
    } else if (kind == "gourd") {
        _tick_gourd();
        _cue(out, "lift", 0.7);
        _cue(out, "seal", 1.95);
        _cue(out, "gulp", 2.0);
    } else {
        _tick_cloud();
        _cue(out, "lift", 0.6);
        _cue(out, "twinkle", 2.4);
    }
    return out;
}

void Seals::_tick_mountain() {
    constexpr double land = 0.55;
    Node* group = prop("group");
    if (t < land) {
        // Squaring k gives a steady acceleration: halfway through the time, at 0.275 s, the
        // mountain has dropped only a quarter of the way, to 8.25.
        const double k = t / land;
        group->position.y = float(lerpd(11.0, 0.0, k * k));
    } else {
        const double b = t - land;
        // The sine is 0 at the moment of landing, so this joins the fall without a jump. The
        // absolute value and the minus sign let the jolt only press the mountain into the ground,
        // never lift it off.
        group->position.y = float(-0.18 * std::exp(-9 * b) * std::abs(std::sin(26 * b)));
        if (lv) lv->visible = false;
    }
    const double sk = c01(t / land);
    set_alpha(mat("shadow"), 0.55 * sk);
    Node* shadow = prop("shadow");
    shadow->scale = uni(lerpd(0.4, 1.0, sk));
    shadow->visible = t < 0.6;

    Node* tal = prop("talisman");
    if (t > 0.9) {
        tal->visible = true;
        // The descent takes from 0.9 to 1.5 s and ends with the "seal" cue. It is fast at first:
        // halfway, ease gives 0.82 and the height is already 3.37 of the way from 6.5 to 2.7. The
        // sway shrinks with 1 - k2 and is gone on arrival.
        const double k2 = c01((t - 0.9) / 0.6);
        tal->position.y = float(lerpd(6.5, 2.7, ease(k2, 0.4)));
        tal->rotation = Quat::axis_angle({0, 0, 1}, float(0.25 * std::sin(5 * t) * (1 - k2)));
        mat("talisman")->emission_energy = float(1.6 * smooth(1.4, 1.7, t));
    }
    // Rises from 1.45 to 1.75 s, holds at 0.8 and is gone by 2.6 s, while the disc keeps widening
    // until 2.3 s.
    set_alpha(mat("halo"), 0.8 * smooth(1.45, 1.75, t) * (1 - smooth(2.0, 2.6, t)));
    prop("halo")->scale = uni(0.5 + 1.8 * smooth(1.45, 2.3, t));
}

void Seals::_tick_gourd() {
    Node* pivot = prop("pivot");
    const double pop = c01(t / 0.35);
    // Leans the mouth back towards the loser, against dir, from 0.35 to 0.7 s, holds until 1.65 s
    // and is upright again at 1.95 s, just as the stopper lands.
    const double tip = 0.95 * dir * smooth(0.35, 0.7, t) * (1 - smooth(1.65, 1.95, t));
    // The sine term swells the growth in the middle and is 0 at both ends, so the scale still
    // settles at exactly 1; at pop = 0.5 it is 0.5 * 1.15 = 0.575.
    pivot->scale = uni(std::max(0.01, ease(pop, -2.2) * (1 + 0.15 * std::sin(PI * pop))));
    pivot->rotation = Quat::euler(v3(0, 3.0 * (1 - pop), tip));
    // Read after the pivot's scale and rotation are set, or the loser and the rings would chase
    // the previous tick's mouth. Outside a scene the plain offset is used, which ignores tilt and
    // scale.
    const Vec3 mouth =
        scene() ? pivot->global_matrix().point({0, 1.95f, 0}) : pivot->position + Vec3{0, 1.95f, 0};

    if (lv) {
        // The pull lasts from 0.7 to 1.6 s and is squared to speed up: at 1.15 s the loser is a
        // quarter of the way and at 0.75 scale. He is hidden just before the end, at 0.98.
        const double pull = c01((t - 0.7) / 0.9), pk = pull * pull;
        lv->position = lerp(_start(), mouth - Vec3{0, 0.4f, 0}, float(pk));
        lv->scale = uni(std::max(0.02, 1 - pk));
        lv->rotation = Quat::axis_angle({0, 1, 0}, float(0.25 * pull)) * lv->rotation;
        lv->visible = pull < 0.98;
    }
    const double on = smooth(0.65, 0.8, t) * (1 - smooth(1.55, 1.7, t));
    for (int i = 0; i < 4; ++i) {
        const std::string key = "ring" + std::to_string(i);
        Node* ring = prop(key);
        // The rings run the same path a quarter cycle apart. At t = 1 ring 1 has phase 1.85 mod 1
        // = 0.85, so it is 85% of the way to the mouth, at scale 0.41 and alpha 0.105. Alpha
        // reaches 0 as the ring arrives.
        const double ph = std::fmod(1.6 * t + i / 4.0, 1.0);
        ring->position = lerp(v3(x0, 1.0, 0), mouth, float(ph));
        ring->scale = uni(lerpd(1.6, 0.2, ph));
        ring->rotation = Quat::euler(v3(PI / 2, 0, 4 * t + i));
        set_alpha(mat(key), 0.7 * on * (1 - ph));
    }
    Node* stopper = prop("stopper");
    if (t > 1.7) {
        stopper->visible = true;
        const double dk = c01((t - 1.7) / 0.25);
        // Falls from 1.2 above its seat, accelerating, and lands at 1.95 s. The seat is scaled
        // with the pivot by hand because the stopper is not its child.
        stopper->position = pivot->position + v3(0, 1.98 * pivot->scale.y + 1.2 * (1 - dk * dk), 0);
    }
    if (t > 1.95) {
        // A decaying squash that starts from 0, so nothing jumps: the gourd widens by the amount
        // it flattens. The stopper's height is then corrected to the squashed neck, which has to
        // come after the placement above.
        const double w = t - 1.95, sq = 0.12 * std::exp(-4 * w) * std::sin(22 * w);
        Node* group = prop("gourd");
        group->scale = v3(1 + sq, 1 - sq, 1 + sq);
        group->rotation = Quat::axis_angle({0, 0, 1}, float(0.08 * std::exp(-3 * w) * std::sin(14 * w)));
        stopper->position.y = float(pivot->position.y + 1.98 * (1 - sq));
    }
}

void Seals::_tick_cloud() {
    constexpr double arrive = 0.55;
    Node* cloud = prop("cloud");
    if (t < arrive) {
        // Most of the distance is covered early: half the time brings 86% of the way. At k = 1 the
        // position is x0, 0.25, 0, exactly where the other branch begins.
        const double k = ease(t / arrive, 0.35);
        cloud->position = v3(lerpd(x0 - 9 * dir, x0, k), 0.25 + 0.4 * std::sin(PI * k), lerpd(1.0, 0.0, k));
        cloud->rotation = Quat::axis_angle({0, 0, 1}, float(0.3 * dir * (1 - k)));
    } else {
        // The cloud hovers and rises by 0.25 until 0.85 s, then flies off until 2.45 s. At 1.65 s
        // fly is 0.5 and f2 0.25, which puts it 0.75 along dir, 1.875 high and 1.25 back.
        const double fly = c01((t - 0.85) / 1.6), f2 = fly * fly;
        cloud->position = v3(x0 + 3 * dir * f2, 0.25 + 0.25 * smooth(0.55, 0.85, t) + 5.5 * f2, -5 * f2);
        cloud->rotation = Quat::euler(v3(0, 1.2 * t, -0.25 * dir * fly));
        if (lv) {
            const Vec3 seat = cloud->position + Vec3{0, 0.35f, 0};
            // The loser moves onto the seat between 0.55 and 0.75 s; 0.2 is that interval, so it
            // must change along with `arrive` or the 0.75. Afterwards he rides at the seat, which
            // is why the cloud is moved first.
            lv->position = t <= 0.75 ? lerp(_start(), seat, float((t - arrive) / 0.2)) : seat;
            lv->rotation = Quat::axis_angle({0, 1, 0}, 0.05f) * lv->rotation;
        }
    }
    // Flashes up from 2.35 to 2.5 s as the flight ends, then fades between 2.6 and 2.8 s.
    const double sk = smooth(2.35, 2.5, t) * (1 - smooth(2.6, 2.8, t));
    set_alpha(mat("star"), sk);
    Node* star = prop("star");
    star->scale = uni(0.4 + 1.6 * sk);
    star->rotation = Quat::axis_angle({0, 0, 1}, float(2 * t));
}

}  // namespace velmora
