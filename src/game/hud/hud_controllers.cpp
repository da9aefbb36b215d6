// The pad panel (one player's bindings: a labelled controller picture, or the key list of a keyboard
// player) and the CONTROLLERS + BUTTON MAPPING overlay with its rebinding prompt.
#include <algorithm>
#include <cmath>

#include "game/director/controls.h"
#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "game/hud/pad_ui.h"

namespace velmora {

namespace {

// Both painters read the bindings from the game on each call and change none of them. The stored
// profile is resolved against the current input, and the result decides between the key list and
// the controller picture. _controls draws the row list on the left and hands the right side to
// _pad_panel, passing the selected action's control as the one to light. The rebinding prompt is
// painted last, so it covers both halves while a binding is awaited.
constexpr Color GREY{0.75f, 0.75f, 0.78f, 1.f};

// Any player number but 1 reads the first slot, and without settings the profile is "auto".
std::string stored_profile(const Game& g, int player) {
    return g.settings ? g.settings->pad_profile[player == 1 ? 1 : 0] : std::string("auto");
}

// The largest size up to `size` at which the text fits the width.
float fitting(HudCanvas& cv, const std::shared_ptr<Font>& font, const std::string& text, float size, float width) {
    // Takes width as proportional to size: text 600 wide at size 24 in a width of 400 gives 16.
    // Rounding down keeps it inside; the floor of 9 wins over the fit, so a very long text can
    // still overrun.
    const float w = cv.text_width(font, text, size);
    return w > width && w > 0.f ? std::max(9.f, std::floor(size * width / w)) : size;
}

}  // namespace

// Keyed by control name, as control_for returns it. The stick and start entries are there even
// without a game, and an action bound to one of those names replaces the label. Unbound actions
// add nothing.
std::map<std::string, std::string> Hud::_pad_labels(int player) const {
    std::map<std::string, std::string> out = {{"lstick", "MOVE / BLOCK"}, {"start", "PAUSE"}};
    if (!game) return out;
    // In action order, so of two actions on one control the later one's name stands.
    for (const char* a : Controls::BINDABLE) {
        const std::string c = game->control_for(player, a);
        if (!c.empty()) out[c] = PadUi::action_name(a);
    }
    return out;
}

// lit holds control names, for a keyboard player too: a key row lights when its action's control
// is in the list, although the glyph shows the key.
void Hud::_pad_panel(Rect2 r, int player, const std::vector<std::string>& lit) {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    player = player == 1 ? 1 : 0;
    const std::string prof = stored_profile(*game, player);
    const std::string real = PadUi::resolve(prof, game->input);
    if (real == "keyboard") {
        const float ty = r.y + 24.f;
        _txt({r.x, ty}, strf("KEYBOARD (P%d)", player + 1), 22.f, GOLD, HAlign::Center, r.w);
        _txt({r.x, ty + 34.f}, strf("%s  move / jump / crouch \u00B7 away = block", player == 0 ? "W A S D" : "ARROWS"),
             16.f, GREY, HAlign::Center, r.w);
        // One column when the eight rows fit r; in a short area (the tutorial's corner) two columns
        // of four, so the last keys are not drawn off the canvas over the other side's chi bar.
        const size_t n = Controls::BINDABLE.size();
        // With eight rows the list ends 24 + 76 + 238 + 14 = 352 units below r.y, so any lower
        // area gets two columns.
        const bool two = ty + 76.f + 34.f * float(n - 1) + 14.f > r.y + r.h;
        // Rounded up, so an odd count puts the extra row in the first column.
        const size_t per = two ? (n + 1) / 2 : n;
        for (size_t i = 0; i < n; ++i) {
            const char* a = Controls::BINDABLE[i];
            const size_t col = i / per, row = i % per;
            const float x = two ? r.x + 10.f + 0.5f * r.w * float(col) : r.x + std::max(20.f, 0.5f * r.w - 110.f);
            const float y = ty + 76.f + 34.f * float(row);
            const bool on = std::find(lit.begin(), lit.end(), game->control_for(player, a)) != lit.end();
            const float w = PadUi::glyph(*cv, font, {x + 30.f, y}, 28.f, "keyboard", "", game->key_for(player, a), on,
                                         game->input);
            // The label starts 14 units past the glyph's right half, with the glyph counted as at
            // least 28 wide: a key 60 wide puts the label at x + 74, a narrow one at x + 58.
            _txt({x + 30.f + std::max(28.f, w) * 0.5f + 14.f, y + 7.f}, PadUi::action_name(a), 18.f, on ? GOLD : WHITE);
        }
        return;
    }
    const float pw = 0.6f * r.w, ph = 0.42f * r.w;
    // The picture's height follows r.w, not r.h, so the caller has to leave at least 30 + 0.42 *
    // r.w of height for it.
    const Rect2 pic{r.x + (r.w - pw) * 0.5f, r.y + 30.f, pw, ph};
    PadUi::pad(*cv, font, pic, prof, _pad_labels(player), lit, game->input);
    // The caption names the player's own pad, whatever "auto" drew from.
    const auto names = game->pad_names();
    // player was reduced to 0 or 1 above, which keeps this index in range.
    const std::string own = PadUi::printable(names[static_cast<size_t>(player)]);
    const std::string caption = PadUi::profile_name(real) + "  \u00B7  " +
                                (own.empty() ? strf("no pad %d connected", player + 1) : own);
    _txt_clipped({r.x, r.y, r.w, 24.f}, {r.x, r.y + 14.f}, caption, 14.f, GREY, HAlign::Center, r.w);
}

void Hud::_controls() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const Rect2 p = _panel(vs, "CONTROLLERS + BUTTON MAPPING", 0.94f, 0.88f);
    const int player = game->ctl_player == 1 ? 1 : 0;
    const std::string prof = stored_profile(*game, player);
    const std::string real = PadUi::resolve(prof, game->input);
    // Width of the row list; the columns below are fractions of it: values from 0.42, pad glyphs
    // centred at 0.52, keys from 0.66 to the end.
    const float lw = 0.46f * p.w;
    const float top = p.y + 128.f;
    // Clamped because the selection is also used, less 2, as an index into BINDABLE.
    const int sel = static_cast<int>(std::clamp<int64_t>(game->overlay_i, 0, Game::CTL_ROWS - 1));

