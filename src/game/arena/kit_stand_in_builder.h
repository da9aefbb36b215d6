// What both tables of kit stand-ins build with (kit_stand_ins.cpp, kit_stand_ins_props.cpp): the stage's
// unit primitives placed and sized, and the barrel and crate that both hold in a size of their own.
#pragma once

#include <vector>

#include "game/arena/stage.h"

namespace velmora {

// Appends placed and sized unit primitives to a stand-in's parts.
struct StandInBuilder {
    static constexpr float QUARTER_TURN = 1.57079632679f;
    Stage& s;
    std::vector<ModelPart>& out;
    void box(Vec3 c, Vec3 size, const MaterialPtr& m, float yaw = 0, float roll = 0, float pitch = 0) {
        out.push_back({s._unit_box(), 0,
                       Mat4::translation(c) * Mat4::rotation(Quat::euler({pitch, yaw, roll})) * Mat4::scaling(size), m});
    }
    // Standing on its base at c.
    void cyl(Vec3 c, float r, float h, const MaterialPtr& m, float r_top = -1, int seg = 10) {
        const float top = r_top < 0 ? r : r_top;
        out.push_back({s._unit_cyl(top / r, seg), 0, Mat4::translation(c + Vec3{0, h / 2, 0}) * Mat4::scaling({r, h, r}), m});
    }
    // Lying along x, centred at c.
    void log(Vec3 c, float r, float len, const MaterialPtr& m) {
        out.push_back({s._unit_cyl(1.0, 10), 0,
                       Mat4::translation(c) * Mat4::rotation(Quat::axis_angle({0, 0, 1}, QUARTER_TURN)) *
                           Mat4::scaling({r, len, r}),
                       m});
    }
    void sph(Vec3 c, Vec3 r, const MaterialPtr& m, int seg) {
        out.push_back({s._unit_sph(seg), 0, Mat4::translation(c) * Mat4::scaling(r), m});
    }
};

// A barrel of dark planks, two staves meeting at its belly, with an iron hoop low and one high. In order:
// the planks' tint, the hoops' colour; a stave's radius at the barrel's end, at its belly, and its
// height; the hoops' radius, height and two heights above the base; the segments around.
struct StandInBarrel {
    Color wood, iron;
    float end_r, belly_r, stave_h;
    float hoop_r, hoop_h, hoop_low, hoop_high;
    int seg;
};

inline void stand_in_barrel(StandInBuilder& k, const StandInBarrel& b) {
    auto wood = k.s._tm("dark_wooden_planks", 0.5, b.wood, 0.8);
    auto hoop = k.s._cm(b.iron, 0.5, 0.6);
    k.cyl({0, 0, 0}, b.end_r, b.stave_h, wood, b.belly_r, b.seg);
    k.cyl({0, b.stave_h, 0}, b.belly_r, b.stave_h, wood, b.end_r, b.seg);
    for (float y : {b.hoop_low, b.hoop_high}) k.cyl({0, y, 0}, b.hoop_r, b.hoop_h, hoop, -1, b.seg);
}

// A cube of planks standing on the ground, a post at each corner. In order: the planks' texture, its
// tiling and tint, the posts' colour; the cube's side, the posts' offset from the middle along x and z,
// their width and height.
struct StandInCrate {
    const char* planks;
    double tile;
    Color wood, frame;
    float side, post_at, post_w, post_h;
};

inline void stand_in_crate(StandInBuilder& k, const StandInCrate& c) {
    auto wood = k.s._tm(c.planks, c.tile, c.wood, 0.85);
    auto frame = k.s._cm(c.frame, 0.8);
    const float mid = c.side / 2;
    k.box({0, mid, 0}, {c.side, c.side, c.side}, wood);
    for (float x : {-c.post_at, c.post_at})
        for (float z : {-c.post_at, c.post_at}) k.box({x, mid, z}, {c.post_w, c.post_h, c.post_w}, frame);
}

}  // namespace velmora
