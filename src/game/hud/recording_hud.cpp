// Recording stand-ins of the HUD layer.
#include "game/hud/recording_hud.h"

#include <algorithm>

#include "game/director/call_log.h"
#include "game/director/game.h"
#include "platform/app/app.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "sim/moves.h"

namespace velmora {

// Only an explicit repaint is logged. The per-frame process() paints without an entry, so the log
// counts requests and not frames.
void RecordingHud::repaint() {
    if (log_) log_->add("hud", "repaint");
    _paint();
}

void RecordingHud::process(double) { _paint(); }

void RecordingHud::_paint() {
    if (!game || !game->app) return;
    Canvas& c = game->app->canvas();
    const Vec2 size = c.logical_size();
    auto font = Font::default_font(true);
    if (!font) return;
    // The band covers 30% to 52% of the height and both baselines lie inside it: at 720 high it
    // runs from 216 to 374.4, with text at 309.6 and 352.8.
    c.draw_rect({0, size.y * 0.30f, size.x, size.y * 0.22f}, {0.f, 0.f, 0.f, 0.45f});
    c.draw_string(font, {0, size.y * 0.43f}, "VELMORA", 72.f, {0.98f, 0.86f, 0.45f, 1.f}, 3.f,
                  {0.15f, 0.05f, 0.02f, 1.f}, HAlign::Center, size.x);
    c.draw_string(Font::default_font(false), {0, size.y * 0.49f}, game->warming ? "warming up..." : game->screen,
                  24.f, {1.f, 1.f, 1.f, 0.9f}, 1.5f, {0, 0, 0, 1}, HAlign::Center, size.x);
}

bool RecordingTouch::visible_at_join() const {
    // Either the argument or a touch screen is enough, and without a game both are false.
    const bool arg = game && std::find(game->args.begin(), game->args.end(), "--touch") != game->args.end();
    const bool screen = game && game->input && game->input->has_touchscreen();
    return arg || screen;
}

bool StandInScrolls::has_scroll(std::string_view fid) const {
    // The header's pages() relies on this lookup: an id in Moves::ORDER has 6 pages and any other
    // id has 0.
    const auto& order = Moves::ORDER;
    return std::find(order.begin(), order.end(), fid) != order.end();
}

}  // namespace velmora
