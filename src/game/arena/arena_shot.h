// One arena seen from the fight camera with two plain standing figures on the fight line: what the
// arena shot driver saves, the reference-picture test compares and the frame-rate benchmark draws.
#pragma once

#include <string>

namespace velmora {

class App;
class Camera;
class Node;
class ShaderKeep;
class Stage;

class ArenaShot {
public:
    static constexpr float FOV = 40.f;
    // The fighters' start marks on the fight line.
    static constexpr float FIGHTER_X = 1.6f;

    // Sets up the keeper (first, as the director does), the arena built for stage_id, the camera at
    // (0, 1.7, 7.0) looking toward -z, and two figures facing each other. `stage_id` must be one of
    // the ten ids; the caller checks it.
    ArenaShot(App& app, const std::string& stage_id);
    ~ArenaShot();

    Stage* stage = nullptr;
    ShaderKeep* keep = nullptr;
    Camera* cam = nullptr;
    Node* fighters[2] = {nullptr, nullptr};

    // A plain jointed figure about 1.75 m tall standing at x, turned to face along dir (+1 or -1).
    static Node* add_figure(Node* parent, float x, int dir, float r, float g, float b);

private:
    App& app_;
};

}  // namespace velmora
