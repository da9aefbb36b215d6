// The body tables and the roster's colours for a fighter's body.
#include "game/views/body_plan.h"

#include <algorithm>
#include <vector>

#include "sim/moves.h"

namespace velmora {

namespace {

using Z = body::Zone;
// Short form for the tables below, which refer to pivots by number. PIVOT_HIPS and PIVOT_ROOT are
// already numbers and need no conversion.
constexpr size_t P(Joint j) { return idx(j); }

// Five parts along the middle, then seven for each side, 19 in all. The three size numbers depend
// on the shape: a box uses all three, a capsule radius and height, a sphere or face only the
// radius.
std::vector<PrimDef> make_prims() {
    std::vector<PrimDef> v = {
        {PIVOT_HIPS, Shape::box, {0.36, 0.16, 0.3}, {0, 0, 0}, Z::legs},
        {P(Joint::spine), Shape::box, {0.32, 0.26, 0.24}, {0, 0.13, 0}, Z::torso},
        {P(Joint::chest), Shape::box, {0.42, 0.3, 0.27}, {0, 0.15, 0}, Z::torso},
        {P(Joint::neck), Shape::capsule, {0.055, 0.14, 0}, {0, 0.04, 0}, Z::head},
        {P(Joint::head), Shape::face, {BodyPlan::FACE_RADIUS, 0, 0}, {0, 0.12, 0}, std::nullopt},
    };
    // The loop below picks joints by position, so both rows must list them in the same order.
    const std::array<std::array<Joint, 6>, 2> sides = {{
        {Joint::sh_l, Joint::el_l, Joint::wr_l, Joint::hip_l, Joint::kn_l, Joint::an_l},
        {Joint::sh_r, Joint::el_r, Joint::wr_r, Joint::hip_r, Joint::kn_r, Joint::an_r},
    }};
    for (const auto& s : sides) {
        // This part belongs to the torso zone although it hangs on an arm joint. The torso's base
        // is the fighter's colour, while the arms' base is SKIN.
        v.push_back({P(s[0]), Shape::sphere, {0.075, 0, 0}, {0, 0, 0}, Z::torso});
        v.push_back({P(s[0]), Shape::capsule, {0.065, 0.36, 0}, {0, -0.15, 0}, Z::arms});
        v.push_back({P(s[1]), Shape::capsule, {0.055, 0.33, 0}, {0, -0.14, 0}, Z::arms});
        v.push_back({P(s[2]), Shape::sphere, {0.065, 0, 0}, {0, -0.04, 0}, Z::arms, true});
        v.push_back({P(s[3]), Shape::capsule, {0.085, 0.5, 0}, {0, -0.22, 0}, Z::legs});
        v.push_back({P(s[4]), Shape::capsule, {0.07, 0.49, 0}, {0, -0.22, 0}, Z::legs});
        // Pushed 0.06 along x on both sides alike, because left and right differ only in z.
        v.push_back({P(s[5]), Shape::box, {0.22, 0.07, 0.11}, {0.06, -0.02, 0}, Z::legs});
    }
    return v;
}

const std::array<std::pair<std::string_view, Mask>, 4> MASKS = {{
    {"kapi", {{0.85, 0.12, 0.1}, MaskStyle::monkey}},
    {"bao", {{0.95, 0.45, 0.05}, MaskStyle::tiger}},
    {"mei", {{0.1, 0.55, 0.2}, MaskStyle::mantis}},
    {"lin", {{0.15, 0.35, 0.85}, MaskStyle::crane}},
}};

// Accepts any type with r, g and b members, so both the fighter's colour and the element's colour
// pass through it.
Rgb rgb_of(const auto& c) { return Rgb{c.r, c.g, c.b}; }

}  // namespace

// The style's numeric value is the index, so the names must stay in the order of MaskStyle.
std::string_view to_text(MaskStyle m) {
    static constexpr std::array<std::string_view, 4> N = {"monkey", "tiger", "mantis", "crane"};
    return N[static_cast<size_t>(m)];
}

// Each row holds a name, the parent's number and the offset from that parent. Unrotated, the head
// sits 0.08 + 0.26 + 0.32 + 0.1 = 0.76 above the hips. The hips come last although other rows hang
// from them, so use build_order() when parents must exist first.
const std::array<PivotDef, PIVOT_COUNT>& BodyPlan::pivots() {
    static const std::array<PivotDef, PIVOT_COUNT> T = {{
        {"spine", PIVOT_HIPS, {0, 0.08, 0}},
        {"chest", P(Joint::spine), {0, 0.26, 0}},
        {"neck", P(Joint::chest), {0, 0.32, 0}},
        {"head", P(Joint::neck), {0, 0.1, 0}},
        {"sh_l", P(Joint::chest), {0, 0.27, 0.25}},
        {"el_l", P(Joint::sh_l), {0, -UPPER, 0}},
        {"wr_l", P(Joint::el_l), {0, -FORE, 0}},
        {"sh_r", P(Joint::chest), {0, 0.27, -0.25}},
        {"el_r", P(Joint::sh_r), {0, -UPPER, 0}},
        {"wr_r", P(Joint::el_r), {0, -FORE, 0}},
        {"hip_l", PIVOT_HIPS, {0, -0.04, 0.1125}},
        {"kn_l", P(Joint::hip_l), {0, -THIGH, 0}},
        {"an_l", P(Joint::kn_l), {0, -SHIN, 0}},
        {"hip_r", PIVOT_HIPS, {0, -0.04, -0.1125}},
        {"kn_r", P(Joint::hip_r), {0, -THIGH, 0}},
        {"an_r", P(Joint::kn_r), {0, -SHIN, 0}},
        {"hips", PIVOT_ROOT, {0, HIP_Y, 0}},
    }};
    return T;
}

// Puts each pivot after its parent. A new pivot has to be added both here and in pivots().
const std::array<size_t, PIVOT_COUNT>& BodyPlan::build_order() {
    static const std::array<size_t, PIVOT_COUNT> T = {
        PIVOT_HIPS, P(Joint::spine), P(Joint::chest), P(Joint::neck), P(Joint::head),
        P(Joint::sh_l), P(Joint::el_l), P(Joint::wr_l), P(Joint::hip_l), P(Joint::kn_l), P(Joint::an_l),
        P(Joint::sh_r), P(Joint::el_r), P(Joint::wr_r), P(Joint::hip_r), P(Joint::kn_r), P(Joint::an_r),
    };
    return T;
}

// Built on the first call and kept for the rest of the program, so callers may hold on to the
// reference.
const std::vector<PrimDef>& BodyPlan::prims() {
    static const std::vector<PrimDef> T = make_prims();
    return T;
}

// The limb plates are a little wider than what they cover: 0.13 around a forearm 0.11 thick, and
// 0.15 around a shin 0.14 thick.
const std::vector<PlateDef>& BodyPlan::plates() {
    static const std::vector<PlateDef> T = {
        {P(Joint::chest), {0.44, 0.22, 0.05}, {0, 0.17, 0.15}, Z::torso, 0.35},
        {P(Joint::head), {0.32, 0.05, 0.32}, {0, 0.22, 0}, Z::head, 0.2},
        {P(Joint::el_l), {0.13, 0.15, 0.13}, {0, -0.154, 0}, Z::arms, 0.2},
        {P(Joint::kn_l), {0.15, 0.2, 0.15}, {0.03, -0.198, 0}, Z::legs, 0.15},
        {P(Joint::el_r), {0.13, 0.15, 0.13}, {0, -0.154, 0}, Z::arms, 0.2},
        {P(Joint::kn_r), {0.15, 0.2, 0.15}, {0.03, -0.198, 0}, Z::legs, 0.15},
    };
    return T;
}

// Keeps the height above the two round ends together. Radius 0.1 with height 0.15 becomes 0.21,
// while the neck's 0.055 and 0.14 stay as they are.
double BodyPlan::capsule_height(double radius, double height) { return std::max(height, 2.0 * radius + 0.01); }

Mask BodyPlan::mask(std::string_view fid) {
    for (const auto& [id, m] : MASKS)
        if (id == fid) return m;
    return Mask{};
}

// An id without roster data still gets a complete look, because colour and element colour then
// keep their defaults and the zones are filled all the same.
BodyLook BodyLook::of(std::string_view fid, int palette) {
    BodyLook l;
    l.data = Moves::fighter(fid);
    l.mask = BodyPlan::mask(fid);
    if (l.data) {
        l.color = rgb_of(l.data->color);
        l.elem_col = rgb_of(Moves::element_color(l.data->element));
        l.staff = l.data->staff;
    }
    // Must run before the zone colours are set, since torso and legs are taken from l.color. Only
    // palette 1 changes anything, and the element colour stays the same.
    if (palette == 1) l.color = alt_color(l.color);
    l.base[body::zi(Z::head)] = BodyPlan::SKIN;
    l.base[body::zi(Z::torso)] = l.color;
    l.base[body::zi(Z::arms)] = BodyPlan::SKIN;
    l.base[body::zi(Z::legs)] = darken(l.color, 0.45);
    return l;
}

}  // namespace velmora
