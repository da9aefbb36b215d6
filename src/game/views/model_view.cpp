// The skinned fighter model: where its file comes from, the build (orientation, tints, renaming, rest
// data, scale, bone armour, finger slots, the clip retarget), and the per-frame sync and bone drive.
#include "game/views/model_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <functional>

#include "game/director/prof.h"
#include "game/views/clip_bank.h"
#include "game/views/styles.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "platform/render/texture.h"
#include "sim/fighter.h"
#include "sim/move_record.h"
#include "sim/roster_entry.h"

namespace velmora {

namespace {

// A positive joint angle about minus X swings a hanging limb toward plus Z, the model's forward
// side.
const Vec3 SWING{-1, 0, 0};
const Vec3 UP{0, 1, 0};
const Vec3 FINGER_AXIS{1, 0, 0};
const Vec3 SPREAD_AXIS{0, 0, 1};
// Factors in the order of WORDS in _slots, index to pinky. The change of sign fans the outer
// fingers away from each other.
constexpr double META_SPREAD[4] = {0.6, 0.2, -0.3, -0.8};
const Color BRUISE{0.45f, 0.18f, 0.3f};
const Color CRACK{1.0f, 0.6f, 0.15f};

// Joint -> bones: the lead (_l) limbs drive the model's right side.
const std::array<std::vector<const char*>, JOINT_COUNT> MAP = {{
    {"spine_01"}, {"spine_02", "spine_03"}, {"neck_01"}, {"Head"},
    {"upperarm_r"}, {"lowerarm_r"}, {"hand_r"}, {"upperarm_l"}, {"lowerarm_l"}, {"hand_l"},
    {"thigh_r"}, {"calf_r"}, {"foot_r"}, {"thigh_l"}, {"calf_l"}, {"foot_l"},
}};
// Each chain runs from the trunk outward, because _drive adds the angles up along it.
const std::vector<std::vector<Joint>> CHAINS = {
    {Joint::spine, Joint::chest, Joint::neck, Joint::head},
    {Joint::sh_l, Joint::el_l, Joint::wr_l},
    {Joint::sh_r, Joint::el_r, Joint::wr_r},
    {Joint::hip_l, Joint::kn_l, Joint::an_l},
    {Joint::hip_r, Joint::kn_r, Joint::an_r},
};
// A joint and the two bones whose rest positions give the direction of its limb.
struct AlignFrom {
    Joint j;
    const char *a, *b;
};
constexpr AlignFrom ALIGN_FROM[] = {{Joint::sh_l, "upperarm_r", "lowerarm_r"},
                                    {Joint::sh_r, "upperarm_l", "lowerarm_l"},
                                    {Joint::hip_l, "thigh_r", "calf_r"},
                                    {Joint::hip_r, "thigh_l", "calf_l"}};
// Finer than ALIGN_FROM: _drive prefers a bone's own entry, so an elbow or knee bent in the rest
// pose is straightened too.
constexpr std::pair<const char*, const char*> BONE_ALIGN[] = {
    {"upperarm_l", "lowerarm_l"}, {"lowerarm_l", "hand_l"}, {"upperarm_r", "lowerarm_r"}, {"lowerarm_r", "hand_r"},
    {"thigh_l", "calf_l"},        {"calf_l", "foot_l"},     {"thigh_r", "calf_r"},        {"calf_r", "foot_r"}};
// Rest directions for the finer rigs; _rest_data skips the table when v2 is false.
constexpr std::pair<const char*, const char*> DIR_TO[] = {
    {"upperarm_l", "lowerarm_l"}, {"lowerarm_l", "hand_l"}, {"hand_l", "middle_01_l"}, {"thigh_l", "calf_l"},
    {"calf_l", "foot_l"},         {"foot_l", "ball_l"},     {"upperarm_r", "lowerarm_r"}, {"lowerarm_r", "hand_r"},
    {"hand_r", "middle_01_r"},    {"thigh_r", "calf_r"},    {"calf_r", "foot_r"},         {"foot_r", "ball_r"}};
// Stems without the side, which _setup_tripo takes off a bone's name and puts back on the child's.
constexpr std::pair<const char*, const char*> LIMB_CHILD[] = {
    {"clavicle", "upperarm"}, {"upperarm", "lowerarm"}, {"lowerarm", "hand"}, {"hand", "middle_01"},
    {"thigh", "calf"},        {"calf", "foot"},         {"foot", "ball"},     {"ball", "toe_end"}};

// Whose body a fighter without a file of its own borrows. A leading "!" means that fighter's plain
// file; without it the lookup goes through path_for again and may end at an auto-rigged model.
constexpr std::pair<const char*, const char*> BODY_FROM[] = {{"kalari", "she"}, {"zhan", "!wu"}, {"zhan2", "!wu"},
                                                            {"sh_silat", "wu"}, {"sh_zulu", "ba"}, {"sh_sambo", "ying"},
                                                            {"sh_lucha", "long"}};
// The fighter, the key that forms the file name, and the text shown for the look.
struct SkinRow {
    const char *fid, *key, *label;
};
constexpr SkinRow SKINS[] = {{"she", "carnival", "BAHIA CARNIVAL"},
                             {"ying", "laamb", "LAAMB WRESTLER"},
                             {"kapi", "opera", "OPERA MONKEY KING"},
                             {"mei", "redboat", "RED BOAT OPERA"}};
// Wanted height of the Head bone above the ground for auto-rigged models, after scaling. An id
// without a row keeps the scale taken from its total height.
constexpr std::pair<const char*, double> HEAD_H[] = {
    {"mei", 1.46},   {"lin", 1.48},   {"she", 1.48},      {"kalari", 1.48},  {"tai", 1.5},       {"kapi", 1.51},
    {"zui", 1.52},   {"yong", 1.52},  {"long", 1.54},     {"wu", 1.54},      {"ba", 1.56},       {"sh_silat", 1.56},
    {"bao", 1.58},   {"sh_lucha", 1.58}, {"ying", 1.6},   {"sh_zulu", 1.6},  {"sh_sambo", 1.64}, {"zhan", 1.8},
    {"zhan2", 1.84}};
const Color SHADE_MUL{0.06f, 0.055f, 0.08f}, SHADE_GLOW{0.2f, 0.08f, 0.42f};

// Bone groups of the style layer; the arm cap of a request uses LAYER_ARMS too.
constexpr const char* LAYER_LEGS[] = {"thigh_l", "calf_l", "foot_l", "ball_l", "thigh_r", "calf_r", "foot_r", "ball_r"};
constexpr const char* LAYER_SPINE[] = {"spine_01", "spine_02", "spine_03", "neck_01"};
constexpr const char* LAYER_ARMS[] = {"clavicle_l", "upperarm_l", "lowerarm_l", "hand_l",
                                      "clavicle_r", "upperarm_r", "lowerarm_r", "hand_r"};
// Bones that may touch the floor when the body lies; _ground takes the lowest of them.
constexpr const char* GROUND_BONES[] = {"pelvis", "spine_03", "Head",   "upperarm_l", "upperarm_r", "thigh_l", "thigh_r",
                                        "calf_l", "calf_r",   "hand_l", "hand_r",     "foot_l",     "foot_r"};
constexpr const char* SOLE_BONES[] = {"foot_l", "foot_r", "ball_l", "ball_r"};

// Fighter ids are short lower-case keys; anything else never reaches a path.
bool plain_id(std::string_view s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// A step that would pass the target lands on it: from 0.9 toward 1 by 0.2 gives 1. Used for clip
// weights, which so reach exactly 0 or their full value.
double toward(double v, double target, double step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}
// The alpha is that of the first colour, so bruising or greying a surface does not change how
// transparent it is.
Color mix(Color a, Color b, float t) { return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a}; }
Quat to_quat(const ClipQuat& q) { return Quat{float(q.x), float(q.y), float(q.z), float(q.w)}; }

// Depth first, so the first skeleton met in child order is the one driven.
Skeleton* find_skel(Node* n) {
    if (auto* s = dynamic_cast<Skeleton*>(n)) return s;
    for (const auto& c : n->children())
        if (Skeleton* s = find_skel(c.get())) return s;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- paths

std::string ModelView::tripo_path(std::string_view id) {
    if (!plain_id(id)) return "";
    const std::string_view f = id == "zhan2" ? std::string_view("zhan") : id;
    return "assets/fighters/tripo/" + std::string(f) + "_rig.glb";
}

std::string ModelView::skin_path(std::string_view id, std::string_view look) {
    if (!plain_id(id) || !plain_id(look)) return "";
    return "assets/fighters/tripo/skins/" + std::string(id) + "_" + std::string(look) + "_rig.glb";
}

// Tries the auto-rigged file, then the fighter's own, then a borrowed body. When none of these
// applies it still returns the own path, which may not exist; available() makes that check.
std::string ModelView::path_for(std::string_view id) {
    if (!plain_id(id)) return "";
    if (use_tripo && Files::asset_exists(tripo_path(id))) return tripo_path(id);
    const std::string own = "assets/fighters/" + std::string(id) + ".glb";
    if (!Files::asset_exists(own))
        for (const auto& [fid, from] : BODY_FROM)
            if (id == fid) {
                // "!wu" gives wu's plain file even when wu has an auto-rigged one, since this
                // branch does not go back through path_for.
                if (from[0] == '!') return "assets/fighters/" + std::string(from + 1) + ".glb";
                return path_for(from);
            }
    return own;
}

bool ModelView::available(std::string_view id) {
    const std::string p = path_for(id);
    return !p.empty() && Files::asset_exists(p);
}

std::vector<std::pair<std::string, std::string>> ModelView::skins_for(std::string_view id) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const SkinRow& r : SKINS)
        if (id == r.fid && Files::asset_exists(skin_path(id, r.key))) out.emplace_back(r.key, r.label);
    return out;
}

std::unique_ptr<FighterView> ModelView::make(std::string_view id, bool greybox) {
    if (!greybox && available(id)) return std::make_unique<ModelView>();
    return std::make_unique<FighterView>();
}

// Turns "mixamorig:LeftHandIndex1" into "index_01_l" and "mixamorig:Hips" into "pelvis". A name it
// does not recognise comes back whole, prefix included. Skeleton, skin binds and clip bank all go
// through it, so they keep agreeing on names.
std::string ModelView::_mixamo_to_game(std::string_view name) {
    std::string n(name);
    for (const char* pre : {"mixamorig:", "mixamorig_"}) {
        const size_t at = n.find(pre);
        if (at != std::string::npos) n.erase(at, std::strlen(pre));
    }
    static const std::map<std::string, std::string, std::less<>> names = {
        {"Hips", "pelvis"}, {"Spine", "spine_01"}, {"Spine1", "spine_02"}, {"Spine2", "spine_03"},
        {"Neck", "neck_01"}, {"Head", "Head"},     {"HeadTop_End", "head_end"}};
    static const std::map<std::string, std::string, std::less<>> side = {
        {"Shoulder", "clavicle"}, {"Arm", "upperarm"}, {"ForeArm", "lowerarm"}, {"Hand", "hand"},       {"UpLeg", "thigh"},
        {"Leg", "calf"},          {"Foot", "foot"},    {"ToeBase", "ball"},     {"Toe_End", "toe_end"}};
    static const std::map<std::string, std::string, std::less<>> fingers = {
        {"Index", "index"}, {"Middle", "middle"}, {"Ring", "ring"}, {"Pinky", "pinky"}, {"Thumb", "thumb"}};
    if (auto it = names.find(n); it != names.end()) return it->second;
    std::string suffix, rest;
    if (n.rfind("Left", 0) == 0) suffix = "_l", rest = n.substr(4);
    else if (n.rfind("Right", 0) == 0) suffix = "_r", rest = n.substr(5);
    else return std::string(name);
    if (auto it = side.find(rest); it != side.end()) return it->second + suffix;
    // "Hand" itself was matched just above, so what is left is a finger: "HandIndex1" gives the
    // word "Index" and the digit 1.
    if (rest.rfind("Hand", 0) == 0 && rest.size() > 5 && std::isdigit(uint8_t(rest.back()))) {
        const std::string word = rest.substr(4, rest.size() - 5);
        bool letters = !word.empty();
        for (char c : word) letters = letters && std::isalpha(uint8_t(c));
        if (letters) {
            auto it = fingers.find(word);
            // An unknown finger word is kept as it stands, with the same numbering and side.
            return (it != fingers.end() ? it->second : word) + "_0" + rest.back() + suffix;
        }
    }
    return std::string(name);
}

// Looks at the file name alone, so a folder called something_band does not make its contents
// garments.
bool ModelView::_is_garment(std::string_view p) {
    const size_t slash = p.find_last_of('/');
    const std::string_view file = slash == std::string_view::npos ? p : p.substr(slash + 1);
    for (const char* w : {"_jacket", "_pants", "_sash", "_band"})
        if (file.find(w) != std::string_view::npos) return true;
    return false;
}

// The shortest turn from a to b, whatever their lengths. When the two lie on one line, the same
// way or opposite, the cross product gives no axis and the result is the identity.
Quat ModelView::_rot_between(Vec3 a, Vec3 b) {
    const Vec3 an = a.normalized(), bn = b.normalized();
    const Vec3 c = cross(an, bn);
    const float l = c.length();
    if (l < 0.0001f) return {};
    return Quat::axis_angle(c / l, std::atan2(l, dot(an, bn)));
}

// ---------------------------------------------------------------- build

void ModelView::build(const std::string& id) {
    if (built()) return;
    // Taken once per view; a later change of style_layer_on does not reach a model already built.
    layer_on_ = style_layer_on;
    FighterView::build(id);

    path = path_for(id);
    // A look that cannot be shown is cleared, so skin afterwards names what is on screen.
    if (!skin.empty()) {
        const std::string sp = skin_path(id, skin);
        if (use_tripo && !sp.empty() && Files::asset_exists(sp)) path = sp;
        else skin.clear();
    }
    const std::string file = path.empty() ? "" : Files::asset_path(path);
    auto gm = file.empty() ? nullptr : GltfModel::load_cached(file);
    if (!gm) {
        // The procedural body stays the view.
        std::fprintf(stderr, "model_view: cannot load the model of \"%.32s\"; the plain body stands in\n", id.c_str());
        return;
    }
    // Hidden, not removed: _armour_flex still reads the scale of these meshes each frame to drive
    // the model's blend shapes.
    for (const auto& zone : zone_meshes())
        for (MeshInstance* mi : zone) mi->visible = false;
    for (const auto& zone : armour())
        for (MeshInstance* mi : zone) mi->visible = false;
    if (face_mi()) face_mi()->visible = false;
    if (staff()) staff()->visible = false;

    model = root()->add_child(gm->instance());
    model->name = "model";
    // A quarter turn that brings the model's forward plus Z onto plus X, the axis along which
    // fighters move and lunge.
    model->rotation = Quat::axis_angle(UP, PI_F / 2);
    skel = find_skel(model);
    // Must come before the palette and the tints, which work on the materials gathered here.
    _collect_meshes(model);
    _apply_palette();

    const RosterEntry* rd = data();
    if (rd && rd->shade) _apply_tint(SHADE_MUL, SHADE_GLOW);
    if (id == "zhan" || id == "zhan2") {
        const Color mul = id == "zhan" ? Color{0.78f, 0.58f, 0.38f} : Color{0.82f, 0.55f, 0.32f};
        const Color glow = id == "zhan" ? Color{0.35f, 0.12f, 0.02f} : Color{0.6f, 0.22f, 0.04f};
        // White keeps the texture's colours as they are; these models get just the glow, at 0.6 of
        // its strength.
        if (path.find("/tripo/") != std::string::npos) _apply_tint({1, 1, 1}, glow * 0.6f);
        else _apply_tint(mul, glow);
    }
    if (!skel) {
        std::fprintf(stderr, "model_view: the model of \"%.32s\" has no skeleton\n", id.c_str());
        return;
    }
    // Before _rest_data, which fills the bone map from the skeleton's names; all later lookups use
    // the game's names.
    _rename_mixamo();
    solver_rw().tripo = tripo_;
    solver_rw().layer_on = layer_on_;
    _rest_data();

    // Scale: the roster height over the model's own, or the head height of an auto-rigged model.
    float top = 0, bottom = 99;
    for (MeshInstance* mi : body) {
        if (!mi->mesh) continue;
        const Aabb bb = mi->mesh->aabb();
        top = std::max(top, bb.max.y);
        bottom = std::min(bottom, bb.min.y);
    }
    // The floor of 0.5 keeps the division below sound when no mesh gave any bounds.
    height = std::max(0.5, double(top - bottom));
    // A model 2.0 tall for a roster height of 1.8 is scaled by 0.9. Without a roster entry 1.75 is
    // used.
    model_scale = (rd ? rd->height : 1.75) / height;
    // The skeleton's placement inside the model, without the model's own turn and scale. Sole
    // heights, _bone_local and _seat_topknot all build on it.
    skel_x = Transform{};
    for (Node* n = skel; n && n != model; n = n->parent()) skel_x = n->transform() * skel_x;
    // Auto-rigged models are scaled by the head bone, which hair or a hat on top of the mesh does
    // not move: a bone 0.77 above the mesh's bottom and a row of 1.54 give a scale of 2.
    if (path.find("/tripo/") != std::string::npos && bone.count("Head")) {
        double hh = 0;
        for (const auto& [fid, h] : HEAD_H)
            if (id == fid) hh = h;
        const double hy = skel_x.xform(skel->bone_global_rest(bone["Head"]).origin).y - bottom;
        if (hh > 0 && hy > 0.1) model_scale = hh / hy;
    }
    model->scale = Vec3(float(model_scale), float(model_scale), float(model_scale));
    // Height of each foot and ball bone over the mesh's lowest point, before scaling. _ground
    // subtracts it, times model_scale, to get from bone to sole.
    for (const char* s : SOLE_BONES)
        if (auto it = bone.find(s); it != bone.end())
            sole[it->second] = skel_x.xform(skel->bone_global_rest(it->second).origin).y - bottom;

    _bone_armour(id);
    _setup_clips();
    _slots();
    _setup_v3(id);
    _fix_eyes();
    topknot_shift = _seat_topknot();
    // The hands start out as fists, so the first frames ease from there and not from flat fingers.
    const HandCurl& fc = Styles::HANDS[size_t(Hand::fist)];
    const HandMeta& fm = Styles::HANDS_META[size_t(Hand::fist)];
    for (size_t s = 0; s < 2; ++s) {
        curl[s] = {fc.seg1, fc.seg2, fc.seg3, fc.thumb1, fc.thumb2};
        curl_m[s] = {fm.index, fm.middle, fm.ring, fm.little, fm.spread};
    }
    g_.assign(size_t(skel->bone_count()), Quat{});
    // Last, because _seat_staff inside it needs the staff made by _bone_armour and the final
    // model_scale.
    _setup_tripo();
}

// Gives each surface a material of its own, so colouring this fighter leaves other instances of
// the cached file alone. surf_mats and base_cols grow together in mesh and surface order, and
// _apply_tint counts through them in that same order.
void ModelView::_collect_meshes(Node* n) {
    if (auto* mi = dynamic_cast<MeshInstance*>(n); mi && mi->mesh) {
        body.push_back(mi);
        mi->cast_shadow = true;
        for (int s = 0; s < mi->mesh->surface_count(); ++s) {
            auto src = std::dynamic_pointer_cast<StandardMaterial>(mi->active_material(s));
            auto m = src ? src->duplicate() : std::make_shared<StandardMaterial>();
            mi->set_surface_override(s, m);
            surf_mats.push_back(m);
            base_cols.push_back(m->albedo);
        }
        // Blend shape indices by name, so _armour_flex can look for its flex shapes on meshes that
        // may lack them.
        auto& fi = flex_idx[mi];
        for (size_t k = 0; k < mi->mesh->blend_shape_names.size(); ++k) fi[mi->mesh->blend_shape_names[k]] = int(k);
    }
    for (const auto& c : n->children()) _collect_meshes(c.get());
}

void ModelView::_apply_tint(Color mul, Color glow) {
    // Kept because _materials rewrites the emission each frame and has to bring this glow back
    // when no other effect is on.
    tint_glow = glow;
    size_t k = 0;
    // k counts surfaces over all meshes and moves on even when one is skipped, which keeps it in
    // step with surf_mats.
    for (MeshInstance* mi : body)
        for (int s = 0; s < mi->mesh->surface_count(); ++s, ++k) {
            auto cur = std::dynamic_pointer_cast<StandardMaterial>(mi->active_material(s));
            if (!cur) continue;
            auto m = cur->duplicate();
            m->albedo = Color{cur->albedo.r * mul.r, cur->albedo.g * mul.g, cur->albedo.b * mul.b, cur->albedo.a};
            m->emission_enabled = true;
            m->emission = glow;
            m->emission_energy = 0.6f;
            mi->set_surface_override(s, m);
            if (k < surf_mats.size() && surf_mats[k] == cur) {
                surf_mats[k] = m;
                // The base colour has to change as well, since _materials mixes each frame's
                // albedo from it and would otherwise undo the tint.
                base_cols[k] = m->albedo;
            }
        }
}

void ModelView::_rename_mixamo() {
    // The first bone's prefix decides for the whole rig. Any other skeleton keeps its names and
    // leaves tripo_ false.
    if (skel->bone_count() == 0 || skel->bone_name(0).rfind("mixamorig", 0) != 0) return;
    tripo_ = true;
    for (int i = 0; i < skel->bone_count(); ++i) skel->set_bone_name(i, _mixamo_to_game(skel->bone_name(i)));
    // The skins are shared with other instances of the file: each mesh gets its own renamed copy.
    for (MeshInstance* mi : body) {
        if (!mi->skin) continue;
        auto copy = std::make_shared<Skin>(*mi->skin);
        for (size_t b = 0; b < copy->binds.size(); ++b) copy->set_bind_name(int(b), _mixamo_to_game(copy->binds[b].name));
        mi->skin = copy;
    }
}

// Reads the rest pose once into tables indexed by bone. bone.at throws on a missing name, so each
// use of pos is preceded by a count of both bones.
void ModelView::_rest_data() {
    const int n = skel->bone_count();
    parent.assign(size_t(n), -1);
    rest_g.assign(size_t(n), Quat{});
    rest_l.assign(size_t(n), Quat{});
    for (int i = 0; i < n; ++i) {
        bone[skel->bone_name(i)] = i;
        parent[size_t(i)] = skel->bone_parent(i);
        rest_g[size_t(i)] = skel->bone_global_rest(i).rotation.normalized();
        rest_l[size_t(i)] = skel->bone_rest(i).rotation.normalized();
    }
    auto pos = [&](const char* b) { return skel->bone_global_rest(bone.at(b)).origin; };
    // A third-generation rig (correctives and a face) is always driven as a finer rig, with or
    // without the extra spine bone, so its limbs get their rest directions too.
    v3 = bone.count("jaw") && bone.count("elbow_corr_l");
    v2 = bone.count("spine_04") > 0 || v3;
    if (v2)
        for (const auto& [a, b] : DIR_TO)
            if (bone.count(a) && bone.count(b)) d_rest[bone.at(a)] = (pos(b) - pos(a)).normalized();
    align.fill(Quat{});
    // The turn that brings a limb's rest direction straight down, so that a joint angle of 0 means
    // a hanging limb on any rig. Where a bone is missing the identity stays.
    for (const AlignFrom& af : ALIGN_FROM)
        if (bone.count(af.a) && bone.count(af.b)) align[idx(af.j)] = _rot_between(pos(af.b) - pos(af.a), {0, -1, 0});
    for (const auto& [a, b] : BONE_ALIGN)
        if (bone.count(a) && bone.count(b)) align_b[bone.at(a)] = _rot_between(pos(b) - pos(a), {0, -1, 0});
}

// Does nothing on a rig without the bone. The zone name is also the key by which _armour_flex
// shows or hides the piece.
void ModelView::_attach(const std::string& bone_name, std::shared_ptr<Mesh> mesh, Vec3 offset, const std::string& zone,
                        Color col) {
    if (!bone.count(bone_name)) return;
    auto* att = skel->add<BoneAttachment>(bone_name + "_armour", bone_name);
    auto* mi = att->add<MeshInstance>(std::move(mesh), zone);
    mi->position = offset;
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = col;
    m->metallic = 0.5f;
    m->roughness = 0.35f;
    mi->material_override = m;
    bone_armour[zone].push_back(mi);
}

void ModelView::_bone_armour(const std::string& id) {
    const RosterEntry* rd = data();
    if (!rd) return;
    const Rgb rc = palette == 1 ? alt_color(rd->color) : rd->color;
    const Color col{float(rc.r), float(rc.g), float(rc.b)};
    auto lighten = [](Color c, float t) { return mix(c, Color{1, 1, 1}, t); };
    // Cuffs and greaves are made for the hand-built rigs; an auto-rigged body goes without them.
    if (!tripo_)
        for (const char* side : {"l", "r"}) {
            _attach(std::string("lowerarm_") + side, Mesh::cylinder(0.034f, 0.04f, 0.09f, 12), {0, 0.17f, 0}, "arms",
                    lighten(col, 0.2f));
            _attach(std::string("calf_") + side, Mesh::cylinder(0.05f, 0.058f, 0.15f, 12), {0, 0.2f, 0.02f}, "legs",
                    lighten(col, 0.15f));
        }
    // On an auto-rigged model this is the starting piece, which _seat_staff later takes off the
    // hand and drives by both palms.
    if (rd->staff) _attach("hand_l", Mesh::cylinder(0.022f, 0.022f, 1.7f, 12), {0, 0, 0}, "staff", {0.55f, 0.12f, 0.08f});
}

// Sorts finger bones into slots that index straight into curl: 0 to 2 for the finger segments, 3
// and 4 for the thumb's. Hand 0 is the right one here, while the staff's arrays begin with the
// left.
void ModelView::_slots() {
    static constexpr const char* WORDS[] = {"index", "middle", "ring", "pinky"};
    for (int i = 0; i < skel->bone_count(); ++i) {
        const std::string& n = skel->bone_name(i);
        const int hand = n.size() >= 2 && n.compare(n.size() - 2, 2, "_r") == 0 ? 0 : 1;
        for (int w = 0; w < 4; ++w) {
            const std::string word = WORDS[w];
            // Tested first, because "index_metacarpal_r" also begins with "index_" and would be
            // taken for a finger segment.
            if (n.rfind(word + "_metacarpal", 0) == 0) meta[i] = {hand, w};
            else if (n.rfind(word + "_", 0) == 0)
                finger[i] = {hand, n.find("_01") != std::string::npos ? 0 : (n.find("_02") != std::string::npos ? 1 : 2)};
        }
        if (n.rfind("thumb_", 0) == 0) finger[i] = {hand, n.find("_01") != std::string::npos ? 3 : 4};
    }
}

// ---------------------------------------------------------------- the clip player

void ModelView::_setup_tripo() {
    // Without a bank clip_ready stays false, and sync_with then plays no clip on an auto-rigged
    // model.
    if (!tripo_ || !ClipBank::load_bank()) return;
    const size_t nb = ClipBank::bones.size();
    std::map<std::string, int> bank_of;
    std::vector<std::string> game(nb);
    for (size_t i = 0; i < nb; ++i) {
        game[i] = _mixamo_to_game("mixamorig:" + ClipBank::bones[i]);
        bank_of[game[i]] = int(i);
    }
    // From the bank's bone order to the model's. -1 marks a bone the model lacks; its track is
    // read but not applied.
    tr_idx.assign(nb, -1);
    tr_parent.assign(nb, -1);
    tr_rest.assign(nb, Quat{});
    for (size_t i = 0; i < nb; ++i) {
        auto it = bone.find(game[i]);
        const int mb = it == bone.end() ? -1 : it->second;
        tr_idx[i] = mb;
        int p = mb < 0 ? -1 : parent[size_t(mb)];
        while (p >= 0 && skel->bone_name(p).find("_metacarpal_") != std::string::npos) p = parent[size_t(p)];
        // The climb above passes over metacarpals, so a finger's rotation is taken relative to the
        // hand. If the bone it ends at is not in the bank, the track is used as a global rotation.
        if (p >= 0)
            if (auto pb = bank_of.find(skel->bone_name(p)); pb != bank_of.end()) tr_parent[i] = pb->second;
        Quat r = mb < 0 ? Quat{} : rest_g[size_t(mb)];
        const std::string& gn = game[i];
        if (mb >= 0 && gn.size() > 2) {
            const std::string stem = gn.substr(0, gn.size() - 2), sfx = gn.substr(gn.size() - 2);
            for (const auto& [a, b] : LIMB_CHILD)
                if (stem == a)
                    if (auto ch = bone.find(std::string(b) + sfx); ch != bone.end()) {
                        const Vec3 d = skel->bone_global_rest(ch->second).origin - skel->bone_global_rest(mb).origin;
                        const ClipVec& cd = ClipBank::dirs[i];
                        // Turns the rest pose until the bone points at its child as it does in the
                        // clips' own rest. A rig modelled with lowered arms and one with spread
                        // arms then strike the same pose from one clip.
                        r = (_rot_between(d, Vec3(float(cd.x), float(cd.y), float(cd.z))) * r).normalized();
                    }
        }
        tr_rest[i] = r;
    }
    tr_hip = bone.count("pelvis") ? bone.at("pelvis") : -1;
    double low = 99;
    for (const char* b : {"ball_l", "ball_r"})
        if (bone.count(b)) low = std::min(low, double(skel->bone_global_rest(bone.at(b)).origin.y));
    // Hip tracks are stored as multiples of this height, so tall and short models crouch in
    // proportion; at least 0.1, because _tripo_play divides by it.
    if (tr_hip >= 0) tr_hip_h = std::max(0.1, double(skel->bone_global_rest(tr_hip).origin.y) - low);
    clip_ready = true;
    _seat_staff();
    _setup_props();
    // The alternate palette cools the whole model.
    if (palette == 1)
        for (size_t i = 0; i < surf_mats.size(); ++i) {
            // Red and green are lowered and blue is kept. base_cols changes too, or _materials
            // would restore the old colours on the next frame.
            base_cols[i] = Color{base_cols[i].r * 0.72f, base_cols[i].g * 0.82f, base_cols[i].b, base_cols[i].a};
            surf_mats[i]->albedo = base_cols[i];
        }
    _setup_finger_axes();
    _setup_tripo_face(fid());
    _setup_face_paint();
    _shade_head_prop();
}

// The rotation and cap tables are emptied each frame, so a bone that no clip drives now falls back
// to the solved pose in _drive.
void ModelView::_tripo_tick(const Fighter& f, const Fighter* grappler, double delta) {
    clip_rot.clear();
    clip_bw.clear();
    clip_body = clip_lying = false;
    layer_yaw = 0;
    air_tumble = f.state == FighterState::hitstun && f.y > 0.05;
    // A keyed pose takes over quickly: at 30 per second a full clip is gone in a thirtieth of a
    // second. Clearing tr_cur makes the next clip count as a new start.
    if (pose().keyed_now) {
        clip_w = toward(clip_w, 0, 30 * delta);
        tr_cur.clear();
        tr_hip_off = lerp(tr_hip_off, Vec3{}, float(std::min(1.0, 20 * delta)));
        return;
    }
    _tripo_play(AnimMap::pick(f, fid(), grappler), f, delta);
}

void ModelView::_tripo_play(const ClipRequest& rq, const Fighter& f, double delta) {
    const ClipRecord* c = rq.clip.empty() ? nullptr : ClipBank::clip(rq.clip);
    // No request, or a clip the bank lacks: the weight falls over a tenth of a second and the hips
    // glide back to rest.
    if (!c) {
        clip_w = toward(clip_w, 0, 10 * delta);
        tr_cur.clear();
        tr_hip_off = lerp(tr_hip_off, Vec3{}, float(std::min(1.0, 12 * delta)));
        return;
    }
    const bool attacking = f.state == FighterState::attack;
    bool restart = rq.clip != tr_cur || rq.key != tr_key;
    // The same move done twice in a row has the same clip and key; the frame counter falling back
    // is what tells them apart.
    if (attacking && f.move_frame < tr_move_frame) restart = true;
    // Kept every frame, so the next frame compares with this one (a repeated move falls back in frames).
    tr_key = rq.key;
    // Outside an attack it is -1, lower than any move frame, so the next attack is not mistaken
    // for a repeat.
    tr_move_frame = attacking ? f.move_frame : -1;
    if (restart) {
        // Fades from the pose last put out, even one caught halfway through another fade, so a
        // quick change of clips does not snap.
        tr_prev = tr_out;
        tr_fade = 0;
        tr_hip_from = tr_hip_off;
        tr_fade_rate = rq.fade;
        tr_cur = rq.clip;
        tr_time = rq.start;
    }
    // The request dictates the time here, and it changes once per simulation frame. The last two
    // times are kept so that drawn frames between them can be filled in.
    if (rq.t) {
        const double t = *rq.t;
        if (restart) {
            // Both times start equal, or the first frame would blend from a time that belonged to
            // the previous clip.
            tr_t_prev = tr_t_now = t;
            tr_pf = sim_frame;
        } else if (sim_frame != tr_pf) {
            tr_t_prev = tr_t_now;
            tr_t_now = t;
            tr_pf = sim_frame;
        }
        tr_time = t;
        // With times 0.10 and 0.12 and smooth_alpha 0.5 the clip shows 0.11, at most one
        // simulation frame late. A jump of 0.25 seconds or more is taken at once, and a negative
        // smooth_alpha turns the blending off.
        if (smooth_alpha >= 0 && std::abs(tr_t_now - tr_t_prev) < 0.25)
            tr_time = tr_t_prev + (tr_t_now - tr_t_prev) * smooth_alpha;
    } else {
        tr_time += delta * rq.speed;
        if (rq.loop) {
            const double span = std::max(0.01, c->dur);
            tr_time = std::fmod(tr_time, span);
            // A negative speed makes fmod return a negative rest: -0.2 in a clip of 1 second
            // becomes 0.8.
            if (tr_time < 0) tr_time += span;
        } else {
            // A clip that does not loop holds its last frame.
            tr_time = std::min(tr_time, c->dur);
        }
    }
    clip_w = toward(clip_w, rq.w, 14 * delta);
    clip_body = rq.body;
    clip_lying = rq.lying;
    tr_fade = std::min(1.0, tr_fade + delta * tr_fade_rate);
    _tr_sample(*c);
    // Hips more than 55% of their height below rest count as lying even if the request does not
    // say so, and _ground then rests the body and not just the feet on the floor.
    if (tr_hip_off.y / tr_hip_h < -0.55) clip_lying = true;
    if (rq.arms < 1) _layer_w(LAYER_ARMS, std::size(LAYER_ARMS), rq.arms);
    _style_layer(f);
}

// Reads one moment of a clip into local bone rotations and a hip offset, blended with the pose the
// fade began from. Results go to clip_rot for this frame, and to tr_out, which lasts so that the
// next fade can start there.
void ModelView::_tr_sample(const ClipRecord& c) {
    // 0.5 seconds at 30 frames per second is frame 15. Times past the end stay on the last frame,
    // where f0 and f1 are the same.
    const double fr = std::clamp(tr_time * c.fps, 0.0, double(c.frames - 1));
    const int64_t f0 = int64_t(fr), f1 = std::min<int64_t>(f0 + 1, c.frames - 1);
    const float u = float(fr - double(f0));
    // Eases the fade at both ends: a quarter of the way through it has covered about 16%.
    const double s = tr_fade, k = s * s * (3 - 2 * s);
    const size_t nb = tr_idx.size();
    std::vector<Quat> g(nb);
    for (size_t i = 0; i < nb; ++i) {
        const Quat a = to_quat(ClipBank::quat_at(c, f0, int64_t(i))), b = to_quat(ClipBank::quat_at(c, f1, int64_t(i)));
        g[i] = (Quat::slerp(a, b, u) * tr_rest[i]).normalized();
        const int mb = tr_idx[i];
        if (mb < 0) continue;
        const int p = tr_parent[i];
        // The tracks are global, so the parent's turn is taken out. That reads g[p], which has to
        // be filled already: the bank must list a parent before its children.
        Quat local = p >= 0 ? (g[size_t(p)].inverse() * g[i]).normalized() : g[i];
        // A bone that had no rotation in the last pose skips the fade and takes the clip's at
        // once.
        if (k < 1)
            if (auto it = tr_prev.find(mb); it != tr_prev.end()) local = Quat::slerp(it->second, local, float(k));
        clip_rot[mb] = local;
        tr_out[mb] = local;
    }
    const ClipVec h0 = ClipBank::hips_at(c, f0), h1 = ClipBank::hips_at(c, f1);
    const ClipVec a = ClipBank::hips_at(c, 0), b = ClipBank::hips_at(c, c.frames - 1);
    const double du = fr / double(std::max<int64_t>(1, c.frames - 1));
    Vec3 h{float(h0.x + (h1.x - h0.x) * u), float(h0.y + (h1.y - h0.y) * u), float(h0.z + (h1.z - h0.z) * u)};
    // Takes out the steady travel between the clip's first and last frames, since the simulation
    // moves the fighter. A clip that goes from 0 to 1 and is at 0.6 halfway leaves 0.1. The sway
    // left over is held within 0.3 hip heights; the vertical part is kept whole.
    h.x = std::clamp(h.x - float(a.x + (b.x - a.x) * du), -0.3f, 0.3f);
    h.z = std::clamp(h.z - float(a.z + (b.z - a.z) * du), -0.3f, 0.3f);
    const Vec3 target = h * float(tr_hip_h);
    tr_hip_off = k < 1 ? tr_hip_from + (target - tr_hip_from) * float(k) : target;
}

void ModelView::_layer_w(const char* const* names, size_t n, double w) {
    for (size_t i = 0; i < n; ++i)
        if (auto it = bone.find(names[i]); it != bone.end()) {
            auto cap = clip_bw.find(it->second);
            clip_bw[it->second] = std::min(cap == clip_bw.end() ? 1.0 : cap->second, w);
        }
}

void ModelView::_style_layer(const Fighter& f) {
    if (tr_hip >= 0)
        if (auto it = clip_rot.find(tr_hip); it != clip_rot.end()) {
            // How far the clip turns the hips from their rest, read as a heading. 40% of it goes
            // into layer_yaw, scaled by the clip's weight, and this happens even when the style
            // layer is off.
            const Quat dq = it->second * rest_l[size_t(tr_hip)].inverse();
            const Vec3 fw = dq.rotate({0, 0, 1});
            layer_yaw = std::atan2(fw.x, fw.z) * clip_w * 0.4;
        }
    if (!layer_on_) return;
    auto row = Styles::LAYER.find(fid());
    if (row == Styles::LAYER.end()) return;
    const StyleLayer& L = row->second;
    if (f.state == FighterState::idle || f.state == FighterState::crouch || f.state == FighterState::walk) {
        // In a walk the legs' cap goes halfway back to 1, so 0.4 becomes 0.7 and more of the
        // clip's steps survive.
        _layer_w(LAYER_LEGS, std::size(LAYER_LEGS), f.state == FighterState::walk ? (L.legs + 1) * 0.5 : L.legs);
        _layer_w(LAYER_SPINE, std::size(LAYER_SPINE), L.spine);
        if (L.arms) _layer_w(LAYER_ARMS, std::size(LAYER_ARMS), *L.arms);
    } else if (f.state == FighterState::attack && f.move) {
        const std::string& key = f.move->id;
        // In an attack the layer is limited to the fighter's listed signature moves, and below to
        // those that have a pose to show.
        if (std::find(L.sig_keys.begin(), L.sig_keys.end(), key) == L.sig_keys.end()) return;
        const Signature* sg = Styles::sig(fid(), key);
        if (!sg || sg->pose.empty()) return;
        // Lengths are at least 1, so no smoothstep gets an empty range.
        const double su = double(std::max<int64_t>(1, f.move->startup)), ac = double(std::max<int64_t>(1, f.move->active)),
                     rc = double(std::max<int64_t>(1, f.move->recovery)), m = double(f.move_frame);
        // Startup 10, active 4 and recovery 20: the signature pose comes in from frame 4 to 10,
        // holds until 14 and is gone at 26.
        const double a = smoothstep(0.4 * su, su, m) * (1 - smoothstep(su + ac, su + ac + 0.6 * rc, m));
        // At a = 0 the cap is 1 and the clip rules; at a = 1 it is the style's own value and the
        // solved pose shows through.
        _layer_w(LAYER_ARMS, std::size(LAYER_ARMS), 1 + (L.sig_arms - 1) * a);
        _layer_w(LAYER_LEGS, std::size(LAYER_LEGS), 1 + (L.sig_legs - 1) * a);
        _layer_w(LAYER_SPINE, std::size(LAYER_SPINE), 1 + (L.sig_spine - 1) * a);
    }
}

// ---------------------------------------------------------------- the frame

std::vector<std::string> ModelView::sync(const Fighter& f, double delta, double team_chi) {
    return sync_with(f, nullptr, delta, team_chi);
}

// The order matters: hands and clip are prepared, _drive writes the bones, and the ground, trail
// and effects read the finished pose. _trail also has to run before _smear_tick, which uses the
// limb it picked. Without a model only the base view's work is done.
std::vector<std::string> ModelView::sync_with(const Fighter& f, const Fighter* grappler, double delta, double team_chi) {
    // Each step is timed under its own label, so the profiler can split a model's frame.
    static const std::string K_BASE = "mv.base_sync", K_CLIP = "mv.clip_tick", K_DRIVE = "mv.drive",
                             K_AIM = "mv.aim_after", K_GROUND = "mv.ground", K_WEAPON = "mv.weapon",
                             K_TRAIL = "mv.trail_smear", K_MATS = "mv.materials", K_FACE = "mv.face",
                             K_FLEX = "mv.armour_flex", K_PHYS = "mv.phys";
    int64_t t0 = Prof::t();
    std::vector<std::string> out = FighterView::sync(f, delta, team_chi);
    Prof::add(K_BASE, t0);
    if (!model) return out;
    // After the base sync, so that a thrown fighter's carried position replaces the one set there.
    if (tripo_ && grappler)
        if (const auto c = carry_over(f, *grappler)) {
            position.x = float(c->first);
            position.y = float(c->second);
        }
    for (const auto& zone : armour())
        for (MeshInstance* mi : zone) mi->visible = false;
    if (!skel) return out;
    _hands(f, delta);
    t0 = Prof::t();
    // Three cases: an auto-rigged model with a bank plays its clips, another rig uses its own clip
    // tick, and an auto-rigged one without a bank has just the solved pose.
    if (clip_ready) _tripo_tick(f, grappler, delta);
    else if (!tripo_) _clip_tick(f, delta);
    Prof::add(K_CLIP, t0);
    t0 = Prof::t();
    _drive(std::min(delta, 0.1), &f);
    Prof::add(K_DRIVE, t0);
    // After _drive, because it sets the rotation of every bone and would wipe out corrections made
    // earlier.
    if (clip_ready) {
        t0 = Prof::t();
        _aim(f, delta);
        _tripo_after_drive();
        Prof::add(K_AIM, t0);
    }
    t0 = Prof::t();
    const RigPose& rig = pose().rig;
    // A clip that moves the whole body brings its own weight shift, so at full weight just 20% of
    // the solved lunge is kept.
    const double lunge = rig.hips_x * (tripo_ && clip_ready && clip_body ? 1 - 0.8 * clip_w : 1.0);
    model->position = Vec3(float(lunge), 0, 0);
    // After the lunge and the bones are in place, since it measures where they ended up.
    _ground(f.y);
    Prof::add(K_GROUND, t0);
    t0 = Prof::t();
    _drive_weapon(f.weapon, f.weapon_x);
    Prof::add(K_WEAPON, t0);
    t0 = Prof::t();
    _trail(f);
    _smear_tick(f);
    Prof::add(K_TRAIL, t0);
    t0 = Prof::t();
    _materials(f);
    Prof::add(K_MATS, t0);
    t0 = Prof::t();
    _face_paint_tick(&f, delta);
    Prof::add(K_FACE, t0);
    t0 = Prof::t();
    _armour_flex();
    Prof::add(K_FLEX, t0);
    t0 = Prof::t();
    _phys(std::min(delta, 0.1));
    Prof::add(K_PHYS, t0);
    return out;
}

void ModelView::_hands(const Fighter& f, double delta) {
    for (size_t s = 0; s < 2; ++s) {
        // A hand that holds a drawn weapon grips it.
        const Hand h = weapon_hold[s] && weapon_shown == "drawn" ? Hand::grip : pose().hand_form[s];
        hand_eff[s] = h;
        const HandCurl& hc = Styles::HANDS[size_t(h)];
        const HandMeta& hm = Styles::HANDS_META[size_t(h)];
        const std::array<double, 5> wanted = {hc.seg1, hc.seg2, hc.seg3, hc.thumb1, hc.thumb2};
        const std::array<double, 5> want_m = {hm.index, hm.middle, hm.ring, hm.little, hm.spread};
        // One entry per hand form, indexed by the Hand value, so a new form needs its number here
        // in the same order.
        static constexpr double GAP[HAND_COUNT] = {0.8, 0.8, 0.75, 0.2, 0.3, 0.35, 0.9, 0.9, 0.85, 0.6, 0.5, 0.8};
        // At 60 frames per second a is 0.3, so a finger covers 30% of what is left each frame. The
        // limit of 1 keeps a long frame from overshooting.
        const double a = std::min(1.0, 18 * delta), b = std::min(1.0, 14 * delta);
        for (size_t k = 0; k < 5; ++k) {
            curl[s][k] += (wanted[k] - curl[s][k]) * a;
            curl_m[s][k] += (want_m[k] - curl_m[s][k]) * b;
        }
        finger_gap[s] += (GAP[size_t(h)] - finger_gap[s]) * b;
    }
}

// Finds a global rotation for each bone, turns it into a local one and blends the clip over it.
// Sources rank in this order: a solved target, a finger slot, a metacarpal slot, then the rest
// pose carried along by the parent.
void ModelView::_drive(double delta, const Fighter* f) {
    const int n = skel->bone_count();
    if (int(g_.size()) != n) g_.assign(size_t(n), Quat{});
    std::vector<std::optional<Quat>> wanted(static_cast<size_t>(n));
    std::map<int, Quat> extra;
    const RigPose& rig = pose().rig;
    const auto& cur = pose().cur;
    if (!v2) {
        for (const auto& chain : CHAINS) {
            // The running sum of joint angles, since a bone's global angle includes all the joints
            // before it in the chain.
            double acc = 0;
            Quat al = chain[0] == Joint::spine ? Quat{} : align[idx(chain[0])];
            for (Joint j : chain) {
                const double a = cur[idx(j)];
                acc += a;
                const auto& bones = MAP[idx(j)];
                const double share = 1.0 / double(bones.size());
                double part = 0;
                for (const char* bn : bones) {
                    auto it = bone.find(bn);
                    if (it == bone.end()) continue;
                    part += share;
                    // Shares a joint's angle among its bones. Spine 0.2 and chest 0.4 over two
                    // bones: the first stands at 0.4 in all, the second at 0.6.
                    const double ang = acc - a * (1 - part);
                    if (auto ab = align_b.find(it->second); ab != align_b.end()) al = ab->second;
                    Quat r = Quat::axis_angle(SWING, float(ang)) * al;
                    // The chest's yaw is shared the same way. The neck and head have global
                    // targets of their own, so they do not inherit it and keep facing forward.
                    if (j == Joint::chest) r = Quat::axis_angle(UP, float(rig.chest_yaw * part)) * r;
                    wanted[size_t(it->second)] = (r * rest_g[size_t(it->second)]).normalized();
                }
            }
        }
    }
    if (v2) _want_v2(wanted, extra, delta, f);
    else if (tface) _face_drive(extra, delta, f);
    // Needs parents to have lower indices than their children, because g_ of the parent is read
    // here.
    for (int i = 0; i < n; ++i) {
        const int p = parent[size_t(i)];
        const Quat pg = p >= 0 ? g_[size_t(p)] : Quat{};
        Quat g;
        if (wanted[size_t(i)]) {
            g = *wanted[size_t(i)];
        } else if (auto fi = finger.find(i); fi != finger.end()) {
            const Slot sl = fi->second;
            Quat fb = pg * rest_l[size_t(i)];
            // Spread goes on before curl, so a finger bends in the plane it was spread to.
            if (auto sp = finger_spread.find(i); sp != finger_spread.end())
                fb = fb * Quat::axis_angle(sp->second.first, float(sp->second.second * finger_gap[size_t(sl.hand)]));
            const auto ax = finger_ax.find(i);
            // The axis measured for this bone if there is one, else the common X axis.
            g = fb * Quat::axis_angle(ax != finger_ax.end() ? ax->second : FINGER_AXIS,
                                      float(curl[size_t(sl.hand)][size_t(sl.idx)]));
        } else if (auto mi = meta.find(i); mi != meta.end()) {
            const Slot sl = mi->second;
            const auto& cm = curl_m[size_t(sl.hand)];
            if (auto ax = meta_ax.find(i); ax != meta_ax.end())
                g = pg * rest_l[size_t(i)] * Quat::axis_angle(ax->second.curl, float(0.6 * cm[size_t(sl.idx)])) *
                    Quat::axis_angle(ax->second.spread, float(cm[4] * META_SPREAD[sl.idx] * ax->second.sign));
            else
                g = pg * rest_l[size_t(i)] * Quat::axis_angle(FINGER_AXIS, float(cm[size_t(sl.idx)])) *
                    Quat::axis_angle(SPREAD_AXIS, float(cm[4] * META_SPREAD[sl.idx]));
            drove.insert(i);
        } else {
            g = pg * rest_l[size_t(i)];
            // Multiplied from the left, so the extra turn is about the skeleton's axes and not the
            // bone's own.
            if (auto ex = extra.find(i); ex != extra.end()) g = ex->second * g;
        }
        g = g.normalized();
        g_[size_t(i)] = g;
        Quat q = p >= 0 ? (pg.inverse() * g).normalized() : g;
        // The clip is blended into the local rotation alone; g_ keeps the solved pose without it.
        // A bone with no cap takes the clip at its full weight.
        if (auto cr = clip_rot.find(i); cr != clip_rot.end()) {
            auto cap = clip_bw.find(i);
            q = Quat::slerp(q, cr->second, float(clip_w * (cap == clip_bw.end() ? 1.0 : cap->second)));
        }
        skel->set_bone_pose_rotation(i, q);
    }
    // Offsets start from a stored rest position where there is one, else from the skeleton's, so
    // they do not add up over frames.
    for (const auto& [b, off] : fpos) {
        auto pr = pos_rest.find(b);
        skel->set_bone_pose_position(b, (pr == pos_rest.end() ? skel->bone_rest(b).origin : pr->second) + off);
    }
}

void ModelView::_hips_after() {
    if (tr_hip < 0) return;
    // Scaled by the clip's weight, so the hips return to rest as the clip fades.
    skel->set_bone_pose_position(tr_hip, skel->bone_rest(tr_hip).origin + tr_hip_off * float(clip_w));
}

// From the skeleton through the model and the root, leaving out the view's own position. Heights
// are therefore in the scaled units that _ground needs.
Vec3 ModelView::_bone_local(int bi) const {
    const Vec3 in_skel = skel->bone_global_pose(bi).origin;
    const Vec3 in_model = skel_x.xform(in_skel);
    const Vec3 in_root = model->transform().xform(in_model);
    return root()->transform().xform(in_root);
}

// Shifts the root so that the lowest contact point meets the floor. Above 0.05 the fighter counts
// as airborne and the last height is kept.
void ModelView::_ground(double y) {
    if (y > 0.05) return;
    const bool lying = pose().tilt > 0.35 || (tripo_ && clip_body && clip_lying);
    double low = 1e9;
    bool any = false;
    auto take = [&](double h) {
        low = std::min(low, h);
        any = true;
    };
    Vec3 rp = root()->position;
    // Set to zero before measuring, or last frame's correction would be measured along with the
    // pose.
    root()->position = Vec3(rp.x, 0, rp.z);
    // A foot bone sits above its sole: with rest height 0.09 and scale 0.9, a bone at 0.10 has its
    // sole at about 0.019.
    auto sole_h = [&](int bi, double rest) { return double(_bone_local(bi).y) - rest * model_scale; };
    if (pose().kneel) {
        // The calf bone starts at the knee; 0.06 is allowed for the knee's thickness. The soles
        // still count, so a planted foot is not pushed through the floor.
        for (const char* c : {"calf_l", "calf_r"})
            if (auto it = bone.find(c); it != bone.end()) take(_bone_local(it->second).y - 0.06);
        for (const auto& [bi, rest] : sole) take(sole_h(bi, rest));
    } else if (lying) {
        for (const char* b : GROUND_BONES)
            if (auto it = bone.find(b); it != bone.end()) take(_bone_local(it->second).y - 0.07);
    } else {
        for (const auto& [bi, rest] : sole) take(sole_h(bi, rest));
    }
    // Cancels the small height y as well: low 0.02 and y 0.03 give -0.05. With no contact bone
    // found the root stays at zero.
    if (any) root()->position = Vec3(rp.x, float(-(low + y)), rp.z);
}

void ModelView::_materials(const Fighter& f) {
    const ViewState& st = state();
    double sum = 0;
    int64_t top = 0;
    for (int64_t s : st.shown_stage) {
        sum += double(s);
        top = std::max(top, s);
    }
    // Stages summed over the zones and divided by 16: a sum of 8 gives 0.5, which mixes in 17.5%
    // of the bruise colour.
    const float avg = float(sum / 16.0);
    const bool crack = top == 4;
    const double t = st.t;
    const Rgb ec = elem_col();
    for (size_t i = 0; i < surf_mats.size(); ++i) {
        StandardMaterial& m = *surf_mats[i];
        // Starts from the base colour each frame, so bruises do not build up and fade again when
        // the stages fall.
        Color c = mix(base_cols[i], BRUISE, 0.35f * avg);
        if (f.exhausted) c = mix(c, Color{0.45f, 0.45f, 0.48f}, 0.5f);
        c.a = base_cols[i].a;
        m.albedo = c;
        // Glows compete in this order: cracks, evolved, flash. The strongest strength is kept, but
        // the last one active sets the colour, so a flash is white whatever lies under it.
        double g = 0;
        Color gc = CRACK;
        if (crack) g = 0.25 + 0.15 * std::sin(9 * t);
        if (f.evolved > 0) {
            g = std::max(g, 0.35 + 0.2 * std::sin(6 * t));
            gc = Color{float(ec.r), float(ec.g), float(ec.b)};
        }
        if (st.flash > 0) {
            g = std::max(g, 1.2 * st.flash);
            gc = Color{1, 1, 1};
        }
        // The tint's glow returns just when no other effect is lit.
        if (g == 0 && (tint_glow.r > 0 || tint_glow.g > 0 || tint_glow.b > 0)) {
            g = 0.6;
            gc = tint_glow;
        }
        m.emission_enabled = g > 0;
        m.emission = gc;
        m.emission_energy = float(g);
    }
}

// Shows the bone armour by damage and passes muscle size to the model. Cuffs and greaves disappear
// once their zone reaches stage 3; the staff stays visible.
void ModelView::_armour_flex() {
    for (auto& [zone, meshes] : bone_armour) {
        bool shown = zone == "staff";
        if (zone == "arms") shown = state().shown_stage[body::zi(body::Zone::arms)] < 3;
        if (zone == "legs") shown = state().shown_stage[body::zi(body::Zone::legs)] < 3;
        for (MeshInstance* mi : meshes) mi->visible = shown;
    }
    auto width = [&](body::Zone z) {
        const auto& ms = zone_meshes()[body::zi(z)];
        // The hidden base mesh still carries the build as its scale: 1 gives 0, 1.15 gives 0.5,
        // and 1.3 or more gives 1.
        return ms.empty() ? 0.0 : std::clamp((double(ms[0]->scale.x) - 1) / 0.3, 0.0, 1.0);
    };
    const double arms = width(body::Zone::arms), legs = width(body::Zone::legs);
    // The chest varies much less, so a scale of 1.06 is already full.
    const double core = std::clamp((double(pivot(Joint::chest)->scale.x) - 1) / 0.06, 0.0, 1.0);
    for (auto& [mi, names] : flex_idx) {
        if (auto it = names.find("flex_arms"); it != names.end()) mi->set_blend_shape(it->second, float(arms));
        if (auto it = names.find("flex_legs"); it != names.end()) mi->set_blend_shape(it->second, float(legs));
        if (auto it = names.find("flex_core"); it != names.end()) mi->set_blend_shape(it->second, float(core));
    }
}

}  // namespace velmora
