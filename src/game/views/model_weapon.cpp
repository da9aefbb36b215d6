// Weapons on the skinned model: items sheathed at the hips, on the back or along the forearms, held in
// the hands or across both for a pole while drawn, and lying on the floor while dropped.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/views/model_view.h"
#include "platform/io/files.h"
#include "platform/render/gltf_model.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/skeleton.h"
#include "sim/fighter.h"

namespace velmora {

// How a prop is held: its grip point, which way its hilt lies, the grip mode and a fist grip's tilt.
struct PropFit {
    // Matched against a weapon's prop name by fit_of; the fallback fits leave it empty.
    const char* name;
    // In the prop's own axes. place() puts this point on the requested hand or body position, so
    // the prop's origin lands away from that position by this offset.
    Vec3 grip;
    // Used as a sign, 1 or -1: with 1 the hilt lies toward the prop's +Y end, with -1 toward its
    // -Y end.
    float hilt;
    // Compared as text in _drive_weapon while the weapon is drawn; a mode that matches none of the
    // branches there is held like a fist grip.
    const char* mode;
    // Blend for the fist grip: 0 lays the item straight across the palm, and larger values turn it
    // toward the fingers.
    float tilt;
};

namespace {

struct WeaponLook {
    const char* fid;
    // Size of the plain cylinder that stands in when the prop can't be loaded.
    float len, rad;
    Color col;
    // How many items the fighter carries. Item 0 goes with the right hand and item 1 with the
    // left.
    int items;
    const char* props[2];
};
const WeaponLook WEAPON_LOOK[] = {
    {"bao", 1.6f, 0.03f, {0.45f, 0.3f, 0.16f}, 1, {"bian_dan", "bian_dan"}},
    {"mei", 0.45f, 0.02f, {0.78f, 0.8f, 0.84f}, 2, {"butterfly_sword", "butterfly_sword"}},
    {"lin", 0.5f, 0.025f, {0.28f, 0.17f, 0.1f}, 2, {"tonfa", "tonfa"}},
    {"she", 0.6f, 0.02f, {0.62f, 0.45f, 0.25f}, 2, {"maculele_stick", "maculele_stick"}},
    {"zui", 0.28f, 0.07f, {0.85f, 0.6f, 0.2f}, 1, {"gourd", "gourd"}},
    {"long", 0.45f, 0.03f, {0.2f, 0.16f, 0.12f}, 2, {"mai_sok", "mai_sok"}},
    {"yong", 0.75f, 0.028f, {0.36f, 0.24f, 0.14f}, 1, {"gonbong", "gonbong"}},
    {"tai", 0.3f, 0.015f, {0.1f, 0.1f, 0.12f}, 1, {"iron_fan", "iron_fan"}},
    {"ying", 2.0f, 0.025f, {0.55f, 0.4f, 0.22f}, 1, {"uurga", "uurga"}},
    {"ba", 0.13f, 0.052f, {0.93f, 0.89f, 0.78f}, 2, {"dambe_wrap", "dambe_wrap"}},
    {"wu", 1.0f, 0.016f, {0.72f, 0.74f, 0.78f}, 1, {"katana", "katana"}},
    {"kalari", 0.75f, 0.02f, {0.75f, 0.72f, 0.66f}, 2, {"val", "paricha"}},
    {"sh_silat", 1.2f, 0.016f, {0.3f, 0.2f, 0.12f}, 1, {"tongkat", "tongkat"}},
    {"sh_zulu", 1.1f, 0.014f, {0.7f, 0.55f, 0.35f}, 2, {"induku", "ihawu"}},
};

const PropFit PROP_FITS[] = {
    {"butterfly_sword", {0, 0.1f, 0}, 1, "fist", 0.45f}, {"tonfa", {0, 0.215f, 0.065f}, 1, "tonfa", 0.45f},
    {"maculele_stick", {0, -0.15f, 0}, -1, "fist", 0.5f}, {"mai_sok", {0, -0.16f, 0}, -1, "fist", 0.5f},
    {"gonbong", {0, -0.2f, 0}, -1, "fist", 0.5f},       {"iron_fan", {0, -0.06f, 0}, -1, "fist", 0.6f},
    {"uurga", {0, -0.4f, 0}, -1, "pole", 0.45f},        {"katana", {0, -0.36f, 0}, -1, "fist", 0.5f},
    {"val", {0, 0.31f, 0}, 1, "fist", 0.5f},            {"paricha", {0, 0.02f, 0}, 1, "shield", 0.45f},
    {"gourd", {0, 0.36f, 0}, 1, "swing", 0.45f},        {"bian_dan", {0, 0, 0}, 1, "pole", 0.45f},
    {"dambe_wrap", {0, 0, 0}, 1, "wrap", 0.45f},        {"tongkat", {0, 0, 0}, 1, "pole", 0.45f},
    {"induku", {0, -0.4f, 0}, -1, "fist", 0.5f},        {"ihawu", {0, 0, 0}, 1, "shield", 0.45f},
};
// Fits for items whose prop file wasn't found. Their zero grip holds the plain cylinder at its
// middle.
const PropFit FIT_FIST{"", {0, 0, 0}, 1, "fist", 0.4f}, FIT_POLE{"", {0, 0, 0}, 1, "pole", 0.45f},
    FIT_WRAP{"", {0, 0, 0}, 1, "wrap", 0.45f};

// Where one item sheathes, in its anchor's frame: x runs sideways, y up the body and z forward.
// "at" is the offset from the anchor bone, "u" the way the hilt points, and "z" the way the item's
// own Z should face, forward when unset. An anchor given here overrides the row's.
struct SheathItem {
    Vec3 at, u;
    std::optional<Vec3> z;
    const char* anchor;
};
struct SheathRow {
    const char* fid;
    const char* anchor;
    // Mirrors item 0 to the right side of the body, so one entry can serve a pair.
    bool sym;
    // Needs at least one entry. A weapon with more items than entries reuses the last one.
    std::vector<SheathItem> items;
};
const SheathRow SHEATH_LAYOUT[] = {
    {"mei", "hips", true, {{{0.2f, 0.06f, -0.02f}, {-0.25f, 0.8f, 0.5f}, {}, nullptr}}},
    {"lin", "hips", true, {{{0.23f, 0.05f, 0}, {0.1f, 0.95f, 0}, Vec3{-1, 0, 0}, nullptr}}},
    {"she", "back", true, {{{0.08f, -0.04f, -0.17f}, {-0.4f, 0.88f, -0.1f}, {}, nullptr}}},
    {"yong", "back", false, {{{0, -0.04f, -0.18f}, {0.35f, 0.9f, -0.1f}, {}, nullptr}}},
    {"tai", "hips", false, {{{-0.23f, 0.1f, 0.06f}, {-0.15f, 0.9f, 0.3f}, {}, nullptr}}},
    {"ying", "back", false, {{{0, -0.1f, -0.27f}, {-0.15f, -0.95f, -0.3f}, {}, nullptr}}},
    {"bao", "back", false, {{{0, 0.15f, -0.27f}, {0.3f, 0.93f, -0.2f}, {}, nullptr}}},
    {"wu", "hips", false, {{{0.28f, 0.04f, -0.03f}, {-0.25f, 0.85f, 0.3f}, {}, nullptr}}},
    {"kalari", "hips", false,
     {{{-0.2f, 0.06f, 0}, {0.1f, 0.8f, 0.5f}, {}, nullptr}, {{0, -0.1f, -0.27f}, {0, 0, 1}, {}, "back"}}},
    {"sh_silat", "back", false, {{{0, 0.05f, -0.2f}, {0.3f, 0.93f, -0.1f}, {}, nullptr}}},
    {"sh_zulu", "back", false,
     {{{0.05f, 0, -0.2f}, {-0.3f, 0.9f, -0.1f}, {}, nullptr}, {{-0.05f, 0, -0.24f}, {0, 1, 0}, {}, nullptr}}},
};
// Made scabbards by prop: the span along the item's axis, the radius at the mouth, the depth factor.
struct ScabbardRow {
    const char* prop;
    // For butterfly_sword the span from -0.158 to 0.05 makes a body 0.208 long, centred at -0.054.
    float y0, y1, r, depth;
    Color col;
};
const ScabbardRow SCABBARD[] = {{"butterfly_sword", -0.158f, 0.05f, 0.017f, 0.62f, {0.2f, 0.11f, 0.06f}},
                                {"val", -0.355f, 0.22f, 0.027f, 0.62f, {0.16f, 0.09f, 0.05f}}};

// Scabbards from prop files, by the item's prop: the scabbard's prop and its shift along the item's
// axis; the katana's saya goes by fighter, for item 0, and is fitted by its own scale and shift.
struct ScabbardProp {
    const char* item;
    const char* prop;
    float shift;
};
const ScabbardProp SCABBARD_PROP[] = {{"butterfly_sword", "bfs_scabbard", -0.065f}, {"val", "val_scabbard", -0.09f}};
constexpr std::pair<const char*, const char*> SHEATH_PROP[] = {{"wu", "katana_saya"}};
constexpr float SAYA_SCALE = 0.92f, SAYA_SHIFT = 0.151f;
const Color CORD_WOOD{0.85f, 0.75f, 0.5f};

// Bones that the weapon code looks up with bone.at() and no check of its own. A new unchecked
// lookup needs its bone added here; optional ones such as Head, head_end, foot_l and ball_l are
// tested with count() instead.
constexpr const char* READY_BONES[] = {"hand_l",     "hand_r",     "spine_03",    "pelvis",      "lowerarm_l",  "lowerarm_r",
                                       "thigh_l",    "thigh_r",    "spine_01",    "upperarm_l",  "upperarm_r",  "middle_01_l",
                                       "middle_01_r", "index_01_l", "index_01_r", "pinky_01_l", "pinky_01_r"};
// Slides along the pole, tried in this order, so small shifts come before large ones and both
// directions get a turn. _pole_xf scales them by 0.8, so 0.3 moves the pole by 0.24.
constexpr float STAFF_SLIDES[] = {0.0f, 0.3f, -0.3f, 0.55f, -0.55f, 0.7f, -0.7f};

const WeaponLook* look_of(std::string_view fid) {
    for (const WeaponLook& w : WEAPON_LOOK)
        if (fid == w.fid) return &w;
    return nullptr;
}

// The part of v at right angles to d. d may have any nonzero length. The result isn't normalized
// and shrinks toward zero as v lines up with d.
Vec3 perp(Vec3 v, Vec3 d) {
    const Vec3 u = d.normalized();
    return v - u * dot(v, u);
}

// Writes the three axes and the origin as the matrix's columns, four floats apart. The fourth
// element of each column keeps Mat4's default.
Mat4 axes(Vec3 x, Vec3 y, Vec3 z, Vec3 o) {
    Mat4 m;
    m.m[0] = x.x, m.m[1] = x.y, m.m[2] = x.z;
    m.m[4] = y.x, m.m[5] = y.y, m.m[6] = y.z;
    m.m[8] = z.x, m.m[9] = z.y, m.m[10] = z.z;
    m.m[12] = o.x, m.m[13] = o.y, m.m[14] = o.z;
    return m;
}

}  // namespace

// Accepts lowercase letters, digits and underscores, so a name can't carry a slash or a dot into
// the path. "katana" gives "assets/props/katana.glb"; "Katana" and an empty name give an empty
// string.
std::string ModelView::prop_path(std::string_view name) {
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return "";
    return name.empty() ? "" : "assets/props/" + std::string(name) + ".glb";
}

// Gate for the rest of the weapon code: the skeleton, a WEAPON_LOOK row and every bone in
// READY_BONES must be there. The answer is worked out once and kept, with a negative weapon_ready_
// meaning not yet asked.
bool ModelView::_weapon_ready() {
    if (weapon_ready_ >= 0) return weapon_ready_ == 1;
    // Stored before the checks so that each early return below leaves "no" as the kept answer.
    weapon_ready_ = 0;
    if (!skel || !look_of(fid())) return false;
    for (const char* b : READY_BONES)
        if (!bone.count(b)) return false;
    weapon_ready_ = 1;
    return true;
}

// Never returns null, so callers dereference it directly. An empty prop picks a fallback by
// fighter, and a named prop without a row gets the fist fit.
static const PropFit* fit_of(const std::string& prop, std::string_view fid) {
    if (prop.empty()) return fid == "bao" ? &FIT_POLE : (fid == "ba" ? &FIT_WRAP : &FIT_FIST);
    for (const PropFit& p : PROP_FITS)
        if (prop == p.name) return &p;
    return &FIT_FIST;
}

static std::shared_ptr<StandardMaterial> wood_mat(Color c, float roughness = 0.65f, float metallic = 0) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = c;
    m->roughness = roughness;
    m->metallic = metallic;
    return m;
}

