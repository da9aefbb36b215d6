// The finishing cinematics after the Legend Seal: the mountain drops on the loser, the gourd swallows
// him, or the cloud carries him off. Built from procedural meshes once in setup; tick moves the props
// and the loser's view in real seconds and reports each cue once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/arena/arena_service.h"

namespace velmora {

class MeshInstance;
class StandardMaterial;
class Texture;
class Image;

class Seals : public SealsService {
public:
    Seals() : SealsService("seals") {}
    const char* class_name() const override { return "Seals"; }

    // Any kind but the three plays the cloud and lasts 2.6 s.
    static double DUR(const std::string& kind);

    std::string kind = "mountain";
    Node* lv = nullptr;
    double x0 = 0.0;
    double dir = 1.0;
    double t = 0.0;
    std::set<std::string> cues_done;

    void setup(const std::string& kind, Node* loser_view, double loser_x, int dir) override;
    std::vector<std::string> tick(double real) override;
    double duration() const override { return DUR(kind); }

    // The props by name ("group", "shadow", "talisman", "halo", "pivot", "gourd", "stopper", "ring0".."ring3",
    // "cloud", "star"); null when this kind has none.
    Node* prop(const std::string& name) const;
    std::shared_ptr<StandardMaterial> mat(const std::string& name) const;

    // The generated pictures, for their own checks.
    static Image radial_image(Color c);
    static Image talisman_image();

private:
    void _mountain();
    void _gourd();
    void _cloud();
    void _tick_mountain();
    void _tick_gourd();
    void _tick_cloud();
    // Adds each cue of `names` whose time t has reached and that has not been reported.
    void _cue(std::vector<std::string>& out, const char* name, double at);
    Vec3 _start() const;

    std::map<std::string, Node*> props_;
    std::map<std::string, std::shared_ptr<StandardMaterial>> mats_;
};

}  // namespace velmora
