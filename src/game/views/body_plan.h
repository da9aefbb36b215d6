// The procedural body as data: pivots, primitives, armour plates, the staff, the painted masks and
// the colours a fighter's body takes from its roster entry. The scene nodes are built from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/views/joint_pose.h"
#include "game/views/view_color.h"
#include "game/views/view_input.h"

namespace velmora {

struct RosterEntry;

struct V3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const V3&) const = default;
};

// The 16 joints and the hips: pivot index = joint index, hips last.
inline constexpr size_t PIVOT_COUNT = 17;
inline constexpr size_t PIVOT_HIPS = 16;
inline constexpr size_t PIVOT_ROOT = 99;   // parent marker: the body root

enum class Shape : uint8_t { box, capsule, sphere, face };
enum class MaskStyle : uint8_t { monkey, tiger, mantis, crane };
std::string_view to_text(MaskStyle m);

struct PivotDef {
    std::string_view name;
    size_t parent = PIVOT_ROOT;
    V3 offset;
};

// Box: size = edges; capsule: x = radius, y = height; sphere: x = radius.
struct PrimDef {
    size_t pivot = 0;
    Shape shape = Shape::box;
    V3 size;
    V3 offset;
    std::optional<body::Zone> zone;   // none: the face
    bool hand = false;                // a hand sphere: its own copy of the arms material
};

struct PlateDef {
    size_t pivot = 0;
    V3 size;
    V3 offset;
    body::Zone zone = body::Zone::torso;
    double lighten = 0;               // of the fighter colour
};

struct Mask {
    Rgb color{1, 0, 0};
    MaskStyle style = MaskStyle::monkey;
};

class BodyPlan {
public:
    BodyPlan() = delete;

    static constexpr double HIP_Y = 0.95;
    static constexpr double UPPER = 0.3, FORE = 0.28, THIGH = 0.44, SHIN = 0.44;
    static constexpr double ZONE_ROUGHNESS = 0.75, PLATE_METALLIC = 0.4, PLATE_ROUGHNESS = 0.4, FACE_ROUGHNESS = 0.8;
    static constexpr V3 FACE_SCALE{0.95, 1.1, 0.92};
    static constexpr double FACE_RADIUS = 0.155;

    static constexpr Rgb SKIN{0.86, 0.68, 0.54};
    static constexpr Rgb BRUISE{0.45, 0.18, 0.3};
    static constexpr Rgb DUST{0.55, 0.52, 0.48};
    static constexpr Rgb CRACK{1.0, 0.6, 0.15};

    // Staff: a cylinder under the rear wrist along its y axis.
    static constexpr double STAFF_RADIUS = 0.022, STAFF_LENGTH = 1.7;
    static constexpr V3 STAFF_OFFSET{0, -0.45, 0};
    static constexpr Rgb STAFF_ALBEDO{0.55, 0.12, 0.08};
    static constexpr Rgb STAFF_EMISSION{0.9, 0.7, 0.2};
    static constexpr double STAFF_ENERGY = 0.3;

    // In build order: hips, trunk and head, then the lead arm and leg, then the rear ones.
    static const std::array<PivotDef, PIVOT_COUNT>& pivots();
    // Build order of the pivots (indices into pivots()).
    static const std::array<size_t, PIVOT_COUNT>& build_order();
    // In build order; a zone's primitives in this order make its list.
    static const std::vector<PrimDef>& prims();
    static const std::vector<PlateDef>& plates();

    // A capsule is never shorter than twice its radius plus 0.01.
    static double capsule_height(double radius, double height);

    static Mask mask(std::string_view fid);
};

// The colours and extras of one fighter's body.
struct BodyLook {
    const RosterEntry* data = nullptr;   // nullptr for an id outside the roster
    Rgb color{1, 1, 1};                  // after the palette choice
    Rgb elem_col{1, 1, 1};
    bool staff = false;
    std::array<Rgb, body::ZONE_COUNT> base{};
    Mask mask;

    // The roster's look of fid; palette 1 takes the alternate colour.
    static BodyLook of(std::string_view fid, int palette);
    Rgb plate_color(const PlateDef& p) const { return lighten(color, p.lighten); }
};

}  // namespace velmora
