// The guided modes' boxes: the tutorial step with its command strip and lit controls, and the combo
// trials list with its marks.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "game/hud/notation.h"
#include "game/hud/pad_ui.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

constexpr Color BOX{0.05f, 0.04f, 0.04f, 0.86f};
constexpr Color BAND{1.0f, 0.82f, 0.3f, 0.16f};
constexpr Color DONE_GREEN{0.6f, 1.0f, 0.6f, 1.f};
constexpr const char* ACTIONS[] = {"lp", "mp", "hp", "sp", "st", "tag", "as", "gr"};

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

// A compact view of one player's bindings with the command's controls lit: key caps for a keyboard
// player, the bound pad buttons otherwise, four rows in two columns either way.
void Hud::_tut_pad(Rect2 r, int player, const std::vector<std::string>& lit) {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const int p = std::clamp(player, 0, 1);
    const std::string profile = game->settings ? game->settings->pad_profile[p] : std::string("auto");
    const std::string real = PadUi::resolve(profile, game->input);
    const bool keys = real == "keyboard";
    cv->rect(r, {0.f, 0.f, 0.f, 0.45f});
    std::string caption;
    if (keys) {
        caption = strf("KEYBOARD (P%d)", p + 1);
    } else {
        const auto pads = game->pad_names();
        caption = PadUi::profile_name(real) + (pads[p].empty() ? strf("  \u00B7  no pad %d connected", p)
                                                                 : "  \u00B7  " + PadUi::printable(pads[p]));
    }
    _txt_clipped(r, {r.x, r.y + 24.f}, caption, keys ? 20.f : 15.f, GOLD, HAlign::Center, r.w);
    _txt({r.x, r.y + 46.f}, std::string(p == 0 ? "W A S D" : "ARROWS") + "  move / jump / crouch \u00B7 away = block",
         13.f, WHITE, HAlign::Center, r.w);
    const bool stick_lit = has(lit, "lstick");
    PadUi::stick(*cv, {r.x + 34.f, r.y + 88.f}, 40.f, stick_lit ? 8 : 5, stick_lit);
    for (int i = 0; i < 8; ++i) {
        const std::string a = ACTIONS[i];
        const std::string control = game->control_for(p, a);
        const float x = r.x + 74.f + float(i / 4) * 134.f;
        const float y = r.y + 76.f + float(i % 4) * 36.f;
        const bool on = !control.empty() && has(lit, control);
        const float w = PadUi::glyph(*cv, font, {x + 14.f, y}, 28.f, keys ? "keyboard" : profile,
                                     keys ? std::string() : control, game->key_for(p, a), on, game->input);
        _txt({x + std::max(28.f, w) + 6.f, y + 6.f}, PadUi::action_name(a), 14.f, on ? GOLD : WHITE);
    }
}

void Hud::_tutorial() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const int64_t n = static_cast<int64_t>(Game::TUT.size());
    const TutStep& step = Game::TUT[static_cast<size_t>(std::clamp<int64_t>(game->tut_step, 0, n - 1))];
    const int64_t shown = std::clamp<int64_t>(game->tut_step, 0, n - 1) + 1;
    const Rect2 box{vs.x * 0.22f, 128.f, vs.x * 0.56f, 128.f};
    cv->rect(box, BOX);
    cv->frame(box, GOLD, 2.f);
    _txt({box.x, box.y + 30.f},
         strf("TUTORIAL  %lld / %lld  \u00B7  %.*s", static_cast<long long>(shown), static_cast<long long>(n),
              static_cast<int>(step.title.size()), step.title.data()),
         24.f, GOLD, HAlign::Center, box.w);
    _txt({box.x, box.y + 56.f}, std::string(step.text), 17.f, WHITE, HAlign::Center, box.w);
    const auto tokens = Notation::resolve(step.tokens, game->easy[0]);
    if (!tokens.empty()) {
        // The strip's width from a pass drawn wholly off the canvas, so it can be centred.
        const float w = _tokens(-100000.f, -100000.f, 40.f, tokens, 0);
        _tokens(box.x + (box.w - w) * 0.5f, box.y + 94.f, 40.f, tokens, 0);
    }
    _tut_pad({vs.x - 40.f - 340.f, vs.y - 80.f - 220.f, 340.f, 220.f}, 0, _lit(tokens, 0));
    _txt({box.x, box.y + box.h + 20.f}, "Esc: pause  \u00B7  QUIT TO TITLE skips the tutorial", 13.f, WHITE,
         HAlign::Center, box.w);
}

void Hud::_trials() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    _dmg_pops();
    const auto& trials = game->trials;
    if (trials.empty()) return;
    const Vec2 vs = cv->size();
    const size_t n = trials.size();
    const Rect2 box{vs.x * 0.22f, 118.f, vs.x * 0.56f, 66.f + 28.f * float(n)};
    cv->rect(box, BOX);
    cv->frame(box, GOLD, 2.f);
    std::string who;
    if (const Match* m = game->m)
        if (const RosterEntry* e = Moves::fighter(m->cur(0).id)) who = e->name + "  \u00B7  ";
    size_t cleared = 0;
    for (size_t i = 0; i < n; ++i)
        if (i < game->trial_done.size() && game->trial_done[i]) ++cleared;
    _txt({box.x, box.y + 30.f}, strf("%sCOMBO TRIALS  \u00B7  %zu / %zu cleared", who.c_str(), cleared, n), 20.f, GOLD,
         HAlign::Center, box.w);
    for (size_t i = 0; i < n; ++i) {
        const float base = box.y + 62.f + 28.f * float(i);
        const bool done = i < game->trial_done.size() && game->trial_done[i];
        const bool current = static_cast<int64_t>(i) == game->trial_i;
        if (current) cv->rect({box.x + 6.f, base - 20.f, box.w - 12.f, 27.f}, BAND);
        const char* mark = done ? "\u2713" : current ? "\u25B6" : "\u00B7";
        const Color c = done ? DONE_GREEN : current ? GOLD : WHITE;
        _txt({box.x + 16.f, base}, strf("%s %zu. %s", mark, i + 1, trials[i].title.c_str()), 15.f, c);
        _tokens(box.x + box.w * 0.5f, base - 6.f, 22.f, Notation::resolve(trials[i].tokens, game->easy[0]), 0);
    }
}

}  // namespace velmora
