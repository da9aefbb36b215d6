// Kit-built stand-ins for the model files an arena names but the packaged tree does not hold: a tree,
// a vase, a barrel, a rock... of about the model's size, made from the arena's own primitives and
// materials, so that a missing model still leaves a place rather than a hole.
#pragma once

#include <string>
#include <vector>

namespace velmora {

class Stage;
struct ModelPart;

class KitStandIns {
public:
    // The parts of the stand-in for kit/name; empty for a name it does not know.
    static std::vector<ModelPart> parts(Stage& stage, const std::string& kit, const std::string& name);
    // Whether a stand-in exists for that name.
    static bool knows(const std::string& name);
    // The later arenas' stand-ins (kit_stand_ins_props.cpp), looked up by "kit/name" before the name alone.
    static std::vector<ModelPart> more_parts(Stage& stage, const std::string& kit, const std::string& name);
    static bool knows_more(const std::string& kit, const std::string& name);
};

}  // namespace velmora
