// The shader keeper: the layer of unlit effects, the variant keys and the warm-up draws.
#include "game/arena/shader_keep.h"

#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "platform/app/app.h"
#include "platform/app/user_args.h"
#include "platform/io/files.h"
#include "platform/io/image.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/particles.h"
#include "platform/render/render.h"
#include "platform/render/scene.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {

// Set during static initialisation, so the times in the log lines do not depend on when a keeper
// is created.
const auto PROGRAM_START = std::chrono::steady_clock::now();

double since_start() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - PROGRAM_START).count();
}

bool is_geometry(const Node* n) {
    return dynamic_cast<const MeshInstance*>(n) || dynamic_cast<const Particles*>(n);
}

// The enumerated settings among the flag settings; every other flag is a switch.
bool is_enum_setting(const std::string& n) {
    return n == "texture_filter" || n == "transparency" || (n.size() > 5 && n.compare(n.size() - 5, 5, "_mode") == 0);
}

// The flag and texture-slot names of the standard family, gathered once from fresh materials.
const std::vector<std::pair<std::string, bool>>& flag_names() {
    // Merges the names of both material classes, each once and in the order first met. props_of
    // and from_props both work from this list, so a setting missing from it is neither described
    // nor restored.
    static const std::vector<std::pair<std::string, bool>> names = [] {
        std::vector<std::pair<std::string, bool>> out;
        std::set<std::string> seen;
        StandardMaterial s;
        OrmMaterial o;
        for (const StandardMaterial* m : {static_cast<const StandardMaterial*>(&s), static_cast<const StandardMaterial*>(&o)})
            for (const auto& [n, v] : m->flag_settings())
                if (seen.insert(n).second) out.push_back({n, is_enum_setting(n)});
        return out;
    }();
    return names;
}

const std::set<std::string>& slot_names() {
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        StandardMaterial s;
        OrmMaterial o;
        for (const auto& [n, v] : s.texture_slots()) out.insert(n);
        for (const auto& [n, v] : o.texture_slots()) out.insert(n);
        return out;
    }();
    return names;
}

// One shared transparent 2x2 texture. It only has to make a slot count as filled, since the
// description records whether a slot is set and not which picture it holds.
std::shared_ptr<Texture> placeholder() {
    static const std::shared_ptr<Texture> t = Texture::from_image(Image(2, 2, {0, 0, 0, 0}));
    return t;
}

void set_slot(StandardMaterial& m, const std::string& slot, std::shared_ptr<Texture> t) {
    if (slot == "albedo_texture") m.albedo_texture = std::move(t);
    else if (slot == "emission_texture") m.emission_texture = std::move(t);
    else if (slot == "normal_texture") m.normal_texture = std::move(t);
    else if (slot == "orm_texture") m.orm_texture = std::move(t);
}

// The materials a node draws with, as the all-unshaded test and the scan see them.
std::vector<MaterialPtr> drawn_materials(const Node* n) {
    std::vector<MaterialPtr> out;
    if (auto* mi = dynamic_cast<const MeshInstance*>(n)) {
        // An override on the node replaces every surface material, so nothing else is listed.
        // Without one, a surface's own override comes before the mesh's material, and an entry is
        // null when neither exists; unlit counts such a surface as lit.
        if (mi->material_override) {
            out.push_back(mi->material_override);
        } else if (mi->mesh) {
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                auto o = mi->surface_override(s);
                out.push_back(o ? o : mi->mesh->surface_material(s));
            }
        }
    } else if (auto* p = dynamic_cast<const Particles*>(n)) {
        if (p->material) out.push_back(p->material);
        else if (p->mesh && p->mesh->surface_count() > 0) out.push_back(p->mesh->surface_material(0));
    }
    return out;
}

std::string tail(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

}  // namespace

ShaderKeep::ShaderKeep(Scene& scene, App* app, const std::string& list_path)
    : ShaderKeepService("shader_keep"), scene_(&scene), app_(app) {
    // The callback captures this, so the destructor removes it from the scene again.
    hook_ = scene.on_node_added([this](Node* n) { _on_node(n); });
    shader_log = UserArgs::has("--shader-log");
    _load_list(list_path.empty() ? Files::asset_path("shader_warm.json") : list_path);
}

ShaderKeep::~ShaderKeep() {
    *alive_ = false;
    if (scene_) scene_->remove_hook(hook_);
}

bool ShaderKeep::log_new() const { return shader_log; }

