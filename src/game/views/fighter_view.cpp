// The procedural fighter body: building it from the body plan, and copying each frame's pose and
// looks onto its pivots and materials.
#include "game/views/fighter_view.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/texture.h"

namespace velmora {

namespace {

Color col(Rgb c) { return Color(float(c.r), float(c.g), float(c.b)); }
Vec3 vec(V3 v) { return Vec3(float(v.x), float(v.y), float(v.z)); }

// Primitive meshes are shared by every view, one per shape and size.
std::shared_ptr<Mesh> prim_mesh(Shape shape, V3 s) {
    // The cache keeps its meshes for the whole run. Sizes equal to four decimals share one mesh,
    // so a view must resize its own instance and not the mesh.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    char key[96];
    std::snprintf(key, sizeof key, "%d %.4f %.4f %.4f", int(shape), s.x, s.y, s.z);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    switch (shape) {
        case Shape::box: m = Mesh::box(vec(s)); break;
        case Shape::capsule:
            m = Mesh::capsule(float(s.x), float(BodyPlan::capsule_height(s.x, s.y)), 16, 4);
            break;
        case Shape::sphere: m = Mesh::sphere(float(s.x), float(2 * s.x), 16, 8); break;
        case Shape::face: m = Mesh::sphere(float(s.x), float(2 * s.x), 32, 16); break;
    }
    cache.emplace(key, m);
    return m;
}

// The three expression textures of a mask, painted once per run.
std::shared_ptr<Texture> face_texture(const Mask& mask, Expr e) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    char key[96];
    // The key holds everything that the painted picture depends on: style, colour and expression.
    std::snprintf(key, sizeof key, "%s %.4f %.4f %.4f %d", std::string(to_text(mask.style)).c_str(), mask.color.r,
                  mask.color.g, mask.color.b, int(e));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const Picture pic = FacePaint::texture(mask, e);
    Image img(pic.w, pic.h);
    const std::vector<uint8_t> bytes = pic.bytes();
    // The copy relies on the image storing 8-bit RGBA in the same row order, 256 * 128 * 4 =
    // 131072 bytes here.
    std::memcpy(img.data(), bytes.data(), bytes.size());
    img.touch();
    auto tex = Texture::from_image(std::move(img));
    cache.emplace(key, tex);
    return tex;
}

// Returns a new material on each call, so changing one leaves the others alone.
std::shared_ptr<StandardMaterial> material(Rgb albedo, float roughness, float metallic = 0.f) {
    auto m = std::make_shared<StandardMaterial>();
    m->albedo = col(albedo);
    m->roughness = roughness;
    m->metallic = metallic;
    return m;
}

void set_glow(StandardMaterial& m, const Glow& g) {
    m.emission_enabled = g.on;
    m.emission = col(g.color);
    m.emission_energy = float(g.energy);
}

Quat hinge(double a) { return Quat::axis_angle({0, 0, 1}, float(a)); }

}  // namespace

