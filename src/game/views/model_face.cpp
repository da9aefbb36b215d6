// Painted faces of auto-rigged models: an expression picture (a shout, pain, a droop, a smirk, a
// blink) drawn over the head's surfaces from the front, cross-fading as the fighter's state changes.
#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/shader.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"
#include "sim/fighter.h"

namespace velmora {

namespace {

// Each name is both the ending of the picture's file name and its key in face_tex.
constexpr const char* FACE_EXPR[] = {"kiai", "hurt", "droop", "smirk", "blink"};

// Face-mapped copies of the head's meshes, by face key and mesh name, with the surfaces that carry the
// face: every view of one face shares them for the whole run.
struct FaceMesh {
    std::shared_ptr<Mesh> mesh;   // none: nothing of this mesh is painted
    std::vector<int> surfaces;
};
std::map<std::string, FaceMesh>& face_meshes() {
    static std::map<std::string, FaceMesh> meshes;
    return meshes;
}

// By face key, in the order face_box() gives: centre x, centre y, side of the square, front z, and
// the z behind which nothing is painted.
std::map<std::string, std::array<double, 5>>& face_boxes() {
    static std::map<std::string, std::array<double, 5>> boxes;
    return boxes;
}

// Stands for no expression: its zero alpha makes the shader discard the pixel.
std::shared_ptr<Texture> blank() {
    static std::shared_ptr<Texture> t = [] {
        auto tex = Texture::from_image(Image(4, 4, Color(0, 0, 0, 0)));
        tex->repeat = false;
        return tex;
    }();
    return t;
}

// One shader serves every face material. Colours are weighted by their alpha and divided by the
// mixed alpha, so fading from the blank picture does not darken: halfway to an opaque picture
// gives alpha 0.5 with that picture's full colour.
std::shared_ptr<Shader> face_pass() {
    static std::shared_ptr<Shader> s = [] {
        auto sh = std::make_shared<Shader>();
        sh->uniforms = R"(
uniform sampler2D face_a;
uniform sampler2D face_b;
uniform float fade;
uniform vec4 tint;
uniform vec4 glow;
uniform float rough;
)";
        // The picture is projected onto the face from the front; coordinates off it draw nothing.
        sh->fragment = R"(
    vec2 fuv = UV2;
    if (fuv.x < 0.0 || fuv.y < 0.0 || fuv.x > 1.0 || fuv.y > 1.0) discard;
    vec4 a = texture(face_a, fuv);
    vec4 b = texture(face_b, fuv);
    float al = a.a + (b.a - a.a) * fade;
    if (al < 0.004) discard;
    vec3 c = (to_linear(a.rgb) * a.a * (1.0 - fade) + to_linear(b.rgb) * b.a * fade) / al;
    ALBEDO = c * tint.rgb;
    ALPHA = al;
    ROUGHNESS = rough;
    EMISSION = glow.rgb;
)";
        // The paint lies on the surface already drawn, so it blends over it and writes no depth.
        sh->transparent = true;
        sh->depth_draw = DepthDraw::Never;
        return sh;
    }();
    return s;
}

}  // namespace

// Views already built keep their meshes through their own shared pointers. Emptying the boxes also
// makes the next _setup_face_paint read the box file again.
void ModelView::reset_caches() {
    prop_cache_().clear();
    face_boxes().clear();
    face_meshes().clear();
}

// "zhan2" shares the face of "zhan" only without a look: with the look "a" the key is "zhan2_a".
std::string ModelView::face_key(std::string_view id, std::string_view look) {
    const std::string base = id == "zhan2" ? "zhan" : std::string(id);
    return look.empty() ? base : std::string(id) + "_" + std::string(look);
}

// Points behind the box's z limit, or facing clearly backward, get a coordinate off the picture,
// which the shader discards. v grows downward: with centre (0, 1.6) and side 0.2, the point (0.05,
// 1.65) lands at (0.75, 0.25).
Vec2 ModelView::face_uv(Vec3 p, Vec3 n, const std::array<double, 5>& box) {
    if (p.z < box[4] || n.z < -0.25f) return {-0.5f, -0.5f};
    return {float((p.x - box[0]) / box[2] + 0.5), float((box[1] - p.y) / box[2] + 0.5)};
}