void ShaderKeep::_print(const std::string& line) {
    // A set `out` takes the line instead of the console. Otherwise each line is flushed at once,
    // so it is visible even if the program stops soon after.
    if (out) return out(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- descriptions and keys

Json ShaderKeep::props_of(const Material& m) {
    Json d = Json::object();
    auto* st = dynamic_cast<const StandardMaterial*>(&m);
    if (!st) return d;
    d["class"] = st->class_name();
    // Only whether a cut-off applies is recorded, not its value: thresholds of 0.3 and 0.5 give
    // the same description.
    d["scissor"] = st->alpha_scissor > 0 && st->transparency == Transparency::AlphaScissor;
    const auto values = st->flag_settings();
    for (const auto& [name, is_enum] : flag_names()) {
        for (const auto& [n, v] : values) {
            if (n != name) continue;
            // Enumerated settings stay numbers and all others become true or false. from_props
            // accepts both forms.
            if (is_enum) d[n] = v;
            else d[n] = v != 0;
        }
    }
    for (const auto& [n, set] : st->texture_slots()) d[n] = set;
    return d;
}

std::string ShaderKeep::key_of(const Material& m) {
    // Materials with the same shader share one key whatever their parameters, for example "S7" for
    // shader id 7. The leading S cannot clash with a standard material's key, which is a JSON
    // object and starts with a brace. A shader material without a shader gets an empty key.
    if (auto* c = dynamic_cast<const ShaderMaterial*>(&m)) return c->shader ? "S" + std::to_string(c->shader->id()) : "";
    return JsonText::dump(props_of(m));
}

// The reverse of props_of, as far as the description goes: colours, threshold values and the
// actual textures are not in it. Input that is not an object gives a plain standard material, and
// unknown names or values of the wrong type are skipped.
MaterialPtr ShaderKeep::from_props(const Json& d) {
    std::shared_ptr<StandardMaterial> m;
    if (d.is_object() && d.contains("class") && d["class"].is_string() && d["class"].get<std::string>() == "ORMMaterial3D")
        m = std::make_shared<OrmMaterial>();
    else
        m = std::make_shared<StandardMaterial>();
    if (!d.is_object()) return m;
    std::set<std::string> flags;
    for (const auto& [n, e] : flag_names()) flags.insert(n);
    for (auto it = d.begin(); it != d.end(); ++it) {
        const std::string& k = it.key();
        if (k == "class" || k == "scissor" || slot_names().count(k) || !flags.count(k)) continue;
        const Json& v = it.value();
        if (v.is_boolean()) m->set_flag(k, v.get<bool>() ? 1 : 0);
        else if (v.is_number()) m->set_flag(k, int(v.get<double>()));
    }
    // Any positive threshold reproduces "scissor": true when the key is computed again, provided
    // the transparency setting restored above selects the scissor mode.
    if (d.contains("scissor") && d["scissor"].is_boolean() && d["scissor"].get<bool>()) m->alpha_scissor = 0.5f;
    for (const auto& slot : slot_names())
        if (d.contains(slot) && d[slot].is_boolean() && d[slot].get<bool>()) set_slot(*m, slot, placeholder());
    return m;
}

bool ShaderKeep::unlit(const Node* n) {
    const auto mats = drawn_materials(n);
    // A node that draws nothing yet is not unlit. Its material may be assigned right after it
    // joins, and the second scan in flush_scans decides then.
    if (mats.empty()) return false;
    for (const auto& m : mats) {
        auto* st = dynamic_cast<const StandardMaterial*>(m.get());
        if (!st || !st->unshaded) return false;
    }
    return true;
}

// ---------------------------------------------------------------- holding

const MaterialPtr* ShaderKeep::find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &kept_[it->second].second;
}

void ShaderKeep::_keep(const MaterialPtr& m) {
    // Follows the chain of extra passes, since each pass is a material with its own key. A kind
    // that cannot be keyed is passed over, but the passes behind it are still visited.
    for (MaterialPtr cur = m; cur; cur = cur->next_pass) {
        std::string key;
        if (dynamic_cast<const StandardMaterial*>(cur.get())) {
            key = key_of(*cur);
        } else if (auto* c = dynamic_cast<const ShaderMaterial*>(cur.get()); c && c->shader) {
            key = key_of(*cur);
        } else {
            continue;
        }
        // The first material with a key represents all later ones. Holding it here keeps it alive
        // after its node is gone. index_ stores positions in kept_, so entries may be appended or
        // replaced in place but not removed or reordered.
        if (index_.count(key)) continue;
        index_[key] = kept_.size();
        kept_.push_back({key, cur});
        // Shader materials are left out of the log. _who was filled in by the _scan that led here,
        // and names the node being scanned.
        if (log_new() && key[0] != 'S') {
            char line[64];
            std::snprintf(line, sizeof line, "SHADER_NEW %.1fs ", since_start());
            _print(line + _who);
        }
    }
}

void ShaderKeep::_load_list(const std::string& path) {
    std::string text;
    // An unreadable file, broken JSON or a list that is not an array leaves the keeper without
    // preloaded entries, and it goes on working with what it finds in the scene.
    if (path.empty() || !Files::read(path, text, 1u << 20)) return;
    Json list;
    if (!JsonText::parse(text, list) || !list.is_array()) return;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        MaterialPtr m = from_props(e);
        // The key is computed from the rebuilt material, not taken from the file's text, so an
        // entry with missing or unknown fields still matches the key of a live material. If two
        // entries come to the same key, the later one takes the place of the earlier.
        const std::string key = key_of(*m);
        auto it = index_.find(key);
        if (it != index_.end()) kept_[it->second].second = m;
        else {
            index_[key] = kept_.size();
            kept_.push_back({key, m});
        }
    }
}

