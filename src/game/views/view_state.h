// Everything a fighter view works out on a rendered frame, without scene nodes: placement and facing,
// side-step depth, hit flash and recoil, wear colours and glows, the face's tint and expression, the
// pose (through the pose solver) and the visual tells. FighterView copies the result onto its nodes;
// the view driver prints it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/views/body_plan.h"
#include "game/views/face_paint.h"
#include "game/views/pose_solver.h"
#include "game/views/view_color.h"
#include "game/views/view_input.h"

namespace velmora {

struct Glow {
    bool on = false;
    Rgb color{0, 0, 0};
    double energy = 0;
    bool operator==(const Glow&) const = default;
};

struct ZoneLook {
    Rgb albedo;
    Glow glow;
    bool plates = true;   // armour plates shown
};

// This frame's looks, ready to copy onto materials and nodes.
struct ViewLooks {
    double x = 0, y = 0, z = 0;        // the view's place (recoil included)
    double yaw = 0;                    // the view's turn about y
    std::array<ZoneLook, body::ZONE_COUNT> zones{};
    Rgb face_albedo{1, 1, 1};
    Glow face_glow;
    Expr expr = Expr::fierce;
    std::array<Rgb, 2> hand_albedo{};
    std::array<Glow, 2> hand_glow{};
    double flex_arms = 1, flex_legs = 1, flex_torso = 1;
    bool veins = false;
    double chest_roll = 0;             // the sway
    double tremble = 0;                // extra hinge on the lead shoulder, shown on the primitive body only
};

// Up to four zones, in zone order.
struct ZoneList {
    std::array<body::Zone, body::ZONE_COUNT> items{};
    size_t count = 0;
    void push(body::Zone z) { items[count++] = z; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const body::Zone* begin() const { return items.data(); }
    const body::Zone* end() const { return items.data() + count; }
    body::Zone operator[](size_t i) const { return items[i]; }
};

class ViewState {
public:
    static constexpr double HIT_FLASH_SEC = 0.07;
    static constexpr double SIDE_Z = 0.75;
    static constexpr double SIDE_FRAMES = 18.0;
    static constexpr double TURN = 0.22;
    static constexpr double RECOIL_OUT = 0.04, RECOIL_BACK = 0.16;
    // A view drawn between ticks moves back along the last step unless the step was a jump this long.
    static constexpr double SMOOTH_MAX_STEP = 0.5;
    static double recoil_amp_of(body::Tier t);

    std::string fid;
    BodyLook look;
    PoseSolver solver;

    double t = 0;
    double chi = 0;
    double flash = 0;
    std::optional<body::Zone> flash_zone;   // none: a flash on a zone the body does not have
    double recoil_dir = 0, recoil_amp = 0, recoil_t = 99;
    double zoff = 0;
    double rec_x = 0, rec_y = 0;   // the record's place at the last sync
    std::array<int64_t, body::ZONE_COUNT> shown_stage{};
    Expr expr = Expr::fierce;
    ViewLooks looks;

    // Binds the view to a fighter's look; before the first sync.
    void setup(std::string_view id, const BodyLook& l);

    // One rendered frame; returns the zones whose armour shattered on it.
    ZoneList sync(const ViewInput& f, double delta, double team_chi = 0.0);
    void hit_flash(std::optional<body::Zone> zone, double dir = 0.0, body::Tier tier = body::Tier::none);
    double recoil_x() const;
    int64_t max_stage() const;

    // The offset that draws a fighter a fraction of a tick back along its last step: back * (1 - frac),
    // or nothing when the step was SMOOTH_MAX_STEP or longer (a teleport or a reset is drawn at once).
    struct Offset {
        double x = 0, y = 0;
    };
    static Offset smooth_back(double prev_x, double prev_y, double x, double y, double frac);

private:
    void _zones(const ViewInput& f, ZoneList& shattered);
    void _face(const ViewInput& f);
    void _tells(const ViewInput& f);
};

}  // namespace velmora
