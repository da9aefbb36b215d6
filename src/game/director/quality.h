// The quality governor: a level 0..3 that trades picture for frame rate; --quality= pins it.
#pragma once

#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

class Game;

class Quality : public Node {
public:
    using Node::Node;
    Game* game = nullptr;
    int level = 0;
    bool pinned = false;       // --quality= fixed the level for the run
    bool shadow_cut = false;

    // Reads --quality= (the last one wins): the number clamped into 0..3; a text that is no number is 0.
    void joined(const std::vector<std::string>& args);
    // A fight starts.
    void fight_start();

    static int parse_level(const std::string& text);
};

}  // namespace velmora
