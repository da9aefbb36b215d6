// The clip choice: from a fighter's record, which clip of the clip bank its skinned model plays this
// frame, and how (clip time or speed, loop, weights, cross-fade, restart key). Tables and pure functions;
// the same record and bank always give the same request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {

class Fighter;
struct MoveRecord;

// Restart key: a change restarts the clip; keys of different kinds never match.
using ClipKey = std::variant<std::monostate, int64_t, std::string>;

struct ClipRequest {
    bool empty = true;          // the empty record: no clip at all
    std::string clip;           // "" or an id the bank lacks: no clip
    std::optional<double> t;    // clip time this frame; when set, speed and loop are ignored
    double speed = 1.0;
    bool loop = false;
    double start = 0.0;
    double w = 1.0;             // weight against the procedural pose
    double arms = 1.0;          // below 1: cap on the arm bones
    bool body = true;           // the clip drives the whole body
    double fade = 12.0;         // cross-fade rate on a restart, per second
    ClipKey key;
    bool lying = false;
};

class AnimMap {
public:
    static constexpr int64_t GRIP_THROW = 30;

    // The request for fighter f of id fid; `grappler` is the fighter holding f (for "held"), if known.
    static ClipRequest pick(const Fighter& f, std::string_view fid, const Fighter* grappler = nullptr);
    // The clip for one of the fighter's moves, or "".
    static std::string move_clip(std::string_view fid, const MoveRecord& move);
};

}  // namespace velmora
