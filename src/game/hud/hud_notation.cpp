// Command strips in the player's own bindings: key caps on a keyboard, the bound pad buttons otherwise.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/move_list.h"
#include "game/hud/notation.h"
#include "game/hud/pad_ui.h"
#include "sim/match.h"

namespace velmora {

// Lays a command strip out from left to right and measures it: each token moves a pen by the room
// it took, and the total advance is returned, 0 without a canvas or game. Separators and blanks
// are tested first, then motions, and what is left is drawn as a key or button glyph from the
// player's bindings. Row counts and lit tokens come from MoveList and Notation.
float Hud::_tokens(float x, float y, float sz, const std::vector<std::string>& tokens, int player) {
    HudCanvas* cv = canvas();
    if (!cv || !game) return 0.f;
    const int p = std::clamp(player, 0, 1);
    const std::string profile = game->settings ? game->settings->pad_profile[p] : std::string("auto");
    const bool keys = PadUi::resolve(profile, game->input) == "keyboard";
    float cx = x;
    for (const std::string& t : tokens) {
        if (t == "+" || t == ">" || Notation::is_blank(t)) {
            if (!Notation::is_blank(t))
                cv->text(font, {cx + 2.f, y + 0.3f * sz}, t == "+" ? "+" : "\u203A", std::floor(0.7f * sz),
                         Color{0.8f, 0.8f, 0.8f, 1.f}, 0.f, {}, HAlign::Left, -1.f);
            cx += Notation::is_blank(t) ? 0.5f * sz : 0.55f * sz;
        } else if (Notation::is_motion(t)) {
            cx += PadUi::motion(*cv, font, cx, y, sz, t) + 0.15f * sz;
        } else {
            const std::string control = keys ? std::string() : game->control_for(p, t);
            const float w = PadUi::glyph(*cv, font, {cx + 0.5f * sz, y}, sz, profile, control, game->key_for(p, t),
                                         false, game->input);
            // A narrow glyph still takes a full sz and a wide one its own width: with sz 20,
            // widths of 12 and 30 advance the pen by 23 and 33.
            cx += std::max(sz, w) + 0.15f * sz;
        }
    }
    return cx - x;
}

int Hud::move_rows(const Fighter* fighter, bool easy) const {
    // Without a match the list is counted for a team of one.
    const int team = game && game->m ? static_cast<int>(game->m->teams[0].size()) : 1;
    return static_cast<int>(MoveList::rows(fighter, easy, team).size());
}

std::vector<std::string> Hud::_lit(const std::vector<std::string>& tokens, int player) const {
    if (!game) return {};
    const int p = std::clamp(player, 0, 1);
    return Notation::lit(tokens, [this, p](const std::string& a) { return game->control_for(p, a); });
}

}  // namespace velmora
