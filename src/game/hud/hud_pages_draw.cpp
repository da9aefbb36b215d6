// The HOW TO PLAY and CREDITS overlays and the training status line.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_pages.h"
#include "platform/ui/font.h"

namespace velmora {

namespace {
// Paints a how-to page, the credits and the training line from the game's state and the constant
// tables. Each method returns at once without a canvas or a game, then places its text from the
// canvas size. _howto wraps its lines and makes the panel's halves into zones for turning pages,
// while _credits keeps one line per row and scales the text down.
constexpr Color PALE_BLUE{0.7f, 0.85f, 1.0f, 1.f};
constexpr Color PALE_YELLOW{1.0f, 0.95f, 0.6f, 1.f};
}  // namespace

void Hud::_howto() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const bool short_view = vs.y < 600.f;
    const Rect2 p = short_view ? _panel(vs, "HOW TO PLAY", 0.94f, 0.9f) : _panel(vs, "HOW TO PLAY", 0.86f, 0.74f);
    const auto& pages = HudPages::HOWTO();
    const int n = static_cast<int>(pages.size());
    // A howto_page outside the list is pinned for drawing only and the stored value stays: with
    // nine pages, 12 shows the ninth.
    const int pi = static_cast<int>(std::clamp<int64_t>(game->howto_page, 0, n - 1));
    char head[160];
    std::snprintf(head, sizeof head, "%d / %d   %s", pi + 1, n, std::string(pages[pi].title).c_str());
    _txt({p.x, p.y + 104.f}, head, 26.f, PALE_BLUE, HAlign::Center, p.w);
    // The size is 4.2 percent of the panel's height, in whole units from 16 to 22: a panel 450
    // high gives 18.
    const float fs = std::clamp(std::floor(p.h * 0.042f), 16.f, 22.f);
    const float width = p.w - 60.f;
    const float lh = font ? font->line_height(fs) : fs * 1.2f;
    float y = p.y + 132.f;
    for (std::string_view line : pages[pi].lines) {
        // Three leading blanks continue the line above, indented.
        const bool cont = line.substr(0, 3) == "   ";
        const std::string s(cont ? line.substr(3) : line);
        const float indent = cont ? 1.5f * fs : 0.f;
        const std::vector<std::string> rows =
            font ? font->wrap(s, width - indent, fs) : std::vector<std::string>{s};
        for (size_t k = 0; k < rows.size(); ++k) _txt({p.x + 30.f + indent, y + fs + k * lh}, rows[k], fs);
        // Without any wrapped row a line still counts as one. At size 20, two rows move y by two
        // line heights and 11.
        y += std::max<size_t>(rows.size(), 1) * lh + 0.55f * fs;
    }
    _txt({p.x, p.y + p.h - 14.f},
         game->touch_on ? "tap left / right side to turn the page" : "left/right page  \u00B7  Esc back", 16.f,
         Color{0.8f, 0.8f, 0.8f, 1.f}, HAlign::Center, p.w);
    zone({p.x, p.y, p.w * 0.5f, p.h}, "page_prev");
    zone({p.x + p.w * 0.5f, p.y, p.w * 0.5f, p.h}, "page_next");
    _back_button();
}

void Hud::_credits() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const Rect2 p = _panel(vs, "CREDITS", 0.78f, 0.78f);
    _back_button();
    const auto& rows = HudPages::CREDITS();
    // Rows 40 apart at 720; on smaller canvases they close up (and shrink) so the last stays inside.
    const float pitch = std::min(40.f, (p.h - 112.f - 16.f) / static_cast<float>(rows.size() - 1));
    const float k = pitch / 40.f;
    const float ax = p.x + 0.32f * p.w;
    const float aw = p.x + p.w - 16.f - ax;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first baseline rises half as fast as the rows close up: k 0.75 puts it at 112 *
        // 0.875 = 98.
        const float base = p.y + 112.f * std::min(1.f, 0.5f + 0.5f * k) + pitch * i;
        const std::string role(rows[i].first), who(rows[i].second);
        _txt({p.x + 40.f, base}, role, 20.f * k, GOLD);
        // The attribution shrinks to its column rather than leave the panel.
        float fs = 17.f * k;
        while (fs > 8.f && cv->text_width(font, who, fs) > aw) fs -= 0.5f;
        // By now fs has come down in steps of 0.5 until the text fits aw or the size is no longer
        // above 8.
        _txt({ax, base}, who, fs, WHITE);
    }
}

void Hud::_training() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    char line[200];
    std::snprintf(line, sizeof line,
                  "TRAINING  \u00B7  dummy refills  \u00B7  last combo %d dmg  \u00B7  Esc: pause / move list",
                  static_cast<int>(game->train_last));
    _txt({0.f, 175.f}, line, 18.f, PALE_BLUE, HAlign::Center, vs.x);
    if (!game->train_adv.empty()) _txt({0.f, 199.f}, game->train_adv, 16.f, PALE_YELLOW, HAlign::Center, vs.x);
    _dmg_pops();
}

}  // namespace velmora