    _txt({p.x + 0.52f * lw - 30.f, top - 10.f}, "PAD", 14.f, GREY, HAlign::Center, 60.f);
    _txt({p.x + 0.8f * lw - 30.f, top - 10.f}, "KEY", 14.f, GREY, HAlign::Center, 60.f);
    // Row order is fixed: 0 player, 1 controller, 2 to 9 the bindable actions (row i shows
    // BINDABLE[i - 2]), 10 reset, and back after it. The ranges tested here, in the glyph branch
    // and for lit must move together when a row is added.
    for (int i = 0; i < Game::CTL_ROWS; ++i) {
        const float y = top + 36.f * float(i);
        const bool on = i == sel;
        if (on) cv->rect({p.x + 12.f, y, lw, 36.f}, Color{GOLD.r, GOLD.g, GOLD.b, 0.2f});
        std::string label, value;
        if (i == 0) {
            label = "PLAYER";
            value = strf("P%d   (\u25C0 \u25B6 switch)", player + 1);
        } else if (i == 1) {
            label = "CONTROLLER";
            value = PadUi::profile_name(prof);
            // "auto" also names the profile it currently resolves to.
            if (prof == "auto") value += "  \u2192 " + PadUi::profile_name(real);
        } else if (i <= 9) {
            label = PadUi::action_name(Controls::BINDABLE[static_cast<size_t>(i - 2)]);
        } else {
            label = i == 10 ? "RESET TO DEFAULTS" : "BACK";
        }
        _txt({p.x + 24.f, y + 25.f}, label, 20.f, on ? GOLD : WHITE);
        if (i >= 2 && i <= 9) {
            const char* a = Controls::BINDABLE[static_cast<size_t>(i - 2)];
            const float cy = y + 18.f;
            // For a keyboard player the pad column stays empty and only the key is shown.
            if (real != "keyboard")
                PadUi::glyph(*cv, font, {p.x + 0.52f * lw, cy}, 28.f, prof, game->control_for(player, a), 0, on,
                             game->input);
            // A long key name stays inside its column.
            cv->push_clip({p.x + 0.66f * lw, y, 0.34f * lw, 36.f});
            PadUi::glyph(*cv, font, {p.x + 0.8f * lw, cy}, 28.f, "keyboard", "", game->key_for(player, a), on,
                         game->input);
            cv->pop_clip();
        } else if (!value.empty()) {
            // The clip ends at p.x + lw + 12, the right end of the selection band.
            _txt_clipped({p.x + 0.42f * lw, y, 0.58f * lw + 12.f, 36.f}, {p.x + 0.42f * lw, y + 25.f}, value, 18.f,
                         on ? GOLD : WHITE);
        }
    }

    // The pads as the platform names them: outside text, cut to the panel.
    const auto names = game->pad_names();
    auto shown = [](const std::string& n) {
        const std::string s = PadUi::printable(n);
        return s.empty() ? std::string("-") : s;
    };
    const Rect2 foot{p.x + 12.f, p.y + p.h - 64.f, p.w - 24.f, 56.f};
    _txt_clipped(foot, {foot.x, p.y + p.h - 42.f},
                 "pads: P1 " + shown(names[0]) + "  \u00B7  P2 " + shown(names[1]), 15.f, GREY, HAlign::Center, foot.w);
    const std::string help =
        "\u25B2 \u25BC choose  \u00B7  OK on an action, then press the new button or key (it swaps with whatever "
        "was there)  \u00B7  Esc back";
    _txt({foot.x, p.y + p.h - 18.f}, help, fitting(*cv, font, help, 15.f, foot.w), GREY, HAlign::Center, foot.w);

    // The shown player's panel, lit with the selected action's control.
    std::vector<std::string> lit;
    // On the rows that are not actions the list stays empty and nothing is lit.
    if (sel >= 2 && sel <= 9) lit.push_back(game->control_for(player, Controls::BINDABLE[static_cast<size_t>(sel - 2)]));
    const float rx = p.x + lw + 24.f;
    // The height stops 80 units above the panel's bottom, which leaves a gap of 16 over the
    // footer.
    _pad_panel({rx, top, p.x + p.w - 12.f - rx, p.h - (top - p.y) - 80.f}, player, lit);

    if (!game->binding.empty()) {
        const Rect2 b{0.25f * vs.x, 0.4f * vs.y, 0.5f * vs.x, 110.f};
        cv->rect(b, Color{0.03f, 0.03f, 0.04f, 0.96f});
        cv->frame(b, GOLD, 3.f);
        const std::string ask =
            strf("PRESS A BUTTON OR KEY FOR  %s  (P%d)", PadUi::action_name(game->binding).c_str(), player + 1);
        // 12 units are kept free on each side, so a long action name shrinks before it reaches the
        // frame.
        _txt({b.x, b.y + 48.f}, ask, fitting(*cv, font, ask, 24.f, b.w - 24.f), GOLD, HAlign::Center, b.w);
        const std::string sub = "pad buttons, bumpers and triggers work  \u00B7  Esc cancels";
        _txt({b.x, b.y + 82.f}, sub, fitting(*cv, font, sub, 16.f, b.w - 24.f), GREY, HAlign::Center, b.w);
    }
}

}  // namespace velmora