// Returns null when the name is rejected, the file is absent or loading fails, and callers then
// choose their own fallback. The model hangs under a holder node, so the holder's transform can be
// replaced each frame without touching the model's own root transform.
Node* ModelView::_prop_node(const std::string& prop, Node* under) {
    const std::string p = prop_path(prop);
    auto gm = p.empty() || !Files::asset_exists(p) ? nullptr : GltfModel::load_cached(Files::asset_path(p));
    if (!gm) return nullptr;
    auto* holder = under->add<Node>("prop_" + prop);
    holder->add_child(gm->instance());
    // The nested call stops after one level because "gourd_cord" doesn't match this test. Without
    // a cord file a thin cylinder is used: 0.22 long and centred at 0.25, it reaches up to 0.36,
    // which is the gourd's grip height in PROP_FITS.
    if (prop == "gourd") {
        // The cord the gourd hangs by, a quarter metre above its origin.
        Node* cord = _prop_node("gourd_cord", holder);
        if (!cord) {
            cord = holder->add<Node>("cord");
            auto* mi = cord->add<MeshInstance>(Mesh::cylinder(0.004f, 0.004f, 0.22f, 6), "cord_line");
            mi->material_override = wood_mat(CORD_WOOD);
        }
        cord->name = "cord";
        cord->position = {0, 0.25f, 0};
    }
    return holder;
}

