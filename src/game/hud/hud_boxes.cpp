// The warm-up card of a new match, the first-fight question and the pause panel.
#include <algorithm>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "sim/match.h"

namespace velmora {

namespace {
constexpr Color PALE_GOLD{1.0f, 0.9f, 0.62f, 1.f};
}  // namespace

// draw() has already returned if there is no game or canvas, so neither is checked here. Without a
// match, or with an active index outside the team, a name stays empty and _txt paints nothing for
// it.
void Hud::_warm_card() {
    HudCanvas* cv = canvas();
    const Vec2 vs = cv->size();
    cv->rect({0, 0, vs.x, vs.y}, {0.05f, 0.03f, 0.03f, 1.f});
    std::string names[2];
    if (const Match* m = game->m) {
        for (int s = 0; s < 2; ++s) {
            const auto& team = m->teams[static_cast<size_t>(s)];
            const int64_t a = m->active[static_cast<size_t>(s)];
            if (a >= 0 && a < static_cast<int64_t>(team.size())) names[s] = _name_of(team[static_cast<size_t>(a)].id);
        }
    }
    const float y = vs.y * 0.46f;
    // On a canvas 1280 wide each name gets about 538, which leaves about 205 in the middle for the
    // VS.
    const float side_w = vs.x * 0.42f;
    // A name may be a peer's id: drawn as plain text and cut to its own half.
    _txt_clipped({0, 0, side_w, vs.y}, {0, y}, names[0], 54.f, PALE_GOLD, HAlign::Center, side_w);
    _txt_clipped({vs.x - side_w, 0, side_w, vs.y}, {vs.x - side_w, y}, names[1], 54.f, PALE_GOLD, HAlign::Center,
                 side_w);
    _txt({0, y + 16.f}, "VS", 96.f, GOLD, HAlign::Center, vs.x);
    _txt({0, vs.y * 0.64f}, "Preparing the arena...", 26.f, WHITE, HAlign::Center, vs.x);
}

void Hud::_tut_ask() {
    const Vec2 vs = canvas()->size();
    HudCanvas* cv = canvas();
    const Rect2 p = _panel(vs, "YOUR FIRST FIGHT!", 0.5f, 0.42f);
    _txt({p.x, p.y + 92.f}, "Take the 1-minute tutorial? It shows every button", 19.f, WHITE, HAlign::Center, p.w);
    _txt({p.x, p.y + 116.f}, "on your controller as you try it.", 19.f, WHITE, HAlign::Center, p.w);
    static const char* const ANSWERS[2] = {"YES - QUICK TUTORIAL", "NO - JUST FIGHT"};
    for (int i = 0; i < 2; ++i) {
        // Bands are 46 high at a step of 54: the first covers 136 to 182 below the panel's top,
        // the second 190 to 236, and the gap of 8 between them belongs to neither answer.
        const Rect2 band{p.x + 40.f, p.y + 136.f + 54.f * float(i), p.w - 80.f, 46.f};
        const bool on = game->overlay_i == i;
        if (on) cv->rect(band, SEL_BAND);
        _txt({band.x, band.y + 32.f}, ANSWERS[i], 26.f, on ? GOLD : WHITE, HAlign::Center, band.w);
        // The zone carries the same index that overlay_i is compared with, so the order of ANSWERS
        // must match whatever handles the choice.
        zone(band, "tut", i);
    }
    _txt({p.x, p.y + p.h - 16.f}, "(it's always on the title menu: TUTORIAL)", 14.f, {0.8f, 0.8f, 0.8f, 1.f},
         HAlign::Center, p.w);
}

void Hud::_pause(Vec2 vs) {
    HudCanvas* cv = canvas();
    const int rows = static_cast<int>(Game::PAUSE_ITEMS.size());
    // The panel grows with the list: 5 rows on a canvas 720 high need 380, a share of about 0.53.
    // A canvas height of 0 skips the division.
    const float h = vs.y > 0.f ? std::clamp((150.f + 46.f * float(rows)) / vs.y, 0.5f, 0.96f) : 0.5f;
    const Rect2 p = _panel(vs, "PAUSED", 0.4f, h);
    for (int i = 0; i < rows; ++i) {
        const float base = p.y + 120.f + 46.f * float(i);
        const bool on = game->pause_i == i;
        if (on) cv->rect({p.x + 30.f, base - 30.f, p.w - 60.f, 42.f}, SEL_BAND);
        _txt({p.x, base}, std::string(Game::PAUSE_ITEMS[static_cast<size_t>(i)]), 28.f, on ? GOLD : WHITE,
             HAlign::Center, p.w);
        // As tall as the row step, so neighbouring zones meet without a gap; zone_at gives the
        // shared edge to the lower row.
        zone({p.x + 30.f, base - 34.f, p.w - 60.f, 46.f}, "pause", i);
    }
}

}  // namespace velmora
