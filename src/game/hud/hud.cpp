// The HUD frame: the clock, the hit-zone registry, the outlined text, the titled panel, the touch
// BACK button and the dispatch of one repaint by screen and overlay.
#include "game/hud/hud.h"

#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/prof.h"
#include "game/hud/direct_canvas.h"
#include "game/hud/hud_format.h"
#include "platform/app/app.h"
#include "platform/ui/font.h"
#include "sim/moves.h"

namespace velmora {

Hud::Hud() : HudService("hud"), font(Font::default_font(true)) {}

Hud::~Hud() = default;

HudCanvas* Hud::canvas() { return DirectCanvas::current(canvas_, direct_, game ? game->app : nullptr); }

// ---------------------------------------------------------------- clock and repaint

void Hud::advance(double delta) {
    const double scale = game && game->app ? game->app->time_scale : 1.0;
    t += delta / std::max(std::isfinite(scale) ? scale : 1.0, 0.01);
    frame_dt_ = delta;
}

void Hud::process(double delta) {
    const int64_t t0 = Prof::t();
    advance(delta);
    Prof::add("hud.process", t0);
    draw();
}

void Hud::repaint() {
    // Before this frame's own repaint there is nothing to do: that repaint shows the new state. After
    // it (the warm-up starting late in a frame), the card is painted over it.
    if (game && game->app && painted_frame_ == game->app->frames_drawn()) draw();
}

void Hud::draw() {
    const int64_t t0 = Prof::t();
    zones_.clear();
    HudCanvas* c = game ? canvas() : nullptr;
    if (!game || !c) return;
    painted_frame_ = game->app ? game->app->frames_drawn() : 0;
    const Vec2 vs = c->size();
    const std::string& screen = game->screen;

    if (game->warming && screen == "intro") {
        _warm_card();
    } else {
        if (screen == "title") _title();
        else if (screen == "select") _select();
        else if (screen == "online") _online(vs);
        else if (screen == "intro" || screen == "victory") _cine();
        else if (screen == "fight" || screen == "seal" || screen == "finish" || screen == "round") _fight();
        else if (screen == "results") {
            _fight();
            _results();
        } else if (screen == "story") _story();

        const bool netted = game->mode == "online" || game->mode == "spectate";
        if (netted && game->online && (screen == "fight" || screen == "round" || screen == "intro")) _online_status(vs);
        if (screen == "fight") {
            if (game->mode == "training") _training();
            else if (game->mode == "tutorial") _tutorial();
            else if (game->mode == "trials") _trials();
        }
        if (game->paused && game->overlay.empty()) _pause(vs);

        const std::string& ov = game->overlay;
        if (ov == "settings") _settings();
        else if (ov == "howto") _howto();
        else if (ov == "credits") _credits();
        else if (ov == "scrolls") _scrolls();
        else if (ov == "moves") {
            _movelist();
            _back_button();
        } else if (ov == "controls") {
            _controls();
            _back_button();
        } else if (ov == "touch_layout") _touch_layout();
        else if (ov == "tut_ask") _tut_ask();
    }
    // The lagged health spends a frame's time once, however often the frame is repainted.
    frame_dt_ = 0.0;
    Prof::add("hud.draw", t0);
}

// ---------------------------------------------------------------- hit zones

void Hud::zone(Rect2 r, const std::string& kind, int idx) { zones_.push_back({r, kind, idx}); }

HitZone Hud::zone_at(Vec2 p) const {
    // Newest first: a control painted over another wins. Left and top edges are inside, right and
    // bottom ones outside, so two zones that touch never both claim a point.
    for (auto it = zones_.rbegin(); it != zones_.rend(); ++it) {
        const Rect2& r = it->r;
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) return *it;
    }
    return {};
}

// ---------------------------------------------------------------- shared painting

void Hud::_txt(Vec2 pos, const std::string& text, float size, Color c, HAlign align, float width) {
    HudCanvas* cv = canvas();
    if (!cv || text.empty()) return;
    // The outline is always black at 0.85, whatever the text's own opacity: a fading text keeps its
    // outline until its painter stops drawing it.
    const float outline = std::max(2.f, std::floor(size / 7.f));
    cv->text(font, pos, text, size, c, outline, Color{0.f, 0.f, 0.f, 0.85f}, width >= 0.f ? align : HAlign::Left,
             width);
}

void Hud::_txt_clipped(Rect2 box, Vec2 pos, const std::string& text, float size, Color c, HAlign align, float width) {
    HudCanvas* cv = canvas();
    if (!cv) return;
    cv->push_clip(box);
    _txt(pos, text, size, c, align, width);
    cv->pop_clip();
}

Rect2 Hud::_panel(Vec2 vs, const std::string& title, float w, float h) {
    HudCanvas* cv = canvas();
    const Rect2 r{(1.f - w) * vs.x * 0.5f, (1.f - h) * vs.y * 0.5f, w * vs.x, h * vs.y};
    if (!cv) return r;
    cv->rect({0, 0, vs.x, vs.y}, {0.f, 0.f, 0.f, 0.55f});
    cv->rect(r, {0.05f, 0.04f, 0.04f, 0.92f});
    cv->frame(r, GOLD, 2.f);
    _txt({r.x, r.y + 52.f}, title, 40.f, GOLD, HAlign::Center, r.w);
    return r;
}

void Hud::_back_button() {
    if (!game || !game->touch_on) return;
    HudCanvas* cv = canvas();
    if (!cv) return;
    const Rect2 r{12, 12, 132, 52};
    cv->rect(r, {0.08f, 0.06f, 0.05f, 0.88f});
    cv->frame(r, GOLD, 2.f);
    _txt({r.x, r.y + 35.f}, "\u25C0 BACK", 24.f, WHITE, HAlign::Center, r.w);
    zone(r, "back");
}

std::string Hud::_name_of(const std::string& fid) {
    if (const RosterEntry* e = Moves::fighter(fid)) return e->name;
    return fid.empty() ? std::string("?") : upper(fid);
}

}  // namespace velmora
