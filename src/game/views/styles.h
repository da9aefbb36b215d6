// The martial style of each fighter on screen: hand shapes, guards per stance, signature poses of the
// special and super moves, striking hands and the style layer of the auto-rigged models. No state.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/views/joint_pose.h"

namespace velmora {

// Finger curls of a hand shape, in radians.
struct HandCurl {
    double seg1 = 0, seg2 = 0, seg3 = 0;   // the four fingers' segments, all four alike
    double thumb1 = 0, thumb2 = 0;         // the thumb's first and further segments
};
// Metacarpal curls and how far the four are fanned apart (negative bunches them).
struct HandMeta {
    double index = 0, middle = 0, ring = 0, little = 0, spread = 0;
};

// A special or super move's form: its display name, the hands while it plays and its pose.
struct Signature {
    std::string form;
    HandPair hands = FIST_HANDS;
    JointPose pose;
};

// Weights of the style layer over motion clips, per bone group (absent arms: no cap).
struct StyleLayer {
    JointPose guard3d;
    std::vector<std::string> sig_keys;
    double legs = 0;
    std::optional<double> arms;
    double spine = 0;
    double sig_arms = 0, sig_legs = 0, sig_spine = 0;
};

class Styles {
public:
    Styles() = delete;

    static const std::array<HandCurl, HAND_COUNT> HANDS;
    static const std::array<HandMeta, HAND_COUNT> HANDS_META;
    // Guard records of stance 0 and 1: named joints, drop and hands.
    static const std::map<std::string, std::array<JointPose, 2>, std::less<>> GUARD;
    // The move keys that carry signatures, in table order.
    static constexpr std::array<std::string_view, 5> SIG_KEYS = {"s1", "s2", "s3", "super", "evo"};
    static const std::map<std::string, std::array<Signature, 5>, std::less<>> SIG;
    static const std::map<std::string, Hand, std::less<>> STRIKE_HAND;
    static const std::map<std::string, StyleLayer, std::less<>> LAYER;

    // The stance's guard record (stance clamped to 0..1); an empty record for a fighter without one.
    static const JointPose& guard(std::string_view fid, int64_t stance);
    // nullptr when the fighter or the key has no signature.
    static const Signature* sig(std::string_view fid, std::string_view key);
    // The signature's form name; "" when none.
    static std::string_view form(std::string_view fid, std::string_view key);
};

}  // namespace velmora
