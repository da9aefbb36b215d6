// The topknot: a hair bun modelled floating above the scalp is pulled down onto it once, at build.
#include <algorithm>
#include <numeric>
#include <set>

#include "game/views/model_view.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"

namespace velmora {

namespace {

// Finds the representative of a vertex's island by following parents until one is its own parent.
// On the way it links each visited entry to its grandparent, which keeps later searches short. It
// needs the table filled with self links first, or the loop may not end.
int find_root(std::vector<int>& up, int i) {
    while (up[size_t(i)] != i) i = up[size_t(i)] = up[size_t(up[size_t(i)])];
    return i;
}

}  // namespace

// Works in two passes: the first measures the bun and the top of the head over all skinned meshes,
// the second moves vertices, because the head may belong to another surface than the bun. It needs
// skel_x and the renamed skin binds, so build calls it after both. Returns the largest shift made,
// or 0 when nothing moved.
double ModelView::_seat_topknot() {
    std::set<int> bun;
    for (const Chain& ch : px)
        if (ch.kind == "bun") bun.insert(ch.bones.begin(), ch.bones.end());
    if (bun.empty() || !bone.count("Head")) return 0;
    const int head = bone.at("Head");
    const Transform to_skel = skel_x.inverse();
    struct Found {
        MeshInstance* mi;
        int surface;
        std::vector<Vec3> pos;      // skeleton frame
        std::vector<int> island;    // per vertex: its island's root
        std::set<int> bun_islands;
        float y_min = 1e9f;
    };
    std::vector<Found> found;
    float head_max = -1e9f;
    bool any_bun = false;
    for (MeshInstance* mi : body) {
        if (!mi->skin) continue;
        Transform rel;
        // Gathers the transforms from the mesh up to the model but not the model's own, so the
        // scale set in build stays out of the measurements.
        for (Node* n = mi; n && n != model; n = n->parent()) rel = n->transform() * rel;
        for (int s = 0; s < mi->mesh->surface_count(); ++s) {
            const SurfaceArrays& a = mi->mesh->surface_arrays(s);
            const int per = a.bones_per_vertex;
            if (a.vertices.empty() || per <= 0 || a.indices.empty() || a.bones.size() < a.vertices.size() * size_t(per)) continue;
            Found fd{mi, s, {}, {}, {}, 1e9f};
            const size_t nv = a.vertices.size();
            std::vector<int> dom(nv, -1);
            std::vector<bool> on_bun(nv, false);
            // A bind with a name is looked up by that name and its index is ignored; -1 stands for
            // no known bone.
            auto bone_of = [&](int j) {
                if (j < 0 || size_t(j) >= mi->skin->binds.size()) return -1;
                const auto& b = mi->skin->binds[size_t(j)];
                if (!b.name.empty()) {
                    auto it = bone.find(b.name);
                    return it == bone.end() ? -1 : it->second;
                }
                return b.bone;
            };
            for (size_t v = 0; v < nv; ++v) {
                fd.pos.push_back(to_skel.xform(rel.xform(a.vertices[v])));
                float best = -1;
                for (int k = 0; k < per; ++k) {
                    const float w = a.weights[v * size_t(per) + size_t(k)];
                    const int b = bone_of(a.bones[v * size_t(per) + size_t(k)]);
                    if (w > best) best = w, dom[v] = b;
                    // Any weight on a bun bone marks the vertex, and through its island the whole
                    // connected piece, so the bun moves rigidly and does not tear.
                    if (w > 0 && bun.count(b)) on_bun[v] = true;
                }
            }
            std::vector<int> up(nv);
            std::iota(up.begin(), up.end(), 0);
            // Joins the corners of each triangle. Vertices that share a place but not an index
            // stay in separate islands.
            for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
                const int i0 = int(a.indices[t]), i1 = int(a.indices[t + 1]), i2 = int(a.indices[t + 2]);
                up[size_t(find_root(up, i1))] = find_root(up, i0);
                up[size_t(find_root(up, i2))] = find_root(up, i0);
            }
            fd.island.resize(nv);
            for (size_t v = 0; v < nv; ++v) fd.island[v] = find_root(up, int(v));
            for (size_t v = 0; v < nv; ++v)
                if (on_bun[v]) fd.bun_islands.insert(fd.island[v]);
            for (size_t v = 0; v < nv; ++v) {
                // Bun islands are left out of the head's top even where the head bone dominates
                // them; otherwise the bun would be measured against itself.
                if (fd.bun_islands.count(fd.island[v])) fd.y_min = std::min(fd.y_min, fd.pos[v].y);
                else if (dom[v] == head) head_max = std::max(head_max, fd.pos[v].y);
            }
            any_bun = any_bun || !fd.bun_islands.empty();
            found.push_back(std::move(fd));
        }
    }
    // head_max still at its start value means no vertex is led by the head bone, so there is
    // nothing to seat the bun on.
    if (!any_bun || head_max < -1e8f) return 0;
    double moved = 0;
    std::map<MeshInstance*, std::shared_ptr<Mesh>> copies;
    for (Found& fd : found) {
        if (fd.bun_islands.empty()) continue;
        // The bun's lowest point goes 0.022 below the head's top: a bun from 1.70 over a head up
        // to 1.62 drops by 0.102. A bun already within 0.003 of that, or lower, is left alone.
        const float shift = fd.y_min - (head_max - 0.022f);
        if (shift <= 0.003f) continue;
        // One copy per mesh instance, shared by its surfaces, so a second surface adds to the
        // first one's change instead of replacing it.
        auto& copy = copies[fd.mi];
        if (!copy) copy = std::make_shared<Mesh>(*fd.mi->mesh);
        SurfaceArrays a = copy->surface_arrays(fd.surface);
        // Down by the shift in the skeleton's frame, carried back into the mesh's own.
        Transform rel;
        for (Node* n = fd.mi; n && n != model; n = n->parent()) rel = n->transform() * rel;
        // Skeleton frame to model frame by skel_x, then into the mesh by the inverse of rel.
        const Transform back = rel.inverse() * skel_x;
        for (size_t v = 0; v < a.vertices.size(); ++v)
            if (fd.bun_islands.count(fd.island[v])) a.vertices[v] = back.xform(fd.pos[v] - Vec3{0, shift, 0});
        copy->surface_set_arrays(fd.surface, std::move(a), copy->surface_blend_shape_arrays(fd.surface));
        moved = std::max(moved, double(shift));
    }
    for (auto& [mi, copy] : copies) mi->mesh = copy;
    return moved;
}

}  // namespace velmora