// Needs `body` and `surf_mats` already filled. Any early return leaves fx_face_mat unset, and
// _face_paint_tick then does nothing.
void ModelView::_setup_face_paint() {
    if (!tripo_) return;
    const std::string key = face_key(fid(), skin);
    auto pic = [&](const char* expr) { return "assets/faces/" + key + "_" + expr + ".png"; };
    // The kiai picture decides whether this face is painted at all; the other pictures may be
    // absent.
    if (!Files::asset_exists(pic("kiai"))) return;
    auto& boxes = face_boxes();
    if (boxes.empty()) {
        std::string text;
        if (Files::read(Files::asset_path("assets/faces/face_box.json"), text)) {
            // Parsing without exceptions: broken text gives a value that is no object, and the
            // boxes stay empty.
            const auto j = nlohmann::json::parse(text, nullptr, false);
            if (j.is_object())
                for (const auto& [k, v] : j.items()) {
                    if (!v.is_array() || v.size() != 5) continue;
                    std::array<double, 5> b{};
                    bool ok = true;
                    for (size_t i = 0; i < 5; ++i) {
                        // Once an entry is not a number, ok stays false and no later one is read.
                        ok = ok && v[i].is_number();
                        if (ok) b[i] = v[i].get<double>();
                    }
                    // face_uv divides by the side, so it must be above zero.
                    if (ok && b[2] > 0) boxes[k] = b;
                }
        }
    }
    const auto bx = boxes.find(key);
    if (bx == boxes.end()) return;
    const std::array<double, 5> box = bx->second;
    face_tex[""] = blank();
    for (const char* e : FACE_EXPR) {
        auto t = Files::asset_exists(pic(e)) ? Texture::load(Files::asset_path(pic(e))) : nullptr;
        if (t) t->repeat = false;
        // A picture that is absent or did not load shows the bare face for that expression.
        face_tex[e] = t ? t : blank();
    }
    auto mat = std::make_shared<ShaderMaterial>(face_pass());
    mat->set_param("face_a", blank());
    mat->set_param("face_b", blank());
    // Full fade shows face_b alone, the state that _face_paint_tick starts from and returns to.
    mat->set_param("fade", 1.0f);
    mat->set_param("rough", 0.85f);
    // Each surface's first material slot, in the order the meshes were collected.
    std::map<const MeshInstance*, size_t> first_mat;
    // Meshes with 2 and 3 surfaces start at slots 0 and 2; this must follow the order in which
    // surf_mats was filled.
    for (size_t k = 0; MeshInstance* mi : body) {
        first_mat[mi] = k;
        k += size_t(mi->mesh->surface_count());
    }
    // The face-mapped copies: from the cache when every mesh of this face is in it, else made from the
    // head's vertices once the walk is over and kept.
    auto& cache = face_meshes();
    // The mesh's place in the body as well as its name: two meshes of one model may share a name.
    std::map<const MeshInstance*, std::string> cache_keys;
    for (size_t i = 0; const MeshInstance* mi : body) cache_keys[mi] = key + "/" + std::to_string(i++) + "/" + mi->name;
    const auto cache_key = [&](const MeshInstance* mi) { return cache_keys.at(mi); };
    // One mesh without a usable entry has the whole face made again.
    bool cached = !body.empty();
    for (const MeshInstance* mi : body) {
        const auto it = cache.find(cache_key(mi));
        // An entry without a mesh is a hit too, as it records that nothing there is painted. A
        // copy whose surface count differs is not used.
        cached = cached && it != cache.end() &&
                 (!it->second.mesh || it->second.mesh->surface_count() == mi->mesh->surface_count());
    }
    if (!cached) {
        // Filled during the walk and applied after it, since the callback is handed references
        // into the meshes' own arrays.
        std::map<MeshInstance*, std::vector<std::pair<int, std::vector<Vec2>>>> painted;
        _head_verts([&](MeshInstance* mi, int s, const SurfaceArrays& a, const std::vector<Vec3>& pos,
                        const std::vector<Vec3>& nrm, const std::vector<bool>& is_head) {
            // Vertices that are not the head's keep this coordinate off the picture.
            std::vector<Vec2> uv2(a.vertices.size(), Vec2{-0.5f, -0.5f});
            bool any = false;
            for (size_t v = 0; v < a.vertices.size(); ++v) {
                if (!is_head[v]) continue;
                uv2[v] = face_uv(pos[v], nrm[v], box);
                // A surface counts as painted once one head vertex lies inside the picture by more
                // than 2 percent of its side.
                any = any || (uv2[v].x > 0.02f && uv2[v].x < 0.98f && uv2[v].y > 0.02f && uv2[v].y < 0.98f);
            }
            if (any) painted[mi].emplace_back(s, std::move(uv2));
        });
        // Meshes without paint get an entry as well, otherwise the next view of this face would
        // never find the set complete.
        for (MeshInstance* mi : body) {
            FaceMesh fm;
            if (auto it = painted.find(mi); it != painted.end()) {
                // The second UV set goes into a copy, so other holders of the original mesh are
                // not changed.
                fm.mesh = std::make_shared<Mesh>(*mi->mesh);
                for (auto& [s, uv2] : it->second) {
                    SurfaceArrays na = fm.mesh->surface_arrays(s);
                    na.uv2 = std::move(uv2);
                    // The blend shapes are handed back along with the new arrays so that the
                    // surface keeps them.
                    fm.mesh->surface_set_arrays(s, std::move(na), fm.mesh->surface_blend_shape_arrays(s));
                    fm.surfaces.push_back(s);
                }
            }
            cache[cache_key(mi)] = std::move(fm);
        }
    }
    bool painted_any = false;
    for (MeshInstance* mi : body) {
        const FaceMesh& fm = cache.at(cache_key(mi));
        if (!fm.mesh) continue;
        for (int s : fm.surfaces) {
            const size_t k = first_mat[mi] + size_t(s);
            // Every painted surface shares this one material, so one set of parameters per frame
            // drives the whole face.
            surf_mats[k]->next_pass = mat;
            // The first painted surface supplies the roughness here and the tint and glow on each
            // tick.
            if (!face_base) {
                face_base = surf_mats[k];
                mat->set_param("rough", face_base->roughness);
            }
            painted_any = true;
        }
        mi->mesh = fm.mesh;
    }
    // Set only when a surface was painted, which also means face_base is set; _face_paint_tick
    // relies on that.
    if (painted_any) fx_face_mat = mat;
}

