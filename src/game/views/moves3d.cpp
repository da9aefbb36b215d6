// Track lookup, the move timeline and sampling a track between its keys. The tracks are in
// moves3d_tracks.cpp.
#include "game/views/moves3d.h"

#include <algorithm>

namespace velmora {

// A borrow entry is final: if its target is missing from KEYS the result is nullptr, with no fall
// back to the fighter's own track or ANY. The target is looked up in KEYS directly, so borrows do
// not chain.
const KeyTrack* Moves3d::track(std::string_view fid, std::string_view key) {
    if (auto b = BORROW.find(fid); b != BORROW.end()) {
        if (auto k = b->second.find(key); k != b->second.end()) {
            auto f = KEYS.find(k->second.fid);
            if (f == KEYS.end()) return nullptr;
            auto t = f->second.find(k->second.key);
            return t == f->second.end() ? nullptr : &t->second;
        }
    }
    if (auto f = KEYS.find(fid); f != KEYS.end()) {
        if (auto t = f->second.find(key); t != f->second.end()) return &t->second;
    }
    auto t = ANY.find(key);
    return t == ANY.end() ? nullptr : &t->second;
}

// With startup 4 and active 2, frame 4 gives exactly 1 and frame 5 gives 1 + 1/2 = 1.5. Frames
// past the recovery stay at 3.
double Moves3d::timeline(const ViewMove& move, int64_t move_frame) {
    const double su = double(std::max<int64_t>(1, move.startup));
    const double ac = double(std::max<int64_t>(1, move.active));
    const double rc = double(std::max<int64_t>(1, move.recovery));
    const double f = double(move_frame);
    if (f < su) return f / su;
    if (f < su + ac) return 1 + (f - su) / ac;
    return 2 + std::clamp((f - su - ac) / rc, 0.0, 1.0);
}

KeySample Moves3d::sample(std::string_view fid, std::string_view key, double u, const JointAngles& base) {
    if (const KeyTrack* t = track(fid, key)) return sample(*t, u, base);
    KeySample out;
    out.pose = base;
    return out;
}

KeySample Moves3d::sample(const KeyTrack& tr, double u, const JointAngles& base) {
    KeySample out;
    out.pose = base;
    out.hands = tr.hands;
    const std::vector<KeyPose>& keys = tr.keys;
    if (keys.empty()) return out;

    // The segment holding u; past the last key the last segment, held at its end.
    const size_t n = keys.size();
    // Writing i + 2 < n avoids unsigned wraparound in n - 2 when there is one key; that key then
    // serves as both a and b.
    size_t i = 0;
    while (i + 2 < n && u >= keys[i + 1].time) ++i;
    const KeyPose& a = keys[i];
    const KeyPose& b = keys[std::min(i + 1, n - 1)];

    // The floor keeps two keys at the same time from dividing by zero.
    const double span = std::max(0.001, b.time - a.time);
    const double s = std::clamp((u - a.time) / span, 0.0, 1.0);
    // Smoothstep has zero slope at both ends, so motion eases through each key; s = 0.25 gives t =
    // 0.15625.
    const double t = s * s * (3 - 2 * s);

    for (size_t j = 0; j < JOINT_COUNT; ++j) {
        const Joint jn = static_cast<Joint>(j);
        const double av = a.pose.get(jn, base[j]), bv = b.pose.get(jn, base[j]);
        out.pose[j] = av + (bv - av) * t;
    }
    // An omitted twist or lunge means 0, not the previous key's value.
    const double at = a.pose.twist.value_or(0.0), bt = b.pose.twist.value_or(0.0);
    const double al = a.pose.lunge.value_or(0.0), bl = b.pose.lunge.value_or(0.0);
    out.twist = at + (bt - at) * t;
    out.lunge = al + (bl - al) * t;
    // Hands change halfway through a segment, not on the keys.
    const KeyPose& near = t < 0.5 ? a : b;
    // A key without hands uses the track's pair. In mei's super, keys 0.8 and 1 switch from PALM,
    // PALM to PALM, VFIST at 0.9.
    if (near.pose.hands) out.hands = *near.pose.hands;
    return out;
}

}  // namespace velmora
