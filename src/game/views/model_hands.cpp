// Hand rig axes of auto-rigged models: from each hand's rest pose, the hinge of every finger bone, the
// curl and spread axes of the metacarpals and the fingers' rest spread, so curls close toward the palm
// whatever the rig's bone orientations.
#include <algorithm>
#include <cmath>

#include "game/views/model_view.h"
#include "platform/render/skeleton.h"

namespace velmora {

namespace {

// Derives bend axes from rest positions alone. For each hand with a wrist, index, middle and pinky
// bone, _setup_finger_axes builds a palm normal and crosses it with the direction _bone_dir gives
// for a bone. The results go into finger_ax, meta_ax and finger_spread, turned into the bone's own
// rest frame. The bone map, parent, rest_g and the finger and meta tables are read here, so they
// must be filled first.
Vec3 perp(Vec3 v, Vec3 d) { return v - d * dot(v, d); }

}  // namespace

// Points to the first child that is not on top of this bone. A leaf such as a fingertip continues
// the line from its parent, and a lone root falls back to straight down.
Vec3 ModelView::_bone_dir(int b) const {
    const Vec3 p = skel->bone_global_rest(b).origin;
    for (int c : skel->bone_children(b)) {
        const Vec3 d = skel->bone_global_rest(c).origin - p;
        if (d.length() > 0.0001f) return d.normalized();
    }
    const int pa = parent[size_t(b)];
    if (pa >= 0) return (p - skel->bone_global_rest(pa).origin).normalized();
    return {0, -1, 0};
}

void ModelView::_setup_finger_axes() {
    auto pos = [&](const std::string& n) { return skel->bone_global_rest(bone.at(n)).origin; };
    for (const char* sd : {"_l", "_r"}) {
        const std::string x = sd;
        const bool right = x == "_r";
        if (!bone.count("index_01" + x) || !bone.count("pinky_01" + x) || !bone.count("hand" + x) ||
            !bone.count("middle_01" + x))
            continue;
        const Vec3 f = (pos("middle_01" + x) - pos("hand" + x)).normalized();
        const Vec3 a = (pos("pinky_01" + x) - pos("index_01" + x)).normalized();
        // The hands mirror each other, and a mirrored cross product flips its sign. Swapping the
        // operands puts n on the palm side of both.
        const Vec3 n = (right ? cross(f, a) : cross(a, f)).normalized();
        const Vec3 fallback = right ? -a : a;
        auto to_rest = [&](int b, Vec3 v) { return rest_g[size_t(b)].inverse().rotate(v).normalized(); };
        for (const auto& [b, slot] : finger) {
            const std::string& name = skel->bone_name(b);
            if (name.size() < 2 || name.compare(name.size() - 2, 2, x) != 0) continue;
            const Vec3 d = _bone_dir(b);
            Vec3 hinge;
            if (name.rfind("thumb", 0) == 0) {
                // The thumb closes toward the pinky's base, lifted by 0.6 of the palm normal, so
                // it folds across the palm instead of beside the fingers.
                const Vec3 g = perp((pos("pinky_01" + x) - skel->bone_global_rest(b).origin).normalized() + n * 0.6f, d);
                hinge = cross(d, g.normalized());
            } else {
                const Vec3 m = perp(n, d);
                // A finger pointing along n leaves no sideways part to cross with, so the knuckle
                // line stands in.
                hinge = m.length() < 0.01f ? fallback : cross(d, m.normalized());
            }
            finger_ax[b] = to_rest(b, hinge);
        }
        const bool thumb = bone.count("thumb_01" + x) > 0;
        for (const auto& [b, slot] : meta) {
            const std::string& name = skel->bone_name(b);
            if (name.compare(name.size() - 2, 2, x) != 0) continue;
            const Vec3 md = _bone_dir(b);
            const Vec3 m = perp(n, md);
            const Vec3 curl_axis = m.length() < 0.01f ? fallback : cross(md, m.normalized());
            float sign = 1;
            if (thumb) {
                const Vec3 k = pos("index_01" + x) - skel->bone_global_rest(b).origin;
                // Tries a 0.1 rad turn about n: sign is 1 if it carries the index base toward the
                // thumb, otherwise -1.
                const Vec3 moved = Quat::axis_angle(n, 0.1f).rotate(k) - k;
                sign = dot(moved, (pos("thumb_01" + x) - pos("index_01" + x)).normalized()) > 0 ? 1.f : -1.f;
            }
            meta_ax[b] = {to_rest(b, curl_axis), to_rest(b, n), sign};
        }
        const Vec3 mp = perp(_bone_dir(bone.at("middle_01" + x)), n).normalized();
        for (const char* w : {"index_01", "ring_01", "pinky_01"}) {
            auto it = bone.find(w + x);
            if (it == bone.end()) continue;
            const Vec3 dp = perp(_bone_dir(it->second), n).normalized();
            // Signed angle about n that would turn this finger parallel to the middle one, held to
            // 0.6 rad either way.
            const double ang = std::clamp(double(std::atan2(dot(n, cross(dp, mp)), dot(dp, mp))), -0.6, 0.6);
            finger_spread[it->second] = {to_rest(it->second, n), ang};
        }
    }
}

}  // namespace velmora