// Calls fn once for each skinned surface with positions and normals in the model's space, and
// marks the vertices that belong to the head.
void ModelView::_head_verts(const HeadVertsFn& fn) const {
    if (!skel || !bone.count("Head")) return;
    const int head = bone.at("Head");
    for (MeshInstance* mi : body) {
        Transform rel;
        for (Node* n = mi; n && n != model; n = n->parent()) rel = n->transform() * rel;
        for (int s = 0; s < mi->mesh->surface_count(); ++s) {
            const SurfaceArrays& a = mi->mesh->surface_arrays(s);
            const int per = a.bones_per_vertex;
            // The loops below index vertices times per entries, so a surface with shorter bone or
            // weight arrays is left out.
            if (!mi->skin || per <= 0 || a.vertices.empty() || a.bones.size() < a.vertices.size() * size_t(per) ||
                a.weights.size() < a.vertices.size() * size_t(per))
                continue;
            const size_t nv = a.vertices.size();
            std::vector<Vec3> pos(nv), nrm(nv);
            std::vector<bool> is_head(nv, false);
            for (size_t v = 0; v < nv; ++v) {
                // The bone of the largest weight, the first on ties.
                float best = -1;
                int dom = -1;
                for (int q = 0; q < per; ++q) {
                    const float w = a.weights[v * size_t(per) + size_t(q)];
                    if (w <= best) continue;
                    best = w;
                    // Cleared for each heavier weight: with 0.6 on a bind that matches no bone and
                    // 0.4 on the head, the vertex belongs to no bone rather than to the head.
                    dom = -1;
                    const int j = a.bones[v * size_t(per) + size_t(q)];
                    if (j >= 0 && size_t(j) < mi->skin->binds.size()) {
                        const auto& bd = mi->skin->binds[size_t(j)];
                        // A bind names its bone by index or, failing that, by name.
                        if (bd.bone >= 0) dom = bd.bone;
                        else if (auto it = bone.find(bd.name); !bd.name.empty() && it != bone.end()) dom = it->second;
                    }
                }
                pos[v] = rel.xform(a.vertices[v]);
                // A vertex without a normal is taken to face backward, so face_uv leaves it
                // unpainted.
                nrm[v] = v < a.normals.size() ? rel.rotation.rotate(a.normals[v]) : Vec3{0, 0, -1};
                is_head[v] = dom >= 0 && (dom == head || face_bones.count(dom) > 0);
            }
            fn(mi, s, a, pos, nrm, is_head);
        }
    }
}

