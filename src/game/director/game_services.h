// The layers the director creates at start-up, and the factory that makes them. Each slot left empty
// is filled with the recording stand-in of that layer (game/director/stand_ins.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/arena/arena_service.h"
#include "game/director/online_service.h"
#include "game/director/view_service.h"
#include "game/hud/hud_service.h"
#include "game/sound/sound_service.h"

namespace velmora {

class CallLog;

struct GameServices {
    std::function<std::unique_ptr<ShaderKeepService>()> shader_keep;
    std::function<std::unique_ptr<StageService>()> stage;
    std::function<std::unique_ptr<SoundService>()> sfx;
    std::function<std::unique_ptr<VfxService>()> vfx;
    std::function<std::unique_ptr<HudService>()> hud;
    std::function<std::unique_ptr<TouchService>()> touch;
    std::function<std::unique_ptr<OnlineService>()> online;
    std::function<std::unique_ptr<SealsService>()> seals;
    std::function<std::unique_ptr<FighterViewService>(const std::string& fid)> view;
    std::function<std::unique_ptr<Node>()> fps_bench;   // the --bench driver; none built in yet
    std::shared_ptr<const ScrollsService> scrolls;
    // Where the stand-ins record the calls they receive; null records nothing.
    std::shared_ptr<CallLog> log;
};

}  // namespace velmora
