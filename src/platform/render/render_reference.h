// The reference scene: every feature of the renderer in one view (the render driver, its tests, the benchmark).
#pragma once

#include <string>

namespace velmora {

class App;

struct ReferenceScene {
    int nodes = 0;
    bool model_loaded = false;
};

// Builds the scene into the app's tree and registers its per-frame canvas drawing and posing.
// `model_path` is a skinned .glb; without it the model is left out.
ReferenceScene build_reference_scene(App& app, const std::string& model_path);
// The generated skinned fixture of the source tree (tests/data/skinned_test.glb).
std::string reference_model_path();

}  // namespace velmora
