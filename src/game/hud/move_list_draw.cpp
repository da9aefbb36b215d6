// The MOVE LIST overlay: every move of player 1's active fighter with its command in their own buttons.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/move_list.h"
#include "game/hud/pad_ui.h"
#include "sim/match.h"
#include "sim/roster_entry.h"

namespace velmora {

// Draws the move list overlay for player 1's active fighter. MoveList::rows supplies the rows with
// commands already resolved for the chosen scheme; a window of them around the selected index goes
// on the left, and the selected row's tokens light the pad panel on the right. Selection and
// controller profile are only read here, and without a match just the titled panel is drawn.
void Hud::_movelist() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const Rect2 p = _panel(vs, "MOVE LIST", 0.94f, 0.88f);
    if (!game->m) return;
    const Fighter& f = game->m->cur(0);
    const bool easy = game->easy[0];
    const auto rows = MoveList::rows(&f, easy, static_cast<int>(game->m->teams[0].size()));
    const int n = static_cast<int>(rows.size());
    if (n == 0) return;
    // Clamped into a local copy, as the number of rows can shrink with the fighter or stance while
    // the stored index stays.
    const int sel = static_cast<int>(std::clamp<int64_t>(game->overlay_i, 0, n - 1));
    const std::string name = f.data ? f.data->name : std::string("?");
    const std::string style = f.data ? f.data->style : std::string();
    _txt({p.x, p.y + 88.f}, name + "  \u00B7  " + style + "  \u00B7  " + (easy ? "EASY" : "CLASSIC") + " controls", 20.f,
         WHITE, HAlign::Center, p.w);
    // The stored choice may be "auto"; the line then names the profile it resolves to and adds
    // "(auto)".
    const std::string stored = game->settings ? game->settings->pad_profile[0] : std::string("auto");
    std::string ctl = "CONTROLLER: " + PadUi::profile_name(PadUi::resolve(stored, game->input)) +
                      "   \u25C0 \u25B6 change  \u00B7  \u25B2 \u25BC select a move  \u00B7  Esc back";
    if (stored == "auto") ctl += " (auto)";
    _txt({p.x, p.y + 114.f}, ctl, 16.f, Color{0.8f, 0.8f, 0.8f, 1.f}, HAlign::Center, p.w);

    const float lw = 0.6f * p.w;
    const float top = p.y + 140.f;
    // With 520 pixels below top, (520 - 20) / 34 gives 14 rows. At least one is kept, however low
    // the panel.
    const int vis = std::max(1, static_cast<int>(std::floor((p.y + p.h - top - 20.f) / 34.f)));
    // Centres the selection, then stops at the ends: with 40 rows and 14 visible, row 20 starts
    // the window at 13 and row 38 at 26.
    const int first = std::clamp(sel - vis / 2, 0, std::max(0, n - vis));
    for (int k = 0; k < vis && first + k < n; ++k) {
        const MoveRow& r = rows[first + k];
        const float y = top + 34.f * k;
        const bool on = first + k == sel;
        if (on) cv->rect({p.x + 12.f, y, lw, 34.f}, Color{GOLD.r, GOLD.g, GOLD.b, 0.2f});
        // Clipped to its column, so a long name cannot run into the note.
        _txt_clipped({p.x + 12.f, y, 0.42f * lw - 16.f, 34.f}, {p.x + 24.f, y + 23.f}, r.name, 18.f, on ? GOLD : WHITE);
        _txt_clipped({p.x + 12.f + 0.42f * lw, y, 0.24f * lw - 8.f, 34.f}, {p.x + 12.f + 0.42f * lw, y + 22.f}, r.note,
                     13.f, Color{0.65f, 0.65f, 0.68f, 1.f});
        _tokens(p.x + 12.f + 0.66f * lw, y + 17.f, 26.f, r.tokens, 0);
    }
    if (first > 0) _txt({p.x + 12.f, top - 4.f}, "\u25B2", 16.f, GOLD, HAlign::Center, lw);
    if (first + vis < n) _txt({p.x + 12.f, top + 34.f * vis + 16.f}, "\u25BC", 16.f, GOLD, HAlign::Center, lw);
    // Right of the list: player 1's pad panel, lit with what the selected move presses.
    const float rx = p.x + lw + 40.f;
    const float rw = p.x + p.w - 24.f - rx;
    _pad_panel({rx, top, rw, p.y + p.h - 44.f - top}, 0, _lit(rows[sel].tokens, 0));
    _txt({rx, p.y + p.h - 24.f}, "directions are shown facing right \u00B7 flip them facing left", 14.f,
         Color{0.7f, 0.7f, 0.7f, 1.f}, HAlign::Center, rw);
}

}  // namespace velmora
