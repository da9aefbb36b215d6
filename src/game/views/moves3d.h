// Hand-keyed pose tracks of chosen moves and the move timeline they are placed on: where in its move a
// fighter is (0..1 startup, 1..2 active, 2..3 recovery) and what pose a track gives there. Constant
// tables and class-wide functions; no state. The procedural body plays only the reversal's catch;
// the fighters' own tracks are for the auto-rigged models with their style layer.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/views/joint_pose.h"
#include "game/views/view_input.h"

namespace velmora {

// One key of a track: its time on the move timeline and a partial pose (joints, twist, lunge and a
// hand pair that replaces the track's near this key). A joint the key does not name is the guard's.
struct KeyPose {
    double time = 0;
    JointPose pose;
};

struct KeyTrack {
    HandPair hands = FIST_HANDS;
    std::vector<KeyPose> keys;   // ascending in time, from 0 to 3
};

// A track's pose at one point of the timeline.
struct KeySample {
    JointAngles pose{};
    double twist = 0;
    double lunge = 0;
    HandPair hands = FIST_HANDS;
};

class Moves3d {
public:
    Moves3d() = delete;

    using TrackMap = std::map<std::string, KeyTrack, std::less<>>;
    // fighter id -> move key -> track.
    static const std::map<std::string, TrackMap, std::less<>> KEYS;
    // move key -> the track every fighter plays.
    static const TrackMap ANY;
    struct Borrowed {
        std::string fid, key;
    };
    // fighter id -> move key -> the other fighter's track it plays.
    static const std::map<std::string, std::map<std::string, Borrowed, std::less<>>, std::less<>> BORROW;

    // The track a fighter plays for a move key (borrowed, its own, then the shared one); nullptr for none.
    static const KeyTrack* track(std::string_view fid, std::string_view key);
    static bool has_keys(std::string_view fid, std::string_view key) { return track(fid, key) != nullptr; }

    // Position 0..3 of a move at its move frame; frame counts below 1 count as 1.
    static double timeline(const ViewMove& move, int64_t move_frame);

    // The track's pose at timeline position u over the guard pose `base`. Without a track the result is
    // the base itself, no twist or lunge, fists.
    static KeySample sample(std::string_view fid, std::string_view key, double u, const JointAngles& base);
    static KeySample sample(const KeyTrack& track, double u, const JointAngles& base);
};

}  // namespace velmora
