// The real arena layers for a director: the shader keeper and the arena in place of the stand-ins.
#pragma once

namespace velmora {

class App;
struct GameServices;

class ArenaLayers {
public:
    // Fills the shader keeper and arena slots of `services` (the app's scene is the one they live in).
    static void use(GameServices& services, App& app);
};

}  // namespace velmora
