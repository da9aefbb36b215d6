// The SETTINGS overlay: a window over the fifteen settings rows, kept centred on the selected row.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"

namespace velmora {

namespace {
// Paints the settings as a scrolling window of rows built afresh by settings->items() on each
// repaint. game->overlay_i picks the highlighted row and, with the number of rows that fit, where
// the window starts. Zones carry the row's index in the full list, not its place in the window, so
// a tap means the same row however far the list is scrolled.
constexpr Color PALE_BLUE{0.7f, 0.85f, 1.0f, 1.f};
// Compares the value's last bytes with the arrow's UTF-8 bytes. The size test first keeps the
// subtraction from wrapping on short values.
bool opens_overlay(const std::string& v) {
    static const std::string arrow = "\u25B6";
    return v.size() >= arrow.size() && v.compare(v.size() - arrow.size(), arrow.size(), arrow) == 0;
}
}  // namespace

void Hud::_settings() {
    HudCanvas* cv = canvas();
    if (!cv || !game || !game->settings) return;
    const Vec2 vs = cv->size();
    const bool short_view = vs.y < 600.f;
    const Rect2 p = short_view ? _panel(vs, "SETTINGS", 0.8f, 0.92f) : _panel(vs, "SETTINGS", 0.66f, 0.8f);
    const std::vector<std::string> levels(Game::LEVEL_NAMES.begin(), Game::LEVEL_NAMES.end());
    const auto rows = game->settings->items(game->stage_ids(), game->stage_names(), levels);
    const int n = static_cast<int>(rows.size());
    const float top = p.y + 96.f;
    // Whole rows of 44 units between the top and the 40 kept for the footer: 450 units hold 10. At
    // least 3 are shown however low the panel is.
    const int vis = std::max(3, static_cast<int>(std::floor((p.y + p.h - 40.f - top) / 44.f)));
    const int sel = static_cast<int>(game->overlay_i);
    // Half a window is kept above the selection until an end of the list is reached. With 15 rows
    // and 10 visible, row 7 starts the window at 2, row 2 at 0 and row 14 at 5. The inner max
    // keeps the upper bound from going negative when all rows fit.
    const int first = std::clamp(sel - vis / 2, 0, std::max(0, n - vis));
    for (int k = 0; k < vis && first + k < n; ++k) {
        const int i = first + k;
        const float base = top + 30.f + 44.f * k;
        const Rect2 bar{p.x + 24.f, base - 30.f, p.w - 48.f, 40.f};
        const bool on = i == sel;
        if (on) cv->rect(bar, Color{GOLD.r, GOLD.g, GOLD.b, 0.22f});
        _txt({p.x + 40.f, base}, rows[i][0], 19.f, on ? GOLD : WHITE);
        const float vx = p.x + 0.6f * p.w;
        _txt_clipped({vx, bar.y, p.x + p.w - vx - 24.f, bar.h}, {vx, base}, rows[i][1], 19.f, PALE_BLUE);
        zone(bar, "settings", i);
        // Only the selected row gets touch arrows, and only if it has a value that does not end in
        // the overlay arrow. Their zones follow the bar's, so they win where they overlap it.
        if (on && game->touch_on && !rows[i][1].empty() && !opens_overlay(rows[i][1])) {
            const Rect2 dec{vx - 6.f - 48.f, base - 30.f, 48.f, 40.f};
            const Rect2 inc{p.x + p.w - 28.f - 48.f, base - 30.f, 48.f, 40.f};
            for (const auto& [r, t, kind] : {std::tuple{dec, "\u25C0", "settings_dec"}, std::tuple{inc, "\u25B6", "settings_inc"}}) {
                cv->rect(r, Color{0.08f, 0.06f, 0.05f, 0.9f});
                cv->frame(r, GOLD, 2.f);
                _txt({r.x, r.y + 29.f}, t, 22.f, GOLD, HAlign::Center, r.w);
                zone(r, kind, i);
            }
        }
    }
    // The markers show only while rows are hidden on that side.
    if (first > 0) _txt({p.x, top + 6.f}, "\u25B2", 18.f, GOLD, HAlign::Center, p.w);
    if (first + vis < n) _txt({p.x, p.y + p.h - 30.f}, "\u25BC", 18.f, GOLD, HAlign::Center, p.w);
    _txt({p.x, p.y + p.h - 10.f},
         game->touch_on ? "tap a row \u00B7 \u25C0 \u25B6 change" : "up/down choose  \u00B7  left/right change  \u00B7  Esc back",
         16.f, Color{0.8f, 0.8f, 0.8f, 1.f}, HAlign::Center, p.w);
    _back_button();
}

}  // namespace velmora
