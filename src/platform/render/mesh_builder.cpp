// Builds one mesh surface: vertex by vertex, or by appending transformed surfaces of other meshes.
#include "platform/render/mesh_builder.h"

#include <functional>
#include <map>

#include "platform/render/mesh_instance.h"

namespace velmora {

// Clears the has_ flags but leaves the last normal, UV and colour values in place. The material is
// dropped too, so set_material() has to come after this call, as in merge_static_meshes().
void MeshBuilder::begin(PrimitiveType p) {
    prim_ = p;
    a_ = SurfaceArrays();
    material_.reset();
    has_normal_ = has_uv_ = has_uv2_ = has_color_ = false;
    bones_.clear();
    weights_.clear();
}

void MeshBuilder::set_bones(const std::vector<int>& b, const std::vector<float>& w) {
    bones_ = b;
    weights_ = w;
    // Either list going past 4 entries selects 8 slots; the resizes below pad with zeros and cut
    // whatever exceeds the slot count. Five bones with three weights become 8 of each.
    size_t per = b.size() > 4 || w.size() > 4 ? 8 : 4;
    bones_.resize(per, 0);
    weights_.resize(per, 0.f);
    if (int(per) > a_.bones_per_vertex) {
        // Widen what was already added from 4 to 8 per vertex.
        if (a_.bones_per_vertex == 4) {
            // The arrays are flat, so entry k of vertex v moves from v * 4 + k to v * 8 + k:
            // weight 2 of vertex 1 goes from slot 6 to slot 10.
            std::vector<int> nb;
            std::vector<float> nw;
            for (size_t v = 0; v < a_.vertices.size(); ++v) {
                for (int k = 0; k < 8; ++k) {
                    nb.push_back(k < 4 ? a_.bones[v * 4 + k] : 0);
                    nw.push_back(k < 4 ? a_.weights[v * 4 + k] : 0.f);
                }
            }
            a_.bones = std::move(nb);
            a_.weights = std::move(nw);
        }
        // Coming from 0, only the count changes; the next _fill_to() gives vertices already added
        // zero weights. A 4-entry list after an 8-entry one leaves the count at 8, and
        // add_vertex() pads the rest.
        a_.bones_per_vertex = int(per);
    }
}

// Backfills attributes that were first set late. If set_normal() is first called after two
// vertices, the next add_vertex() passes n = 2 and both earlier vertices receive that new normal.
void MeshBuilder::_fill_to(size_t n) {
    // Arrays in use must stay one entry per vertex.
    if (has_normal_ || !a_.normals.empty()) a_.normals.resize(n, normal_);
    if (has_uv_ || !a_.uv.empty()) a_.uv.resize(n, uv_);
    if (has_uv2_ || !a_.uv2.empty()) a_.uv2.resize(n, uv2_);
    if (has_color_ || !a_.colors.empty()) a_.colors.resize(n, has_color_ ? color_ : Color{1, 1, 1, 1});
    if (!a_.tangents.empty()) a_.tangents.resize(n, Vec4{1, 0, 0, 1});
    if (a_.bones_per_vertex) {
        a_.bones.resize(n * a_.bones_per_vertex, 0);
        a_.weights.resize(n * a_.bones_per_vertex, 0.f);
    }
}

void MeshBuilder::add_vertex(Vec3 v) {
    size_t i = a_.vertices.size();
    a_.vertices.push_back(v);
    // Filled to the old count, not the new one, so that the pushes below land at index i. Tangents
    // get no push here and lag behind until a later fill.
    _fill_to(i);
    if (has_normal_ || !a_.normals.empty()) a_.normals.push_back(normal_);
    if (has_uv_ || !a_.uv.empty()) a_.uv.push_back(uv_);
    if (has_uv2_ || !a_.uv2.empty()) a_.uv2.push_back(uv2_);
    if (has_color_ || !a_.colors.empty()) a_.colors.push_back(has_color_ ? color_ : Color{1, 1, 1, 1});
    if (a_.bones_per_vertex) {
        for (int k = 0; k < a_.bones_per_vertex; ++k) {
            a_.bones.push_back(k < int(bones_.size()) ? bones_[k] : 0);
            a_.weights.push_back(k < int(weights_.size()) ? weights_[k] : 0.f);
        }
    }
}

void MeshBuilder::append_from(const Mesh& mesh, int surface, const Mat4& xf) {
    if (surface < 0 || surface >= mesh.surface_count()) return;
    const SurfaceArrays& s = mesh.surface_arrays(surface);
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing.
    Mat4 nm = xf.inverse().transposed();
    // A mirroring transform turns the winding (and the tangent frame's handedness) round: undo both.
    const bool mirrored = dot(cross(xf.column(0), xf.column(1)), xf.column(2)) < 0;
    uint32_t base = uint32_t(a_.vertices.size());
    size_t n = s.vertices.size();
    // Earlier vertices that had no normals get the up vector from the _fill_to() below. This
    // replaces the value given to set_normal(), and line by line the colour is replaced by white
    // in the same way, so set both again before going on with add_vertex().
    if (!s.normals.empty()) has_normal_ = true, normal_ = {0, 1, 0};
    if (!s.uv.empty()) has_uv_ = true;
    if (!s.uv2.empty()) has_uv2_ = true;
    if (!s.colors.empty()) has_color_ = true, color_ = {1, 1, 1, 1};
    _fill_to(base);
    for (size_t i = 0; i < n; ++i) {
        a_.vertices.push_back(xf.point(s.vertices[i]));
        if (has_normal_ || !a_.normals.empty()) a_.normals.push_back(i < s.normals.size() ? nm.dir(s.normals[i]).normalized() : normal_);
        if (has_uv_ || !a_.uv.empty()) a_.uv.push_back(i < s.uv.size() ? s.uv[i] : Vec2{});
        if (has_uv2_ || !a_.uv2.empty()) a_.uv2.push_back(i < s.uv2.size() ? s.uv2[i] : Vec2{});
        if (has_color_ || !a_.colors.empty()) a_.colors.push_back(i < s.colors.size() ? s.colors[i] : Color{1, 1, 1, 1});
    }
    // Tangents follow the transform; surfaces without them get a placeholder until generate_tangents().
    if (!s.tangents.empty() || !a_.tangents.empty()) {
        a_.tangents.resize(base, Vec4{1, 0, 0, 1});
        for (size_t i = 0; i < n; ++i)
            a_.tangents.push_back(i < s.tangents.size() ? Vec4(xf.dir(s.tangents[i].xyz()).normalized(), mirrored ? -s.tangents[i].w : s.tangents[i].w)
                                                        : Vec4{1, 0, 0, 1});
    }
    // The source's bones and weights are not read. If this builder has bone slots, the appended
    // vertices get zeros in them here.
    _fill_to(a_.vertices.size());
    // Vertices added one by one so far were unindexed: index them before mixing.
    if (a_.indices.empty() && base > 0)
        for (uint32_t i = 0; i < base; ++i) a_.indices.push_back(i);
    // Strips are expanded into separate triangles. Winding is settled inside the loop, so the
    // early return skips the mirror swap further down.
    if (mesh.surface_primitive(surface) == PrimitiveType::TriangleStrip) {
        size_t cnt = s.indices.empty() ? n : s.indices.size();
        // Writing k + 2 < cnt avoids unsigned wrap-around when there are fewer than two entries.
        for (size_t k = 0; k + 2 < cnt; ++k) {
            uint32_t i0 = s.indices.empty() ? uint32_t(k) : s.indices[k];
            uint32_t i1 = s.indices.empty() ? uint32_t(k + 1) : s.indices[k + 1];
            uint32_t i2 = s.indices.empty() ? uint32_t(k + 2) : s.indices[k + 2];
            // Odd strip triangles run the other way round, and mirroring reverses that choice.
            // Entries 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3), or (1, 0, 2) and (1, 2, 3) when
            // mirrored.
            if ((k % 2 != 0) != mirrored) std::swap(i0, i1);
            a_.indices.insert(a_.indices.end(), {base + i0, base + i1, base + i2});
        }
        return;
    }
    // Remembered so that the mirror swap touches just the triangles added by this call.
    size_t start = a_.indices.size();
    if (s.indices.empty()) {
        for (uint32_t i = 0; i < n; ++i) a_.indices.push_back(base + i);
    } else {
        for (uint32_t i : s.indices) a_.indices.push_back(base + i);
    }
    if (mirrored && mesh.surface_primitive(surface) == PrimitiveType::Triangles)
        for (size_t k = start; k + 2 < a_.indices.size(); k += 3) std::swap(a_.indices[k + 1], a_.indices[k + 2]);
}

// The namespace qualifier is required: inside the class the member's name hides the free function
// that does the work.
void MeshBuilder::generate_normals(bool flip) { velmora::generate_normals(a_, flip); }
void MeshBuilder::generate_tangents() { velmora::generate_tangents(a_); }

std::shared_ptr<Mesh> MeshBuilder::commit(std::shared_ptr<Mesh> into) {
    if (!into) into = std::make_shared<Mesh>();
    // Evens out arrays that add_vertex() left short, such as tangents. The builder keeps its
    // contents after a commit; begin() is what empties it.
    _fill_to(a_.vertices.size());
    into->add_surface(prim_, a_, material_);
    return into;
}

std::shared_ptr<Mesh> merge_static_meshes(Node* root, const Mat4& into_space) {
    std::map<Material*, std::pair<std::shared_ptr<Material>, MeshBuilder>> by_mat;
    // The map sorts by pointer value, which can differ between runs; this list keeps surfaces in
    // the order their materials were first met. Null is a valid key and gathers the surfaces that
    // have no material.
    std::vector<Material*> order;
    std::function<void(Node*)> visit = [&](Node* n) {
        // Returning before the child loop leaves out the whole subtree of a hidden node. Ancestors
        // of root are not checked.
        if (!n->visible) return;
        if (auto* mi = dynamic_cast<MeshInstance*>(n); mi && mi->mesh && !mi->skeleton()) {
            // Vertices go from mesh space to world space first, then through into_space. To get a
            // result relative to root, pass the inverse of root's global matrix.
            Mat4 xf = into_space * mi->global_matrix();
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                std::shared_ptr<Material> m = mi->active_material(s);
                auto it = by_mat.find(m.get());
                if (it == by_mat.end()) {
                    it = by_mat.emplace(m.get(), std::make_pair(m, MeshBuilder())).first;
                    it->second.second.begin();
                    it->second.second.set_material(m);
                    order.push_back(m.get());
                }
                it->second.second.append_from(*mi->mesh, s, xf);
            }
        }
        for (auto& c : n->children()) visit(c.get());
    };
    visit(root);
    auto out = std::make_shared<Mesh>();
    for (Material* m : order) {
        auto& b = by_mat[m].second;
        if (b.vertex_count() == 0) continue;
        if (b.arrays().uv.size() == size_t(b.vertex_count())) b.generate_tangents();  // for normal maps
        b.commit(out);
    }
    return out;
}

}  // namespace velmora
