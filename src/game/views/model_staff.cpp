// The staff of an auto-rigged staff fighter: held between both palms when they are close enough, else
// along the hand farther from the chest, and slid along its own axis so that it never cuts the head.
#include <algorithm>
#include <cmath>

#include "game/views/model_view.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"

namespace velmora {

namespace {

constexpr double STAFF_SLIDES[] = {0.0, 0.3, -0.3, 0.55, -0.55, 0.7, -0.7};
constexpr const char* SEAT_BONES[] = {"hand_l",      "hand_r",      "index_01_l", "index_01_r", "middle_01_l",
                                      "middle_01_r", "pinky_01_l", "pinky_01_r", "Head",       "spine_03"};

}  // namespace

void ModelView::_seat_staff() {
    auto arm = bone_armour.find("staff");
    if (arm == bone_armour.end() || arm->second.empty()) return;
    for (const char* b : SEAT_BONES)
        if (!bone.count(b)) return;
    // Palm point and the line across the palm, in each hand's rest frame (left, then right).
    for (size_t h = 0; h < 2; ++h) {
        const std::string s = h == 0 ? "_l" : "_r";
        const Transform inv_hand = skel->bone_global_rest(bone.at("hand" + s)).inverse();
        auto rest_in_hand = [&](const std::string& b) { return inv_hand.xform(skel->bone_global_rest(bone.at(b)).origin); };
        const Vec3 across = rest_in_hand("pinky_01" + s) - rest_in_hand("index_01" + s);
        if (across.length() > 1e-6f) staff_across[h] = across.normalized();
        staff_palm[h] = rest_in_hand("middle_01" + s) * 0.95f;
    }
    staff_mi = arm->second;
    if (auto mesh = prop_mesh("staff")) {
        staff_half = 0.9;
        for (MeshInstance* mi : staff_mi) {
            mi->mesh = mesh;
            mi->material_override = nullptr;
        }
    }
    // Off the hand's follower and onto the skeleton, which the drive places it in.
    for (MeshInstance*& mi : staff_mi) {
        Node* from = mi->parent();
        if (!from || from == skel) continue;
        if (auto owned = from->remove_child(mi)) mi = static_cast<MeshInstance*>(skel->add_child(std::move(owned)));
    }
    bone_armour["staff"] = staff_mi;
    _drive_staff();
}

void ModelView::_drive_staff() {
    if (staff_mi.empty()) return;
    const double inv = 1.0 / model_scale;
    const double half = staff_half * inv;
    auto at = [&](const char* b) { return skel->bone_global_pose(bone.at(b)).origin; };
    std::array<Vec3, 2> P, A;
    for (size_t h = 0; h < 2; ++h) {
        const Transform g = skel->bone_global_pose(bone.at(h == 0 ? "hand_l" : "hand_r"));
        P[h] = g.xform(staff_palm[h]);
        A[h] = g.rotation.rotate(staff_across[h]).normalized();
    }
    const Vec3 hd = at("Head");
    const Vec3 he = bone.count("head_end") ? at("head_end") : hd + Vec3{0, float(0.2 * inv), 0};
    const Vec3 hc = (hd + he) * 0.5f;
    const double hr = 0.62 * double((he - hd).length());

    const double span = (P[1] - P[0]).length();
    Vec3 axis, base;
    double limit;
    if (span > 0.02 * inv && span <= STAFF_TWO_HAND * inv) {
        axis = (P[1] - P[0]) / float(span);
        base = (P[0] + P[1]) * 0.5f;
        limit = std::max(0.0, half - span / 2 - 0.04 * inv);
    } else {
        const Vec3 chest = at("spine_03");
        const size_t far = (P[0] - chest).length() > (P[1] - chest).length() ? 0 : 1;   // the right hand on a tie
        axis = A[far];
        base = P[far];
        limit = std::max(0.0, half - 0.08 * inv);
    }
    // Keep the slide while it clears the head; else take the first that clears, or the closest.
    double s = std::clamp(staff_slide, -limit, limit);
    double best = _staff_clear(base + axis * float(s), axis, half, hc, hr);
    if (best < 0)
        for (double k : STAFF_SLIDES) {
            const double ks = std::clamp(k * inv, -limit, limit);
            const double cl = _staff_clear(base + axis * float(ks), axis, half, hc, hr);
            if (cl > best + 0.001) {
                s = ks;
                best = cl;
            }
            if (cl >= 0) break;
        }
    staff_slide = s;
    const Quat turn = _rot_between({0, 1, 0}, axis);
    const float sc = float(inv);
    for (MeshInstance* mi : staff_mi) mi->set_transform({base + axis * float(s), turn, {sc, sc, sc}});
}

}  // namespace velmora
