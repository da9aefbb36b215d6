// The quality governor: a level 0..3 that trades picture for frame rate when fights run slowly, one
// step at a time and never back within a run; --quality= pins it.
#pragma once

#include <string>
#include <vector>

#include "platform/render/node.h"

namespace velmora {

class App;
class Game;

class Quality : public Node {
public:
    using Node::Node;
    ~Quality() override;

    static constexpr double LOW_FPS = 50.0;
    static constexpr double WINDOW = 2.0;     // seconds of fight per measurement
    static constexpr int MAX_LEVEL = 3;
    // What each level asks of the 3D view.
    static int msaa_at(int level) { return level == 0 ? 2 : 0; }
    static float render_scale_at(int level) { return level >= 2 ? 0.75f : 1.f; }

    Game* game = nullptr;
    int level = 0;
    bool pinned = false;       // --quality= fixed the level for the run
    bool shadows_cut = false;  // the arena's sun casts no shadows

    // Reads --quality= (the last one wins): the number clamped into 0..3; a text that is no number is 0.
    // Also hooks the governor onto the director's rendered frames.
    void joined(const std::vector<std::string>& args);
    // A fight starts: a level of 3 reached during the last one cuts the shadows from now on.
    void fight_start();
    // One rendered frame with the scaled frame delta: the level applied, then the fight measured.
    void frame(double delta);

    static int parse_level(const std::string& text);

private:
    void _apply();
    double _t = 0.0;
    int _frames = 0;
    int _drops = 0;
    App* app_ = nullptr;   // kept: the director is gone by the time its children are freed
    int frame_cb_ = 0;
};

}  // namespace velmora
