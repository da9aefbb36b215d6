// The intro and victory captions: letterbox bars, the fighter's name, style and element, and the
// quote typed out at 40 characters a second.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// _cine repaints the whole caption on each call from the game's cine_t, cine_side and cine_line,
// and keeps nothing between frames. The bars open first, the name fades in from 0.25 s and the
// quote starts at 0.6 s. cine_chars turns the time into a number of characters, utf8_head cuts the
// quote to that number and utf8_len tells when it is complete.
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Whole UTF-8 characters: the quote is typed by letter, never mid-character.
size_t utf8_len(const std::string& s) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx; skipping them counts a two-byte letter such as
    // "é" once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
std::string utf8_head(const std::string& s, size_t chars) {
    size_t n = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Breaks at the lead byte after the last wanted character, so that character keeps its
            // continuation bytes.
            if (n == chars) break;
            ++n;
        }
    }
    return s.substr(0, i);
}

}  // namespace

size_t Hud::cine_chars(double t, const std::string& line) {
    // At t = 1.6 this gives 40 characters; before 0.6 s the negative product clamps to 0.
    const double shown = std::clamp((t - 0.6) * 40.0, 0.0, double(utf8_len(line)));
    return size_t(std::floor(shown));
}

void Hud::_cine() {
    HudCanvas* cv = canvas();
    if (!cv || !game || !game->m) return;
    const Vec2 vs = cv->size();
    const double t = game->cine_t;
    const float bar = float(0.11 * vs.y * clamp01(t / 0.35));
    cv->rect({0, 0, vs.x, bar}, {0.f, 0.f, 0.f, 0.92f});
    cv->rect({0, vs.y - bar, vs.x, bar}, {0.f, 0.f, 0.f, 0.92f});

    const int side = game->cine_side == 1 ? 1 : 0;
    const Fighter& f = game->m->cur(side);
    const RosterEntry* e = Moves::fighter(f.id);
    const float a = float(clamp01((t - 0.25) / 0.3));
    const float x = side == 0 ? 60.f : vs.x * 0.5f;
    const float w = 0.45f * vs.x;
    const HAlign al = side == 0 ? HAlign::Left : HAlign::Right;
    if (game->screen == "victory") _txt({0.f, 0.2f * vs.y}, "VICTORY", 64.f, {GOLD.r, GOLD.g, GOLD.b, a}, HAlign::Center, vs.x);
    _txt({x, 0.62f * vs.y}, e ? e->name : _name_of(f.id), 72.f, {1.f, 1.f, 1.f, a}, al, w);
    if (e) {
        const Color c{float(e->color.r + (1 - e->color.r) * 0.3), float(e->color.g + (1 - e->color.g) * 0.3),
                      float(e->color.b + (1 - e->color.b) * 0.3), a};
        _txt({x, 0.62f * vs.y + 34.f}, strf("%s  \u00B7  %s", upper(e->style).c_str(), upper(e->element).c_str()),
             22.f, c, al, w);
    }
    const std::string& q = game->cine_line;
    const size_t shown = cine_chars(t, q);
    const float qa = float(clamp01((t - 0.6) / 0.3));
    std::string text = "\u201C" + utf8_head(q, shown);
    // The closing mark arrives with the last character; an empty quote counts as complete at once.
    if (shown >= utf8_len(q)) text += "\u201D";
    // Placed from the bar's full height, so the quote stays still while the bars open.
    _txt({0.f, vs.y - float(0.11 * vs.y) - 24.f}, text, 30.f, {1.f, 1.f, 1.f, qa}, HAlign::Center, vs.x);
    if (!game->trailer)
        _txt({0.f, vs.y - 10.f}, "press light / Enter to skip", 14.f, {1.f, 1.f, 1.f, qa * 0.5f}, HAlign::Center, vs.x);
}

}  // namespace velmora