// Needs weapon_props_[i] filled in and a WEAPON_LOOK row for the fighter. It is called twice per
// item, for the carried copy and for the floor copy.
Node* ModelView::_weapon_node(size_t i, Node* under) {
    const WeaponLook& w = *look_of(fid());
    if (!weapon_props_[i].empty())
        if (Node* n = _prop_node(weapon_props_[i], under)) return n;
    auto* holder = under->add<Node>("prop_cyl_" + fid());
    auto* mi = holder->add<MeshInstance>(Mesh::cylinder(w.rad, w.rad, w.len, 10), "weapon");
    mi->material_override = wood_mat(w.col, 0.6f);
    return holder;
}

// Lowest Y reached by the meshes at or under n. The basis takes the place of n's own transform,
// which is ignored, while the children's transforms are applied on top. It measures bounding box
// corners, so a tilted round shape can read lower than its surface. With no mesh it returns 1e30.
float ModelView::_lowest(const Node* n, const Mat4& basis) {
    float low = 1e30f;
    if (auto* mi = dynamic_cast<const MeshInstance*>(n); mi && mi->mesh) {
        const Aabb bb = mi->mesh->aabb();
        // The three bits of c choose min or max per axis: c = 5 takes max x, min y and max z.
        for (int c = 0; c < 8; ++c)
            low = std::min(low, basis.point({c & 1 ? bb.max.x : bb.min.x, c & 2 ? bb.max.y : bb.min.y,
                                             c & 4 ? bb.max.z : bb.min.z})
                                    .y);
    }
    for (const auto& c : n->children()) low = std::min(low, _lowest(c.get(), basis * c->local_matrix()));
    return low;
}

