// Generated eyes for rigs with eye bones: a painted eyeball per eye, following its bone, in place of
// the model's own eye surfaces.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

#include "game/views/model_view.h"
#include "game/views/view_color.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {

constexpr std::pair<const char*, Rgb> IRIS[] = {
    {"kapi", {0.5, 0.3, 0.08}},   {"bao", {0.3, 0.17, 0.07}},  {"mei", {0.3, 0.42, 0.14}},  {"lin", {0.32, 0.45, 0.55}},
    {"she", {0.55, 0.52, 0.12}},  {"zui", {0.36, 0.2, 0.08}},  {"kalari", {0.24, 0.13, 0.06}}, {"long", {0.45, 0.24, 0.07}},
    {"yong", {0.22, 0.14, 0.08}}, {"tai", {0.34, 0.3, 0.22}},  {"ying", {0.42, 0.34, 0.1}},  {"ba", {0.26, 0.15, 0.07}},
    {"wu", {0.28, 0.17, 0.08}}};

Rgb mixc(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

}  // namespace

// Paints the ball unrolled, 2 pi across and pi down, with the gaze at a quarter of the width and
// half the height, pixel (64, 64). _fix_eyes turns the sphere's +X forward to match.
Image ModelView::_eye_tex(Rgb iris) {
    Image img(256, 128);
    uint8_t* px = img.data();
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) {
            // Angles from the gaze in radians: pixel (64, 64) gives 0 and 0, and x = 128 gives du
            // = pi/2.
            const double du = (x / 256.0 - 0.25) * 2 * std::numbers::pi, dv = (y / 128.0 - 0.5) * std::numbers::pi;
            // Columns crowd together toward the poles, so du shrinks by cos(dv); without it the
            // iris would not come out round.
            const double a = std::sqrt((du * std::cos(dv)) * (du * std::cos(dv)) + dv * dv);
            Rgb c = mixc({0.94, 0.91, 0.87}, {0.84, 0.7, 0.66}, 0.65 * smoothstep(0.9, 1.7, a));
            // The iris ends 0.52 rad from the gaze, about 21 pixels, and s runs from 0 to 1 across
            // it.
            const double s = a / 0.52;
            if (s < 1) {
                Rgb ir = mixc(iris, lighten(iris, 0.45), 0.55 * smoothstep(0.4, 0.95, s));
                ir = darken(ir, 0.35 * (1 - smoothstep(0.3, 0.6, s)));
                // Streaks round the iris, bent slightly by 3 * s. The factor 22 must stay a whole
                // number, or a seam shows where atan2 jumps from pi to -pi.
                ir = mixc(ir, darken(ir, 0.3), 0.35 * (0.5 + 0.5 * std::sin(22 * std::atan2(dv, du * std::cos(dv)) + 3 * s)));
                ir = mixc(ir, {0.04, 0.025, 0.02}, smoothstep(0.82, 1.0, s));
                // The pupil has a hard edge and covers s below about 0.38.
                if (a < 0.2) ir = {0.02, 0.015, 0.015};
                c = mixc(c, ir, 1 - smoothstep(0.93, 1.0, s));
            }
            // A painted highlight about 7 pixels left of and above the gaze in the picture; it is
            // part of the texture and so turns with the ball.
            const double g = std::sqrt((du * std::cos(dv) + 0.17) * (du * std::cos(dv) + 0.17) + (dv + 0.17) * (dv + 0.17));
            c = mixc(c, {1, 1, 1}, 0.92 * (1 - smoothstep(0.04, 0.075, g)));
            uint8_t* p = px + (size_t(y) * 256 + size_t(x)) * 4;
            // Adding 0.5 rounds to the nearest step (0.5 becomes 128), and the clamp keeps the
            // cast within a byte.
            p[0] = uint8_t(std::clamp(c.r, 0.0, 1.0) * 255 + 0.5);
            p[1] = uint8_t(std::clamp(c.g, 0.0, 1.0) * 255 + 0.5);
            p[2] = uint8_t(std::clamp(c.b, 0.0, 1.0) * 255 + 0.5);
            p[3] = 255;
        }
    img.touch();
    return img;
}

