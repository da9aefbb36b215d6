// Joint and hand name lookups and partial-pose helpers.
#include "game/views/joint_pose.h"

#include <bit>

namespace velmora {

// Compares the whole name, case included. The position in JOINT_NAMES is cast straight to the
// enum, so both lists must keep the same order.
std::optional<Joint> parse_joint(std::string_view name) {
    for (size_t i = 0; i < JOINT_COUNT; ++i)
        if (JOINT_NAMES[i] == name) return static_cast<Joint>(i);
    return std::nullopt;
}

std::optional<Hand> parse_hand(std::string_view name) {
    for (size_t i = 0; i < HAND_COUNT; ++i)
        if (HAND_NAMES[i] == name) return static_cast<Hand>(i);
    return std::nullopt;
}

int JointPose::count() const { return std::popcount(named); }

// Joints without their bit in `named` stay as they were in `into`; twist, lunge, drop and hands
// are not passed on.
void JointPose::lay_over(JointAngles& into) const {
    for (size_t i = 0; i < JOINT_COUNT; ++i)
        if ((named >> i) & 1u) into[i] = angle[i];
}

// A joint listed twice keeps its last angle.
JointPose make_pose(std::initializer_list<JointValue> values) {
    JointPose p;
    for (const JointValue& v : values) p.set(v.j, v.a);
    return p;
}

}  // namespace velmora
