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

// Draws the boxes of the two guided modes: the current tutorial step with its command strip and
// lit pad, or the list of trials with the cleared and current rows marked. Both pass their
// commands through Notation::resolve with player 1's control scheme before drawing them with
// _tokens. Both also repeat the rectangle that _mode_box reports, so a change of size has to be
// made in both places.
constexpr Color BOX{0.05f, 0.04f, 0.04f, 0.86f};
constexpr Color BAND{1.0f, 0.82f, 0.3f, 0.16f};
constexpr Color DONE_GREEN{0.6f, 1.0f, 0.6f, 1.f};


}  // namespace

// Gives an empty rectangle outside a fight, in other modes and for an empty trials list. The
// trials height is 66 plus 28 a row, so five trials take 206.
Rect2 Hud::_mode_box(Vec2 vs) const {
    if (!game || game->screen != "fight") return {};
    if (game->mode == "tutorial") return {vs.x * 0.22f, 128.f, vs.x * 0.56f, 128.f};
    if (game->mode == "trials" && !game->trials.empty())
        return {vs.x * 0.22f, 118.f, vs.x * 0.56f, 66.f + 28.f * float(game->trials.size())};
    return {};
}

void Hud::_tutorial() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const int64_t n = static_cast<int64_t>(Game::TUT.size());
    // The clamp keeps the last step on show when the counter has run past the end.
    const TutStep& step = Game::TUT[static_cast<size_t>(std::clamp<int64_t>(game->tut_step, 0, n - 1))];
    const int64_t shown = std::clamp<int64_t>(game->tut_step, 0, n - 1) + 1;
    const Rect2 box{vs.x * 0.22f, 128.f, vs.x * 0.56f, 128.f};   // as _mode_box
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
        // The size and tokens must equal those of the measuring pass, or the strip is off centre.
        // A strip 200 wide in a box of 600 starts 200 in.
        _tokens(box.x + (box.w - w) * 0.5f, box.y + 94.f, 40.f, tokens, 0);
    }
    // The panel keeps its place for a step without a command; the empty token list then lights
    // nothing.
    _pad_panel({vs.x - 40.f - 340.f, vs.y - 80.f - 220.f, 340.f, 220.f}, 0, _lit(tokens, 0));
    _txt({box.x, box.y + box.h + 20.f}, "Esc: pause  \u00B7  QUIT TO TITLE skips the tutorial", 13.f, WHITE,
         HAlign::Center, box.w);
}

void Hud::_trials() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    // Drawn before the check for an empty list, so the pops appear without trials too, and before
    // the box, so the box covers them where they meet.
    _dmg_pops();
    const auto& trials = game->trials;
    if (trials.empty()) return;
    const Vec2 vs = cv->size();
    const size_t n = trials.size();
    const Rect2 box{vs.x * 0.22f, 118.f, vs.x * 0.56f, 66.f + 28.f * float(n)};   // as _mode_box
    cv->rect(box, BOX);
    cv->frame(box, GOLD, 2.f);
    std::string who;
    if (const Match* m = game->m)
        if (const RosterEntry* e = Moves::fighter(m->cur(0).id)) who = e->name + "  \u00B7  ";
    size_t cleared = 0;
    // The done flags may be fewer than the trials; a trial without a flag counts as not cleared.
    for (size_t i = 0; i < n; ++i)
        if (i < game->trial_done.size() && game->trial_done[i]) ++cleared;
    _txt({box.x, box.y + 30.f}, strf("%sCOMBO TRIALS  \u00B7  %zu / %zu cleared", who.c_str(), cleared, n), 20.f, GOLD,
         HAlign::Center, box.w);
    for (size_t i = 0; i < n; ++i) {
        // This is the text baseline, so the band starts 20 above it and the token strip is centred
        // 6 above it.
        const float base = box.y + 62.f + 28.f * float(i);
        const bool done = i < game->trial_done.size() && game->trial_done[i];
        const bool current = static_cast<int64_t>(i) == game->trial_i;
        if (current) cv->rect({box.x + 6.f, base - 20.f, box.w - 12.f, 27.f}, BAND);
        // Done wins over current for the mark and colour, so a cleared trial being played again
        // shows the tick and is told apart only by its band.
        const char* mark = done ? "\u2713" : current ? "\u25B6" : "\u00B7";
        const Color c = done ? DONE_GREEN : current ? GOLD : WHITE;
        _txt({box.x + 16.f, base}, strf("%s %zu. %s", mark, i + 1, trials[i].title.c_str()), 15.f, c);
        _tokens(box.x + box.w * 0.5f, base - 6.f, 22.f, Notation::resolve(trials[i].tokens, game->easy[0]), 0);
    }
}

}  // namespace velmora