// Tries a scabbard file for the item's prop, then a made one from SCABBARD, then, for item 0, the
// fighter's own. Each path adds exactly one sheath_fit_ entry, which keeps that list in step with
// the items; weapon_sheaths gets just the nodes that exist, so its indices can differ.
Node* ModelView::_scabbard_node(size_t i) {
    const std::string& prop = weapon_props_[i];
    for (const ScabbardProp& sp : SCABBARD_PROP)
        if (prop == sp.item)
            if (Node* n = _prop_node(sp.prop, skel)) {
                weapon_sheaths.push_back(n);
                sheath_fit_.push_back({1.f, sp.shift});
                return n;
            }
    const ScabbardRow* row = nullptr;
    for (const ScabbardRow& r : SCABBARD)
        if (prop == r.prop) row = &r;
    if (!row) {
        if (i == 0)
            for (const auto& [who, saya] : SHEATH_PROP)
                if (fid() == who)
                    if (Node* n = _prop_node(saya, skel)) {
                        weapon_sheaths.push_back(n);
                        sheath_fit_.push_back({SAYA_SCALE, SAYA_SHIFT});
                        return n;
                    }
        // The entry is added even without a scabbard, or the next item's fit would land in this
        // item's slot.
        sheath_fit_.push_back({1.f, 0.f});
        return nullptr;
    }
    auto wood = [](Color c, float metallic) { return wood_mat(c, 0.65f, metallic); };
    auto* holder = skel->add<Node>("scabbard");
    auto* body = holder->add<MeshInstance>(Mesh::cylinder(row->r, 0.55f * row->r, row->y1 - row->y0, 10), "sheath");
    body->position = {0, (row->y0 + row->y1) * 0.5f, 0};
    body->scale = {1, 1, row->depth};
    body->material_override = wood(row->col, 0);
    auto* ring = holder->add<MeshInstance>(Mesh::cylinder(1.12f * row->r, 1.12f * row->r, 0.012f, 10), "ring");
    // Half the ring's 0.012 height below y1, so its top edge is level with the mouth.
    ring->position = {0, row->y1 - 0.006f, 0};
    ring->scale = {1, 1, row->depth};
    ring->material_override = wood({0.78f, 0.6f, 0.2f}, 0.6f);
    weapon_sheaths.push_back(holder);
    sheath_fit_.push_back({1.f, 0.f});
    return holder;
}

