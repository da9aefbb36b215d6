// The joint pose every fighter body shares: sixteen hinge joints in one fixed order, optional twist,
// lunge, hips drop and hand shapes. Style tables, the pose solver and the skinned model all speak it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora {

// In the order of the default guard; the _l joints are the lead limbs.
enum class Joint : uint8_t {
    spine, chest, neck, head, sh_l, el_l, wr_l, sh_r, el_r, wr_r, hip_l, kn_l, an_l, hip_r, kn_r, an_r,
};
inline constexpr size_t JOINT_COUNT = 16;
inline constexpr std::array<std::string_view, JOINT_COUNT> JOINT_NAMES = {
    "spine", "chest", "neck", "head", "sh_l", "el_l", "wr_l", "sh_r",
    "el_r", "wr_r", "hip_l", "kn_l", "an_l", "hip_r", "kn_r", "an_r",
};
inline constexpr size_t idx(Joint j) { return static_cast<size_t>(j); }
std::optional<Joint> parse_joint(std::string_view name);

// The twelve hand shapes, in the order of the hand tables.
enum class Hand : uint8_t { fist, vfist, palm, claw, eagle, dragon, hook, beak, spear, cup, paw, grip };
inline constexpr size_t HAND_COUNT = 12;
inline constexpr std::array<std::string_view, HAND_COUNT> HAND_NAMES = {
    "fist", "vfist", "palm", "claw", "eagle", "dragon", "hook", "beak", "spear", "cup", "paw", "grip",
};
inline std::string_view to_text(Hand h) { return HAND_NAMES[static_cast<size_t>(h)]; }
std::optional<Hand> parse_hand(std::string_view name);

// [lead hand, rear hand].
using HandPair = std::array<Hand, 2>;
inline constexpr HandPair FIST_HANDS = {Hand::fist, Hand::fist};

// Angles of all sixteen joints, indexed by Joint.
using JointAngles = std::array<double, JOINT_COUNT>;

// A pose that may name only some joints: a joint it does not name keeps the value it already had.
struct JointPose {
    JointAngles angle{};
    uint16_t named = 0;                 // bit i: joint i is named
    std::optional<double> twist;
    std::optional<double> lunge;
    std::optional<double> drop;
    std::optional<HandPair> hands;

    bool has(Joint j) const { return (named >> idx(j)) & 1u; }
    double get(Joint j, double fallback) const { return has(j) ? angle[idx(j)] : fallback; }
    JointPose& set(Joint j, double a) {
        angle[idx(j)] = a;
        named = static_cast<uint16_t>(named | (1u << idx(j)));
        return *this;
    }
    int count() const;
    // Every named joint written over `into`.
    void lay_over(JointAngles& into) const;
    bool empty() const { return named == 0 && !twist && !lunge && !drop && !hands; }
};

// Shorthand for tables: {{Joint::spine, -0.1}, {Joint::neck, 0.2}}.
struct JointValue {
    Joint j;
    double a;
};
JointPose make_pose(std::initializer_list<JointValue> values);

}  // namespace velmora
