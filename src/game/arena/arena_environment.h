// The environment node of one arena build: the renderer's environment settings plus the few the
// renderer has no direct counterpart for, kept as the builder set them.
#pragma once

#include "platform/render/environment.h"
#include "platform/render/node.h"

namespace velmora {

class ArenaEnvironment : public Node {
public:
    using Node::Node;
    const char* class_name() const override { return "WorldEnvironment"; }

    Environment env;
    double sky_rotation_deg = 0.0;   // the panorama is turned by rolling its picture
    int sky_map_size = 0;            // size of the sky lighting map the sky asked for
    double height_fog_density = 0.0; // height fog: thicker below height_fog_top (not drawn by this renderer)
    double height_fog_top = 0.0;
    bool aerial_perspective = false;
    double contrast = 1.0, saturation = 1.0;  // colour adjustment (kept, not drawn by this renderer)
    bool adjustment = false;
};

}  // namespace velmora
