// What the director asks of one fighter's view while a match runs: colouring, look, build, and the
// per-frame sync. The fighter views derive from it; a recording stand-in fills in meanwhile.
#pragma once

#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

class Fighter;

class FighterViewService : public Node {
public:
    using Node::Node;
    int palette = 0;        // 1: the mirror colouring of a repeated fighter on side 1
    std::string act;        // the view's act label ("" in the tutorial)

    // Whether this view offers a second colouring, and whether it wears looks.
    virtual bool has_palette_choice() const { return false; }
    virtual bool takes_look() const { return false; }
    virtual void set_look(const std::string& key) {}
    virtual void build(const std::string& fid) = 0;
    // Poses the view from the fighter record; returns the zones whose armour shattered this frame.
    virtual std::vector<std::string> sync(const Fighter& f, double delta, double team_chi) = 0;
    virtual void hit_flash(const std::string& zone, int dir, const std::string& tier) {}
    virtual int max_stage() const { return 0; }
};

}  // namespace velmora