// ---------------------------------------------------------------- the hook and the scan

void ShaderKeep::_on_node(Node* n) {
    if (auto* l = dynamic_cast<Light*>(n)) {
        // Lights stop reaching the layer that _scan moves unlit nodes to. Both halves are needed:
        // without this the move would not take those nodes out of the lighting.
        l->cull_mask &= ~FX_BIT;
        return;
    }
    if (!is_geometry(n)) return;
    _scan(n);
    // Again at the end of the frame: materials set just after the node joined are seen too.
    pending_.push_back(n);
    // One deferred call serves all nodes added before it runs. It may run after the keeper is
    // destroyed, so it checks the weak flag before touching any member. Without an app, process
    // does the flush instead.
    if (app_ && !flush_queued_) {
        flush_queued_ = true;
        std::weak_ptr<bool> alive = alive_;
        app_->call_deferred([this, alive] {
            if (auto a = alive.lock(); a && *a) flush_scans();
        });
    }
}

void ShaderKeep::flush_scans() {
    // Cleared before the scans, and the list is swapped out, so a node that joins meanwhile goes
    // into a new batch with its own deferred call.
    flush_queued_ = false;
    if (pending_.empty() || !scene_) return;
    std::vector<Node*> todo;
    todo.swap(pending_);
    // Only nodes still in the tree are scanned: one freed in between is skipped.
    std::unordered_set<Node*> live;
    // The pending pointers may refer to nodes already freed, so they are only compared by address
    // with the nodes found in the tree and never followed before they match. `done` drops a node
    // that was queued twice.
    scene_->walk([&](Node* n) {
        if (!n->is_queued_for_deletion()) live.insert(n);
    });
    std::unordered_set<Node*> done;
    for (Node* n : todo)
        if (live.count(n) && done.insert(n).second) _scan(n);
}

void ShaderKeep::_scan(Node* n) {
    if (log_new()) _who = (n->parent() ? n->parent()->path() : std::string("?")) + "<" + n->class_name() + ">";
    if (unlit(n)) {
        // Logged only when the node actually changes layer, and for at most 300 nodes, so a stream
        // of short-lived effects cannot flood the output.
        if (log_new() && n->layers != FX_BIT && fx_add_lines_ < 300) {
            ++fx_add_lines_;
            std::string what = "surf";
            MaterialPtr o;
            if (auto* mi = dynamic_cast<MeshInstance*>(n)) o = mi->material_override;
            else if (auto* p = dynamic_cast<Particles*>(n)) o = p->material;
            if (o && dynamic_cast<const StandardMaterial*>(o.get())) what = JsonText::dump(props_of(*o));
            char head[48];
            std::snprintf(head, sizeof head, "FX_ADD %.2fs ", since_start());
            _print(head + tail(n->path(), 70) + "<" + n->class_name() + "> " + what);
        }
        // Replaces the whole mask instead of adding a bit, so the node leaves every lit layer.
        n->layers = FX_BIT;
    }
    if (auto* mi = dynamic_cast<MeshInstance*>(n)) {
        // Surface materials are kept even where an override hides them, so they are ready for the
        // warm-up if the override is later removed. Null entries are ignored by _keep.
        _keep(mi->material_override);
        if (mi->mesh)
            for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                _keep(mi->surface_override(s));
                _keep(mi->mesh->surface_material(s));
            }
    } else if (auto* p = dynamic_cast<Particles*>(n)) {
        _keep(p->material);
        if (p->mesh && p->mesh->surface_count() > 0) _keep(p->mesh->surface_material(0));
    }
}

// ---------------------------------------------------------------- warm-up

