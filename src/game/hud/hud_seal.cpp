// The soul slots of a story fight and the Legend Seal / Soul Seal rings. Read-only: the director and
// the seal object own every clock.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/seal.h"
#include "sim/souls.h"

namespace velmora {

namespace {

// Paints the soul slots of a story fight and the closing ring of a seal from state the game owns,
// so a repaint moves no clock. _soul_slots hands _soul_disc either a resting place or a point on
// the slide path worked out from game->soul_slide_t. _seal_ui works from game->seal alone: one
// ring with its button label, then either the short soul form or the full form with a row of
// prompts. Both return early when the object they read is absent.
constexpr Color SOUL_BLUE{0.6f, 0.95f, 1.0f, 1.f};
constexpr Color SPENT_FILL{0.3f, 0.3f, 0.33f, 1.f};
constexpr Color SPENT_RIM{0.5f, 0.5f, 0.55f, 1.f};

// Replaces the alpha instead of scaling it. A colour with its own transparency has to be
// multiplied by the caller, as is done for INK below.
Color with_a(Color c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

// An unknown button gives an empty string, so the label under the ring is blank.
std::string Hud::seal_label(const std::string& button) {
    if (button == "LP") return "LIGHT (J / X)";
    if (button == "MP") return "MEDIUM (K / Y)";
    if (button == "HP") return "HEAVY (L / B)";
    if (button == "SP") return "SPECIAL (I / A)";
    return "";
}

void Hud::_soul_disc(Vec2 c, float radius, const std::string& fid, const std::string& state, float alpha) {
    HudCanvas* cv = canvas();
    if (!cv) return;
    const bool spent = state == "spent";
    const RosterEntry* e = Moves::fighter(fid);
    Color fill = SPENT_FILL;
    // A spent soul keeps the grey fill and needs no element. For the others, an unknown fighter or
    // an element without a colour counts as white, which the darkening below turns into 0.75 grey.
    if (!spent) {
        Color el{1, 1, 1, 1};
        if (e) {
            auto it = Moves::ELEMENT_COLOR.find(e->element);
            if (it != Moves::ELEMENT_COLOR.end()) el = {float(it->second.r), float(it->second.g), float(it->second.b), 1.f};
        }
        fill = {el.r * 0.75f, el.g * 0.75f, el.b * 0.75f, 1.f};
    }
    // Painted first and 2 units wider, so it remains as a thin dark edge: the rim that follows
    // reaches only 1.5 units past the radius.
    cv->circle(c, radius + 2.f, with_a(INK, INK.a * alpha));
    cv->circle(c, radius, with_a(fill, alpha));
    cv->ring(c, radius - 1.5f, radius + 1.5f, with_a(spent ? SPENT_RIM : SOUL_BLUE, alpha));
    const std::string name = _name_of(fid);
    const std::string letter = upper(name.substr(0, 1));
    const float size = std::floor(1.1f * radius);
    _txt({c.x - radius, c.y + size * 0.36f}, letter, size, with_a(spent ? SPENT_RIM : WHITE, alpha), HAlign::Center,
         2.f * radius);
    if (spent) _txt({c.x - 40.f, c.y + radius + 16.f}, "SPENT", 11.f, SPENT_RIM, HAlign::Center, 80.f);
}

void Hud::_soul_slots() {
    if (!game || !game->souls || !game->souls->unlocked || game->mode != "story" || !game->m) return;
    HudCanvas* cv = canvas();
    if (!cv) return;
    const Vec2 vs = cv->size();
    const std::vector<SoulSlot> slots = game->souls->slots();
    // Under side 0's bars, clear of the combo count and the callouts' subtitle band.
    const Vec2 first{48.f, 312.f};
    _txt({24.f, first.y - 30.f}, "SOULS", 13.f, SOUL_BLUE);
    // Ends as the last ready slot, or -1 when there is none. Only that slot can be shown sliding
    // in.
    int last_ready = -1;
    for (size_t k = 0; k < slots.size(); ++k)
        if (slots[k].state == "ready") last_ready = int(k);
    // The fighter must match as well. If the sliding soul is not the last ready one, the slots are
    // painted at rest.
    const bool sliding = game->soul_slide_t > 0.0 && !game->soul_slide_fid.empty() && last_ready >= 0 &&
                         slots[size_t(last_ready)].fid == game->soul_slide_fid;
    for (size_t k = 0; k < slots.size(); ++k) {
        const Vec2 c{first.x + 50.f * float(k), first.y};
        const SoulSlot& s = slots[k];
        if (sliding && int(k) == last_ready) {
            // soul_slide_t counts down, so u rises from 0 at a full SOUL_SLIDE to 1 at zero. The
            // cubic below eases both ends: u = 0.25 gives about 0.16 and u = 0.5 gives 0.5.
            const double u = 1.0 - game->soul_slide_t / Game::SOUL_SLIDE;
            const float e = float(u * u * (3.0 - 2.0 * u));
            cv->ring(c, 19.f, 21.f, with_a(SOUL_BLUE, 0.35f));
            const Vec2 from{0.5f * vs.x, 0.45f * vs.y};
            // Goes from the middle of the canvas to the slot while the radius shrinks from 40 to
            // 22; half-way it is 31. The resting disc takes over at 20 once the slide ends.
            _soul_disc(from + (c - from) * e, 40.f - 18.f * e, s.fid, "ready");
        } else if (s.state == "empty") {
            cv->ring(c, 19.f, 21.f, with_a(SOUL_BLUE, 0.3f));
        } else {
            _soul_disc(c, 20.f, s.fid, s.state);
        }
    }
    const std::string ready = game->soul_ready();
    if (!ready.empty()) _txt({24.f, first.y + 50.f}, strf("TAG: call %s", _name_of(ready).c_str()), 14.f, GOLD);
}

void Hud::_seal_ui() {
    if (!game || !game->seal) return;
    HudCanvas* cv = canvas();
    if (!cv) return;
    const Seal& s = *game->seal;
    const Vec2 vs = cv->size();
    const Vec2 c{0.5f * vs.x, 0.58f * vs.y};
    cv->rect({0, 0, vs.x, vs.y}, {0.1f, 0.05f, 0.0f, 0.25f});
    const Color accent = s.soul_ring ? SOUL_BLUE : GOLD;
    // The target circle, then the ring that closes on it as the perfect moment nears.
    cv->ring(c, 38.f, 42.f, accent);
    // The radius falls from 190 to 40 as ring() goes from 1 to 0, and 0.5 gives 115. The clamp
    // keeps the ring from shrinking inside the target circle, whose middle line is also 40.
    const float r = 40.f + 150.f * float(std::clamp(s.ring(), 0.0, 1.0));
    cv->ring(c, r - 1.5f, r + 1.5f, {1.f, 1.f, 1.f, 0.9f});
    _txt({0.f, c.y + 84.f}, seal_label(s.current()), 24.f, accent, HAlign::Center, vs.x);
    const float title_y = 0.2f * vs.y;
    // The soul form ends here, with neither a side's name nor a prompt row.
    if (s.soul_ring) {
        _txt({0.f, title_y}, "SOUL SEAL", 52.f, WHITE, HAlign::Center, vs.x);
        _txt({0.f, title_y + 40.f}, "tight timing: press the button exactly as the ring closes to seal their soul", 20.f,
             WHITE, HAlign::Center, vs.x);
        return;
    }
    _txt({0.f, title_y}, "LEGEND SEAL", 52.f, GOLD, HAlign::Center, vs.x);
    // Keeps the index inside the two bot entries; side 0 without a bot reads as P1.
    const int64_t side = std::clamp<int64_t>(game->seal_side, 0, 1);
    const std::string who = game->bots[size_t(side)] ? std::string("CPU") : strf("P%d", int(side + 1));
    _txt({0.f, title_y + 40.f}, who + ": press the button as the ring closes", 20.f, WHITE, HAlign::Center, vs.x);
    const size_t n = s.prompts.size();
    const float y = 0.82f * vs.y;
    for (size_t k = 0; k < n; ++k) {
        // Centres the row on the ring: four prompts sit at -105, -35, 35 and 105. With no prompts
        // the loop body never runs, so the unsigned n - 1 is not evaluated.
        const Vec2 p{c.x + 70.f * (float(k) - float(n - 1) * 0.5f), y};
        Color col{1.f, 1.f, 1.f, 0.4f};
        // results may be shorter than prompts, so the size test has to come first. A grade wins
        // over the current-prompt white. With perfect and good recorded and s.i at 2, four discs
        // are gold, pale blue, white and faint white.
        if (k < s.results.size() && s.results[k] != SealGrade::none) {
            const SealGrade g = s.results[k];
            col = g == SealGrade::perfect ? GOLD : g == SealGrade::good ? Color{0.8f, 0.9f, 1.0f, 1.f}
                                                                        : Color{0.6f, 0.3f, 0.3f, 1.f};
        } else if (int64_t(k) == s.i) {
            col = WHITE;
        }
        cv->circle(p, 22.f, col);
        cv->text(font, {p.x - 22.f, p.y + 6.5f}, s.prompts[k], 18.f, {0.f, 0.f, 0.f, 1.f}, 0.f, {0, 0, 0, 0},
                 HAlign::Center, 44.f);
    }
}

}  // namespace velmora