void ModelView::_fix_eyes() {
    if (!skel || !bone.count("eye_l") || !bone.count("eye_r")) return;
    // Kept for a fighter whose id is not in IRIS.
    Rgb iris{0.3, 0.17, 0.07};
    for (const auto& [id, c] : IRIS)
        if (fid() == id) iris = c;
    // Keyed by colour rather than fighter, so equal irises share one texture for the whole run.
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    char key[64];
    std::snprintf(key, sizeof key, "%.4f %.4f %.4f", iris.r, iris.g, iris.b);
    auto& tex = cache[key];
    if (!tex) tex = Texture::from_image(_eye_tex(iris));
    // The model's +Z seen from skeleton space, where the eye bones' rests are given.
    const Vec3 fwd = skel_x.rotation.inverse().rotate({0, 0, 1});
    const int el = bone.at("eye_l"), er = bone.at("eye_r");
    const Vec3 pl = skel->bone_global_rest(el).origin, pr = skel->bone_global_rest(er).origin;
    std::array<std::vector<Vec3>, 2> pts;   // 0 left, 1 right
    const Transform to_skel = skel_x.inverse();
    // Counts the surfaces of all body meshes in a row to index surf_mats and base_cols; it steps
    // in the loop header so that skipped surfaces still count.
    size_t k = 0;
    for (MeshInstance* mi : body) {
        Transform rel;
        // Gathers the transforms from the mesh up to, but not including, the model node.
        for (Node* n = mi; n && n != model; n = n->parent()) rel = n->transform() * rel;
        for (int s = 0; s < mi->mesh->surface_count(); ++s, ++k) {
            const auto& m = surf_mats[k];
            if (!m->albedo_texture || m->albedo_texture->name.find("eyes") == std::string::npos) continue;
            for (const Vec3& v : mi->mesh->surface_arrays(s).vertices) {
                const Vec3 p = to_skel.xform(rel.xform(v));
                // Each vertex goes to the nearer eye bone, as one surface may hold both eyes.
                pts[(p - pl).length() < (p - pr).length() ? 0 : 1].push_back(p);
            }
            // The model's own eyes draw nothing.
            m->transparency = Transparency::Alpha;
            m->albedo.a = 0;
            base_cols[k].a = 0;
        }
    }
    for (int e = 0; e < 2; ++e) {
        if (pts[size_t(e)].empty()) continue;
        Vec3 c;
        for (const Vec3& p : pts[size_t(e)]) c += p;
        // The ball's centre is the mean of the eye's vertices and its radius their mean distance
        // from it, enlarged by 2 percent below.
        c = c / float(pts[size_t(e)].size());
        float r = 0;
        for (const Vec3& p : pts[size_t(e)]) r += (p - c).length();
        r /= float(pts[size_t(e)].size());
        const int b = e == 0 ? el : er;
        auto* att = skel->add<BoneAttachment>(skel->bone_name(b) + "_ball", skel->bone_name(b));
        auto* ball = att->add<MeshInstance>(Mesh::sphere(1.02f * r, 2.04f * r, 28, 14), "eyeball");
        const Transform br = skel->bone_global_rest(b);
        // Centre and facing are carried from skeleton space into the bone's rest frame, because
        // the ball hangs from the bone and moves with it.
        ball->position = br.inverse().xform(c);
        ball->rotation = (br.rotation.inverse() * _rot_between({1, 0, 0}, fwd)).normalized();
        auto mat = std::make_shared<StandardMaterial>();
        mat->albedo_texture = tex;
        mat->roughness = 0.3f;
        ball->material_override = mat;
        eyeballs.push_back(ball);
    }
}

}  // namespace velmora
