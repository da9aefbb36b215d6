// Clips of a model file and a small player that poses skeleton bones and nodes from them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

struct AnimationTrack {
    enum class Property { Translation, Rotation, Scale, Weights };
    enum class Interp { Step, Linear };
    std::string target;  // bone name, else node name under the player's root
    Property property = Property::Rotation;
    Interp interp = Interp::Linear;
    std::vector<float> times;
    std::vector<float> values;  // components per key: 3, 4 (quaternion x y z w) or the blend-shape count
    int components() const;
};

struct AnimationClip {
    std::string name;
    float length = 0.f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    int find_track(const std::string& target, AnimationTrack::Property p) const;
    void remove_track(int i);
};

struct AnimationLibrary {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> find(const std::string& name) const;
    std::vector<std::string> names() const;
};

class AnimationPlayer : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "AnimationPlayer"; }

    // The node whose skeleton and children the tracks address (the parent when null).
    Node* root_node = nullptr;
    std::map<std::string, std::shared_ptr<AnimationLibrary>> libraries;
    void add_library(const std::string& name, std::shared_ptr<AnimationLibrary> lib) { libraries[name] = std::move(lib); }
    // "clip" in the unnamed library or "library/clip".
    std::shared_ptr<AnimationClip> find_clip(const std::string& name) const;
    bool play(const std::string& name, bool loop = false);
    void stop() { playing_ = false; }
    bool is_playing() const { return playing_; }
    // Playback advances only when asked (manual advance) unless autoplay is on.
    bool autoplay = false;
    void advance(double seconds);
    void seek(double t);
    double position() const { return pos_; }
    const std::string& current() const { return current_name_; }
    void process(double delta) override;

private:
    void _apply();
    std::shared_ptr<AnimationClip> clip_;
    std::string current_name_;
    double pos_ = 0;
    bool loop_ = false;
    bool playing_ = false;
};

}  // namespace velmora