// Creates the nodes and materials that _apply later writes to, so it must run before the first
// sync_input. palette and act are read here and should be set beforehand. A second call does
// nothing, even with another id.
void FighterView::build(const std::string& id) {
    if (root_) return;   // a body is built once
    const BodyLook look = BodyLook::of(id, palette);
    if (!look.data) std::fprintf(stderr, "views: unknown fighter id \"%.64s\", built plain\n", id.c_str());
    st_.setup(id, look);
    // These three settings are read once, at build time; act alone is copied again on each
    // sync_input.
    st_.solver.tripo = tripo();
    st_.solver.layer_on = layer_on();
    st_.solver.grounds_self = grounds_self();
    st_.solver.act = act;

    // One material serves all ordinary primitives of a zone, so _apply recolours the zone with a
    // single write.
    for (size_t z = 0; z < body::ZONE_COUNT; ++z) mats_[z] = material(look.base[z], float(BodyPlan::ZONE_ROUGHNESS));

    root_ = add<Node>("root");
    const auto& pv = BodyPlan::pivots();
    // A parent's node must exist before its children are added to it, which is why the loop
    // follows build_order() and not the index order. PIVOT_ROOT is a marker and never indexes j_.
    for (size_t i : BodyPlan::build_order()) {
        Node* parent = pv[i].parent == PIVOT_ROOT ? root_ : j_[pv[i].parent];
        Node* n = parent->add<Node>(std::string(pv[i].name));
        n->position = vec(pv[i].offset);
        j_[i] = n;
    }

    // Counts the hand primitives. The plan must mark exactly two: the arrays are filled in the
    // order met, and _apply writes to both entries.
    size_t hand = 0;
    for (const PrimDef& d : BodyPlan::prims()) {
        if (d.shape == Shape::face) {
            // All three textures are fetched now, in Expr order, so changing expression later is
            // only an index into faces_.
            faces_ = {face_texture(look.mask, Expr::fierce), face_texture(look.mask, Expr::hurt),
                      face_texture(look.mask, Expr::out)};
            face_mat_ = material({1, 1, 1}, float(BodyPlan::FACE_ROUGHNESS));
            face_mat_->albedo_texture = faces_[0];
            face_mi_ = j_[d.pivot]->add<MeshInstance>(prim_mesh(d.shape, d.size), "face");
            face_mi_->material_override = face_mat_;
            face_mi_->position = vec(d.offset);
            face_mi_->scale = vec(BodyPlan::FACE_SCALE);
            shown_expr_ = Expr::fierce;
            // The face has no zone and must leave the loop here, because the code below reads
            // d.zone without checking it.
            continue;
        }
        const size_t z = body::zi(*d.zone);
        auto* mi = j_[d.pivot]->add<MeshInstance>(prim_mesh(d.shape, d.size));
        mi->position = vec(d.offset);
        if (d.hand) {
            // A hand gets its own copy so that its colour and glow can differ from the rest of its
            // zone. It still joins the zone's mesh list below and is scaled with it.
            hand_mats_[hand] = mats_[z]->duplicate();
            mi->material_override = hand_mats_[hand];
            mi->name = hand == 0 ? "hand_l" : "hand_r";
            hands_[hand++] = mi;
        } else {
            mi->material_override = mats_[z];
        }
        zone_meshes_[z].push_back(mi);
    }

    for (const PlateDef& d : BodyPlan::plates()) {
        auto* mi = j_[d.pivot]->add<MeshInstance>(prim_mesh(Shape::box, d.size), "plate");
        mi->position = vec(d.offset);
        // Plates keep this colour: _apply only shows or hides them by zone.
        mi->material_override =
            material(look.plate_color(d), float(BodyPlan::PLATE_ROUGHNESS), float(BodyPlan::PLATE_METALLIC));
        armour_[body::zi(d.zone)].push_back(mi);
    }

    if (look.staff) {
        auto m = material(BodyPlan::STAFF_ALBEDO, 0.6f);
        set_glow(*m, Glow{true, BodyPlan::STAFF_EMISSION, BodyPlan::STAFF_ENERGY});
        // Hung from the wrist pivot, the staff follows the arm without any work in _apply.
        staff_ = j_[idx(Joint::wr_r)]->add<MeshInstance>(
            Mesh::cylinder(float(BodyPlan::STAFF_RADIUS), float(BodyPlan::STAFF_RADIUS), float(BodyPlan::STAFF_LENGTH), 12),
            "staff");
        staff_->material_override = m;
        staff_->position = vec(BodyPlan::STAFF_OFFSET);
    }
}

std::vector<std::string> FighterView::sync(const Fighter& f, double delta, double team_chi) {
    std::vector<std::string> out;
    for (body::Zone z : sync_input(read_view_input(f), delta, team_chi)) out.emplace_back(body::to_text(z));
    return out;
}

// Before build there is nothing to pose, so the call returns an empty list and leaves the state
// untouched. Otherwise st_ works out the pose and looks first, and _apply then copies them to the
// nodes.
ZoneList FighterView::sync_input(const ViewInput& in, double delta, double team_chi) {
    if (!root_) return {};
    st_.solver.act = act;
    ZoneList out = st_.sync(in, delta, team_chi);
    _apply();
    return out;
}