// Measures the head's bounds over the same vertices that _setup_face_paint paints, so a box taken
// from here fits its projection.
std::vector<double> ModelView::face_box() const {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    size_t n = 0;
    _head_verts([&](MeshInstance*, int, const SurfaceArrays&, const std::vector<Vec3>& pos, const std::vector<Vec3>&,
                    const std::vector<bool>& is_head) {
        for (size_t v = 0; v < pos.size(); ++v) {
            if (!is_head[v]) continue;
            ++n;
            lo = {std::min(lo.x, pos[v].x), std::min(lo.y, pos[v].y), std::min(lo.z, pos[v].z)};
            hi = {std::max(hi.x, pos[v].x), std::max(hi.y, pos[v].y), std::max(hi.z, pos[v].z)};
        }
    });
    // Fewer than 20 head vertices are too few to measure, and the result is empty.
    if (n < 20) return {};
    // The square's side is the larger of width and height plus 6 percent: 0.18 by 0.25 gives
    // 0.265. The last value, the middle of the depth, keeps paint off the back half.
    return {(double(lo.x) + hi.x) / 2, (double(lo.y) + hi.y) / 2, 1.06 * std::max(double(hi.x) - lo.x, double(hi.y) - lo.y),
            double(hi.z), (double(lo.z) + hi.z) / 2};
}

// The first match wins, so hurt hides kiai and both hide a blink. A hidden blink does not advance
// and carries on once the stronger signal has passed.
std::string ModelView::_face_pick(const Fighter* f, double delta) {
    const FaceSignals s = _face_signals(f);
    if (s.hurt > 0.3) return "hurt";
    if (s.kiai > 0.3) return "kiai";
    if (s.smirk > 0.6) return "smirk";
    const double t = state().t;
    if (blink_t >= 0) {
        blink_t += delta;
        if (blink_t > 0.12) {
            blink_t = -1;
            // The next blink comes 2.0 to 4.9 s later, in steps of 0.1: a remainder of 17 gives
            // 3.7 s.
            next_blink = t + 2.0 + double((blink_seed + uint32_t(std::floor(7 * t))) % 30) * 0.1;
        }
        return "blink";
    }
    if (t >= next_blink) {
        blink_t = 0;
        return "blink";
    }
    // Tested after the blink, so a drooping face still blinks.
    if (s.droop > 0.5) return "droop";
    return "";
}

void ModelView::_face_paint_tick(const Fighter* f, double delta) {
    if (!fx_face_mat) return;
    const std::string want = _face_pick(f, delta);
    if (want != face_to) {
        // face_a can hold only one picture, so a change in mid-fade starts from the nearer one:
        // 0.7 of the way to hurt it starts from hurt, at 0.3 from the picture before it.
        if (face_t >= 0.5) face_now = face_to;
        face_to = want;
        face_t = 0;
    }
    // A blink cuts in and out without a fade. At fade 1 only face_b shows, so the old picture no
    // longer matters.
    if (want == "blink" || face_now == "blink") face_t = 1;
    else face_t = std::min(1.0, face_t + delta / FACE_FADE);
    fx_face_mat->set_param("face_a", face_tex[face_now]);
    fx_face_mat->set_param("face_b", face_tex[face_to]);
    fx_face_mat->set_param("fade", float(face_t));
    // Copied every frame, so the paint follows colour changes on the skin beneath it, such as a
    // tint or a flash.
    fx_face_mat->set_param("tint", face_base->albedo);
    // With emission switched off the stored colour is multiplied by zero, and the paint does not
    // glow over a dull skin.
    const float e = face_base->emission_enabled ? face_base->emission_energy : 0.f;
    fx_face_mat->set_param("glow", Color(face_base->emission.r * e, face_base->emission.g * e, face_base->emission.b * e, 1));
}

}  // namespace velmora
