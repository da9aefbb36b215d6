// The quality governor: measures the fight's frame rate over two-second windows and lowers the 3D
// quality after two slow windows in a row.
#include "game/director/quality.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/director/game.h"
#include "platform/app/app.h"
#include "platform/render/light.h"
#include "platform/render/scene.h"

namespace velmora {

Quality::~Quality() {
    if (frame_cb_ && app_) app_->remove_callback(frame_cb_);
}

int Quality::parse_level(const std::string& text) {
    if (text.empty()) return 0;
    const char* s = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(s, &end);
    // Only a whole number text counts ("2", "2.0"); anything else reads as 0.
    if (end == s || *end != '\0' || !std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), 0.0, double(MAX_LEVEL)));
}

void Quality::joined(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a.rfind("--quality=", 0) == 0) {
            level = parse_level(a.substr(10));
            pinned = true;
        }
    if (pinned) shadows_cut = level >= MAX_LEVEL;
    // Every rendered frame, the director's own pause included: the pause must restart the window.
    if (game && game->app && !frame_cb_) {
        app_ = game->app;
        frame_cb_ = app_->on_frame([this](double d) { frame(d); }, false);
    }
}

void Quality::fight_start() {
    shadows_cut = level >= MAX_LEVEL;
    _apply();
}

void Quality::_apply() {
    if (!game || !game->app) return;
    Scene& sc = game->app->scene();
    const int ms = msaa_at(level);
    const float rs = render_scale_at(level);
    if (sc.msaa != ms) sc.msaa = ms;
    if (sc.render_scale != rs) sc.render_scale = rs;
    if (shadows_cut && game->stage)
        if (DirectionalLight* sun = game->stage->_sun(); sun && sun->shadow_enabled) sun->shadow_enabled = false;
}

void Quality::frame(double delta) {
    _apply();
    if (pinned || !game || game->screen != "fight" || game->paused) {
        _t = 0.0;
        _frames = 0;
        return;
    }
    // A stall (loading, a breakpoint) says nothing about the display's rate.
    if (delta > 0.25) return;
    _t += delta;
    ++_frames;
    if (_t < WINDOW) return;
    const double fps = _frames / _t;
    _t = 0.0;
    _frames = 0;
    if (fps < LOW_FPS && level < MAX_LEVEL) {
        if (++_drops >= 2) {
            ++level;
            _drops = 0;
            char line[64];
            std::snprintf(line, sizeof line, "QUALITY -> %d (%.0f fps)", level, fps);
            game->_print(line);
        }
    } else {
        _drops = 0;
    }
}

}  // namespace velmora
