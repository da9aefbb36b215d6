// The real arena layers for a director.
#include "game/arena/arena_layers.h"

#include "game/arena/shader_keep.h"
#include "game/arena/stage.h"
#include "game/director/game_services.h"
#include "platform/app/app.h"

namespace velmora {

void ArenaLayers::use(GameServices& services, App& app) {
    App* a = &app;
    services.shader_keep = [a] { return std::make_unique<ShaderKeep>(a->scene(), a); };
    services.stage = [] { return std::make_unique<Stage>(); };
}

}  // namespace velmora