// Adds an offset to the position that _apply has set, so it belongs after sync_input and at most
// once per sync: a second call would shift the body twice. The next sync overwrites the position,
// so offsets do not build up.
void FighterView::draw_back(double prev_x, double prev_y, double frac) {
    const ViewState::Offset o = ViewState::smooth_back(prev_x, prev_y, st_.rec_x, st_.rec_y, frac);
    position.x += float(o.x);
    position.y += float(o.y);
}

// Changes only the state; the nodes show it when the next sync_input runs _apply.
void FighterView::hit_flash(const std::string& zone, int dir, const std::string& tier) {
    st_.hit_flash(body::parse_zone(zone), double(dir), body::parse_tier(tier));
}

// Writes absolute values from the state, so nothing carries over from the previous frame.
void FighterView::_apply() {
    const ViewLooks& lk = st_.looks;
    const RigPose& rig = st_.solver.rig;
    position = Vec3(float(lk.x), float(lk.y), float(lk.z));
    rotation = Quat::axis_angle({0, 1, 0}, float(lk.yaw));

    // The view node carries the fighter's place and facing, while root_ beneath it adds the pose's
    // own turn, tilt and lift.
    root_->rotation = Quat::euler({0.f, float(rig.root_yaw), float(rig.root_hinge)});
    root_->position = Vec3(0, float(rig.root_lift), 0);
    // The hips are pivot 16, past the joints, so the loop below does not reach them. They are
    // moved but not rotated.
    j_[PIVOT_HIPS]->position = Vec3(float(rig.hips_x), float(rig.hips_y), 0);
    for (size_t i = 0; i < JOINT_COUNT; ++i) {
        const Joint jn = static_cast<Joint>(i);
        double a = rig.angle[i];
        // The tremble goes into the local copy, so the solver's stored angle is not disturbed.
        if (jn == Joint::sh_l) a += lk.tremble;
        if (jn == Joint::chest)
            j_[i]->rotation = Quat::euler({float(lk.chest_roll), float(rig.chest_yaw), float(a)});
        else if (jn == Joint::head)
            j_[i]->rotation = Quat::euler({0.f, float(rig.head_yaw), float(a)});
        else
            j_[i]->rotation = hinge(a);
    }
    const float tf = float(lk.flex_torso);
    // Scaling the chest pivot also widens whatever hangs from it, whereas arms and legs scale
    // their meshes alone and leave the joints below unaffected. The y factor stays 1, so lengths
    // do not change.
    j_[idx(Joint::chest)]->scale = Vec3(tf, 1, tf);
    for (MeshInstance* mi : zone_meshes_[body::zi(body::Zone::arms)])
        mi->scale = Vec3(float(lk.flex_arms), 1, float(lk.flex_arms));
    for (MeshInstance* mi : zone_meshes_[body::zi(body::Zone::legs)])
        mi->scale = Vec3(float(lk.flex_legs), 1, float(lk.flex_legs));

    for (size_t z = 0; z < body::ZONE_COUNT; ++z) {
        const ZoneLook& zl = lk.zones[z];
        mats_[z]->albedo = col(zl.albedo);
        set_glow(*mats_[z], zl.glow);
        for (MeshInstance* p : armour_[z]) p->visible = zl.plates;
    }
    face_mat_->albedo = col(lk.face_albedo);
    set_glow(*face_mat_, lk.face_glow);
    // The texture is replaced only when the expression changes.
    if (lk.expr != shown_expr_) {
        shown_expr_ = lk.expr;
        face_mat_->albedo_texture = faces_[static_cast<size_t>(lk.expr)];
    }
    // The hand materials are separate copies, so the zone loop above does not reach them.
    for (size_t h = 0; h < 2; ++h) {
        hand_mats_[h]->albedo = col(lk.hand_albedo[h]);
        set_glow(*hand_mats_[h], lk.hand_glow[h]);
    }
}

}  // namespace velmora
