// What the director and the settings store ask of the sound player, by operation name.
#pragma once

#include <string>

#include "platform/render/node.h"

namespace velmora {

class SoundService : public Node {
public:
    using Node::Node;
    // One variant of a named sound ("light", "block", "tick", a sample bank name, ...).
    virtual void play(const std::string& name, double pitch = 1.0, double vol_db = 0.0) = 0;
    virtual void hit(const std::string& tier, const std::string& zone, const std::string& kind) = 0;
    virtual void swing(const std::string& fid, const std::string& tier, const std::string& kind) = 0;
    virtual void voice(const std::string& fid, const std::string& kind) = 0;
    virtual void move(const std::string& vfx, int phase) = 0;
    virtual void element(const std::string& element, const std::string& kind) = 0;
    virtual void announce(const std::string& key) = 0;
    // Cross-fades to a track; the same track again, or a missing one, changes nothing.
    virtual void music(const std::string& track) = 0;
    virtual void _set_duck(double db, double t) = 0;
    // Bus "Music", "SFX" or "Voice"; linear volume clamped into 0..1.5, 0.0001 or less mutes.
    virtual void set_volume(const std::string& bus, double linear) = 0;
};

}  // namespace velmora