// Returns, in skeleton space: the finger direction, the direction across the palm toward the index
// finger, the normal out of the palm, the grip point 55% of the way from wrist to middle knuckle,
// and the wrist. s is "l" or "r".
std::array<Vec3, 5> ModelView::_hand_frame(const char* s) const {
    auto at = [&](const std::string& b) { return skel->bone_global_pose(bone.at(b)).origin; };
    const std::string x = s;
    const Vec3 o = at("hand_" + x), mid = at("middle_01_" + x);
    const Vec3 f = (mid - o).normalized();
    const Vec3 a = (at("pinky_01_" + x) - at("index_01_" + x)).normalized();
    // The hands mirror each other, so the cross product's order is swapped to make the normal
    // leave the palm on both.
    const Vec3 n = (x == "r" ? cross(f, a) : cross(a, f)).normalized();
    const Vec3 h = perp(-a, f).normalized();
    return {f, h, n, o + (mid - o) * 0.55f, o};
}

// Places every item for the current pose. It works out the sheathed transform first, because the
// scabbard needs it in every state, then replaces it with a held one if the weapon is drawn. Run
// it after the pose is set, since it reads the bones' current positions.
void ModelView::_drive_weapon(WeaponState st, double floor_x) {
    if (!_weapon_ready()) return;
    const WeaponLook& w = *look_of(fid());
    const size_t count = size_t(w.items);
    // Turns world lengths into skeleton units, undoing the model's scale: at a model_scale of 2,
    // an offset of 0.2 becomes 0.1 here.
    const float inv = float(1.0 / model_scale);
    auto at = [&](const char* b) { return skel->bone_global_pose(bone.at(b)).origin; };
    // The nodes are built on the first call that gets this far. The prop names must be in place
    // before the second loop, which reads them to build nodes and scabbards.
    if (weapon_mi.empty()) {
        for (size_t i = 0; i < count; ++i) {
            const char* p = w.props[std::min<size_t>(i, 1)];
            weapon_props_.push_back(Files::asset_exists(prop_path(p)) ? p : "");
        }
        for (size_t i = 0; i < count; ++i) {
            weapon_mi.push_back(_weapon_node(i, skel));
            // This copy hangs under the view instead of the skeleton, so bone motion doesn't reach
            // it.
            weapon_floors.push_back(_weapon_node(i, this));
            weapon_sheath_of.push_back(_scabbard_node(i));
        }
    }
    weapon_shown = st == WeaponState::drawn ? "drawn" : (st == WeaponState::dropped ? "dropped" : "sheathed");
    // Index 0 is the right hand and 1 the left. Cleared on each call so that a hand doesn't stay
    // marked as holding after the weapon is put away.
    weapon_hold = {false, false};

    // The anchor frames, from the pose.
    if (fwd_sign_ == 0) {
        auto rest = [&](const char* b) { return skel->bone_global_rest(bone.at(b)).origin; };
        const Vec3 u0 = (rest("spine_03") - rest("pelvis")).normalized();
        const Vec3 r0 = perp(rest("thigh_l") - rest("thigh_r"), u0).normalized();
        const Vec3 toe = bone.count("foot_l") && bone.count("ball_l") ? rest("ball_l") - rest("foot_l") : Vec3{0, 0, 1};
        // Settles once, from the rest pose, whether side cross up points forward on this rig. With
        // left along +X and up along +Y the cross product is +Z, so toes toward +Z give 1 and toes
        // toward -Z give -1.
        fwd_sign_ = dot(cross(r0, u0), toe) >= 0 ? 1 : -1;
    }
    // Returns side (toward the body's left), up, forward and the anchor bone's position. An anchor
    // other than "back" is treated as the hips.
    auto frame = [&](std::string_view anchor) {
        Vec3 o, up, side;
        if (anchor == "back") {
            o = at("spine_03");
            up = (at("spine_03") - at("pelvis")).normalized();
            side = at("upperarm_l") - at("upperarm_r");
        } else {
            o = at("pelvis");
            up = (at("spine_01") - at("pelvis")).normalized();
            side = at("thigh_l") - at("thigh_r");
        }
        side = perp(side, up).normalized();
        const Vec3 fwd = cross(side, up).normalized() * float(fwd_sign_);
        return std::array<Vec3, 4>{side, up, fwd, o};
    };
    // Builds an item's transform with its Y along y, its X as near to x as a right angle allows,
    // and its grip on pos.
    auto place = [&](const PropFit& sp, Vec3 x, Vec3 y, Vec3 pos) {
        y = y.normalized();
        x = perp(x, y);
        // An x nearly parallel to y leaves no usable direction after perp, so another is chosen:
        // level when y isn't close to vertical, otherwise the X axis.
        if (x.length() < 0.05f) x = std::abs(dot(y, {0, 1, 0})) < 0.95f ? cross(y, {0, 1, 0}) : Vec3{1, 0, 0};
        x = x.normalized();
        const Vec3 z = cross(x, y);
        // For the katana, gripped at y = -0.36, the origin ends up 0.36 further along y than pos.
        const Vec3 o = pos - (x * sp.grip.x + y * sp.grip.y + z * sp.grip.z) * inv;
        return axes(x * inv, y * inv, z * inv, o);
    };
    const PropFit& first = *fit_of(weapon_props_[0], fid());
    for (size_t i = 0; i < count; ++i) {
        const PropFit& sp = *fit_of(weapon_props_[i], fid());
        Node* item = weapon_mi[i];
        // Sheathed placement.
        Mat4 xr;
        const char* hs = i == 0 ? "r" : "l";
        // These two wear their items along the forearms, so they have no SHEATH_LAYOUT row.
        if (fid() == "ba" || fid() == "long") {
            const Vec3 la = at(i == 0 ? "lowerarm_r" : "lowerarm_l"), hd = at(i == 0 ? "hand_r" : "hand_l");
            const Vec3 ax = (hd - la).normalized();
            const auto hf = _hand_frame(hs);
            if (fid() == "ba") {
                const Mat4 r = Mat4::rotation(_rot_between({0, 1, 0}, ax));
                xr = axes(r.column(0) * inv, r.column(1) * inv, r.column(2) * inv, la + (hd - la) * 0.8f);
            } else {
                // The side away from the palm, squared to the forearm, so the item rides on the
                // outside of the arm.
                const Vec3 out = perp(-hf[2], ax).normalized();
                xr = place(sp, hf[1], ax * -sp.hilt, la + (hd - la) * 0.45f + out * 0.067f * inv);
            }
        } else {
            const SheathRow* row = nullptr;
            for (const SheathRow& r : SHEATH_LAYOUT)
                if (fid() == r.fid) row = &r;
            // zui has no row and keeps the default matrix, which doesn't show because its item is
            // hidden while sheathed.
            if (row) {
                const SheathItem& e = row->items[std::min(i, row->items.size() - 1)];
                const auto fr = frame(e.anchor ? e.anchor : row->anchor);
                // The side axis points left, so for mei an x of 0.2 puts item 0 at the right hip
                // and item 1 at the left.
                const float m = (i == 0 && row->sym) ? -1.f : 1.f;
                const Vec3 S = fr[0] * m;
                const Vec3 pos = fr[3] + (S * e.at.x + fr[1] * e.at.y + fr[2] * e.at.z) * inv;
                // u says where the hilt points; multiplying by the hilt sign turns that into the
                // prop's Y, which runs the other way for props with -1.
                const Vec3 yd = (S * e.u.x + fr[1] * e.u.y + fr[2] * e.u.z).normalized() * sp.hilt;
                const Vec3 zh = e.z.value_or(Vec3{0, 0, 1});
                const Vec3 zw = perp(S * zh.x + fr[1] * zh.y + fr[2] * zh.z, yd).normalized();
                xr = place(sp, cross(yd, zw), yd, pos);
            }
        }
        item->visible = st != WeaponState::dropped && !(st == WeaponState::sheathed && fid() == "zui");
        // The scabbard stays where the item sheathes, in every state.
        if (Node* sb = weapon_sheath_of[i]) {
            const auto [k, shift] = sheath_fit_[i];
            const Vec3 y = xr.column(1).normalized();
            // The scale acts on the axes alone; the shift along the item's axis is not multiplied
            // by it.
            const Mat4 fit = axes(xr.column(0) * k, xr.column(1) * k, xr.column(2) * k, xr.origin() + y * (shift * inv));
            sb->set_transform(to_transform(fit));
        }
        Mat4 xf = xr;
        if (st == WeaponState::drawn) {
            // Item 0's mode decides for the whole weapon: a pole takes both hands.
            if (std::string_view(first.mode) == "pole") {
                xf = _pole_xf(sp, fid() == "bao" ? 0.8f : 1.0f);
                weapon_hold = {true, true};
            } else {
                const auto hf = _hand_frame(hs);
                const Vec3 c = hf[3] + hf[2] * 0.012f * inv;
                const std::string_view mode = sp.mode;
                if (mode == "tonfa") xf = place(sp, cross(hf[0], hf[1]), hf[0], c);
                else if (mode == "shield") xf = place(sp, hf[1], -hf[0], c);
                else if (mode == "swing") {
                    const Vec3 up{0, 1, 0};
                    // Hand movement since the previous call, in world units per call rather than
                    // per second, so the swing's strength depends on how often this runs.
                    const Vec3 v = (c - swing_pt_) * float(model_scale);
                    swing_pt_ = c;
                    const Vec3 away = perp(c - at("spine_03"), up);
                    Vec3 want = (up - away.normalized() * 0.55f - v * 9.f).normalized();
                    // Keeps the gourd from tipping too far once it leans more than 60 degrees from
                    // upright: a level direction becomes 1 across to 0.8 up, about 51 degrees from
                    // vertical.
                    if (dot(want, up) < 0.5f) want = (want + up * 0.8f).normalized();
                    // Closes about 35% of the gap on each call, which makes the gourd lag behind
                    // the hand.
                    swing_dir_ = (swing_dir_ + (want - swing_dir_) * 0.35f).normalized();
                    xf = place(sp, cross(swing_dir_, hf[0]), swing_dir_, c);
                } else if (mode == "wrap") {
                    const Mat4 r = Mat4::rotation(_rot_between({0, 1, 0}, hf[0]));
                    xf = axes(r.column(0) * inv, r.column(1) * inv, r.column(2) * inv, hf[3]);
                } else {
                    // A tilt of 0.5 points the item 45 degrees between the across-palm and finger
                    // directions, with the hilt end facing the opposite way.
                    const Vec3 t = (hf[1] * (1 - sp.tilt) + hf[0] * sp.tilt).normalized();
                    xf = place(sp, hf[0], t * -sp.hilt, c);
                }
                if (mode != "wrap") weapon_hold[i == 0 ? 0 : 1] = true;
            }
        }
        item->set_transform(to_transform(xf));

        // The floor copy lies where the weapon fell, whatever the body does.
        Node* fl = weapon_floors[i];
        fl->visible = st == WeaponState::dropped;
        if (fl->visible) {
            // Shields keep their modelled orientation; the other items are tipped a quarter turn
            // so that their long Y axis lies level.
            const Quat lie = std::string_view(sp.mode) == "shield" ? Quat{} : Quat::axis_angle({0, 0, 1}, 1.5707963f);
            const Quat turn = Quat::axis_angle({0, 1, 0}, 0.2f + 0.35f * float(i)) * lie;
            // Measured with the final rotation so the item can be lifted by exactly its lowest
            // corner: a low of -0.03 puts the origin at 0.034, leaving 0.004 above the floor.
            float low = _lowest(fl, Mat4::rotation(turn));
            // No mesh was found, so the 1e30 marker must not reach the position.
            if (low > 1e29f) low = 0;
            const Mat4 world = Mat4::trs({float(floor_x), 0.004f - low, 0.15f + 0.16f * float(i)}, turn, {1, 1, 1});
            // Cancels the view's own transform on each call, which holds the item at floor_x while
            // the fighter moves or turns.
            fl->set_transform(to_transform(global_matrix().inverse() * world));
        }
    }
}