int ShaderKeep::prewarm(const std::vector<Vec3>& spots, const std::string& lighting) {
    // The previous warm-up's nodes go first, even when this call finds nothing new to draw.
    clear_warm();
    std::vector<MaterialPtr> todo;
    for (const auto& [key, m] : kept_)
        if (warmed_.insert(lighting + "|" + key).second) todo.push_back(m);
    if (todo.empty()) return 0;
    if (!warm_quad_) warm_quad_ = Mesh::quad({0.002f, 0.002f});
    Renderer* r = app_ ? app_->renderer() : nullptr;
    for (const Vec3& spot : spots) {
        for (size_t i = 0; i < todo.size(); ++i) {
            // Spreads the quads 20 to a row, 0.004 apart, so that 0.002-sized ones do not overlap:
            // material 23 sits 0.012 to the right and 0.004 up.
            const Vec3 at = spot + Vec3{float(i % 20) * 0.004f, float(i / 20) * 0.004f, 0};
            auto* q = add<MeshInstance>(warm_quad_, "WarmQuad");
            q->material_override = todo[i];
            q->cast_shadow = true;
            q->set_global_position(at);
            _warm.push_back(q);
            // The same material is drawn through a particle node as well, just below the quad.
            // With no gravity, speed or spread the single particle stays at its spot.
            auto* p = add<Particles>("WarmParticles");
            p->mesh = warm_quad_;
            p->material = todo[i];
            p->amount = 1;
            p->lifetime = 1.f;
            p->explosiveness = 1.f;
            p->gravity = {0, 0, 0};
            p->velocity_min = p->velocity_max = 0.f;
            p->spread = 0.f;
            p->set_global_position(at - Vec3{0, 0.002f, 0});
            p->emitting = true;
            _warm.push_back(p);
        }
    }
    // Tiny draws off screen may be culled: their programs are compiled here all the same.
    if (r)
        for (const auto& m : todo) {
            r->warm(*m, false, false);
            r->warm(*m, false, true);
        }
    // Counts the materials newly warmed, not the nodes, of which there are two per material and
    // spot.
    return int(todo.size());
}

void ShaderKeep::clear_warm() {
    // A remembered node is followed only if it is still among the children, so one that was
    // removed elsewhere in the meantime is skipped rather than freed twice.
    for (Node* n : _warm) {
        for (const auto& c : children())
            if (c.get() == n) {
                n->queue_free();
                break;
            }
    }
    _warm.clear();
}

// ---------------------------------------------------------------- audit

void ShaderKeep::process(double delta) {
    // With an app the deferred call does this; without one, nodes added since the last call are
    // rescanned here.
    if (!app_) flush_scans();
    if (!log_new()) return;
    audit_t_ += delta;
    // The audit walks the whole scene, so it runs at most twice a second and only while logging is
    // on.
    if (audit_t_ < 0.5) return;
    audit_t_ = 0.0;
    _audit();
}

void ShaderKeep::_audit() {
    if (!scene_) return;
    scene_->walk([&](Node* n) {
        // Looks for visible nodes that still sit on lit layers although one of their materials is
        // unshaded. That happens when only some surfaces are unshaded, when only the overlay is,
        // or when the material changed after the scans.
        if (!is_geometry(n) || !n->is_visible_in_tree() || (n->layers & FX_BIT)) return;
        std::vector<std::pair<MaterialPtr, bool>> mats;   // material, whether the node has an override
        bool has_override = false;
        if (auto* mi = dynamic_cast<MeshInstance*>(n)) {
            has_override = mi->material_override != nullptr;
            mats.push_back({mi->material_override, has_override});
            mats.push_back({mi->material_overlay, has_override});
            if (mi->mesh)
                for (int s = 0; s < mi->mesh->surface_count(); ++s) {
                    mats.push_back({mi->surface_override(s), has_override});
                    mats.push_back({mi->mesh->surface_material(s), has_override});
                }
        } else if (auto* p = dynamic_cast<Particles*>(n)) {
            has_override = p->material != nullptr;
            mats.push_back({p->material, has_override});
            if (p->mesh && p->mesh->surface_count() > 0) mats.push_back({p->mesh->surface_material(0), has_override});
        }
        for (const auto& [m, mo] : mats) {
            auto* st = dynamic_cast<const StandardMaterial*>(m.get());
            if (!st || !st->unshaded) continue;
            const std::string key = tail(n->path(), 80) + "<" + n->class_name() + ">";
            // Each path and class is reported once, so a lasting case does not repeat every half
            // second. Paths are cut to their last 80 characters, so nodes that agree in those and
            // in class count as one.
            if (!lit_reported_.insert(key).second) continue;
            char line[80];
            std::snprintf(line, sizeof line, "FX_LIT %.1fs ", since_start());
            char rest[64];
            std::snprintf(rest, sizeof rest, " cull=%d mo=%s", int(st->cull), mo ? "true" : "false");
            _print(line + key + rest);
        }
    });
}

}  // namespace velmora