// Lays a pole through both hands, or along the front hand when they are too close together or too
// far apart, then slides it clear of the head if it can. half is the half length used for the head
// test.
Mat4 ModelView::_pole_xf(const PropFit& sp, float half) {
    const float inv = float(1.0 / model_scale);
    auto at = [&](const char* b) { return skel->bone_global_pose(bone.at(b)).origin; };
    const auto fr = _hand_frame("r"), fl = _hand_frame("l");
    const Vec3 chest = at("spine_03");
    const float span = (fr[3] - fl[3]).length();
    // The hand nearer the chest counts as the rear one, and the pole points from it toward the
    // other.
    const bool right_rear = (fr[3] - chest).length() < (fl[3] - chest).length();
    const auto& rear = right_rear ? fr : fl;
    const auto& front = right_rear ? fl : fr;
    Vec3 axis, base;
    // The lower bound also keeps the division by span away from zero.
    if (span > 0.05f * inv && span <= 0.75f * inv) {
        axis = (front[3] - rear[3]) / span;
        base = (fr[3] + fl[3]) * 0.5f;
    } else {
        axis = (front[1] * 0.6f + front[0] * 0.5f).normalized();
        base = front[3];
    }
    const Vec3 hd = bone.count("Head") ? at("Head") : chest;
    const Vec3 he = bone.count("head_end") ? at("head_end") : hd + Vec3{0, 0.2f, 0} * inv;
    const Vec3 hc = (hd + he) * 0.5f;
    // The head is treated as a ball around hc. With the 0.2 fallback height its radius is 0.124
    // before the model's scale is undone.
    const double hr = 0.62 * (hd - he).length();
    Vec3 origin = base - axis * sp.grip.y * inv;
    // The first slide that tests clear wins; if none does, the pole stays where the hands put it.
    if (_staff_clear(origin, axis, half * inv, hc, hr) < 0)
        for (float k : STAFF_SLIDES) {
            const Vec3 o = origin + axis * (k * 0.8f * inv);
            if (_staff_clear(o, axis, half * inv, hc, hr) >= 0) {
                origin = o;
                break;
            }
        }
    Vec3 side = cross(axis, {0, 1, 0});
    // A nearly vertical pole gives almost no cross product with up, so the X axis is used instead.
    if (side.length() < 0.1f) side = {1, 0, 0};
    side = side.normalized();
    return axes(side * inv, axis * inv, cross(side, axis).normalized() * inv, origin);
}

}  // namespace velmora
