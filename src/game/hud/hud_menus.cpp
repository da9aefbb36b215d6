// The title menu and the fighter select screen.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// The baseline that centres a line of text of this size in a box of height h starting at y.
float mid(float y, float h, float size) { return y + h * 0.5f + size * 0.36f; }

Color rgb(const Rgb& c, float a) { return {float(c.r), float(c.g), float(c.b), a}; }

constexpr Color DARK_FILL{0.04f, 0.03f, 0.03f, 0.62f};
constexpr Color P2_BLUE{0.45f, 0.8f, 1.0f, 1.0f};
constexpr Color GRAPPLE_GREEN{0.7f, 1.0f, 0.75f, 1.0f};
constexpr Color CHI_ORANGE{1.0f, 0.75f, 0.45f, 1.0f};
// The detail rows start here, one per 28 units; as many as end 48 units above the grid (its look chip).
constexpr float ROWS_TOP = 206.f;
constexpr Color TOUCH_BLUE{0.6f, 0.85f, 1.0f, 1.0f};

// Listed from top to bottom. The loop in _controls_help counts to 4 and sets the last line lowest,
// so a change in the number of lines has to be made there too.
const char* const HELP_LINES[4] = {
    "P1 keys: WASD move/jump/crouch \u00B7 J light \u00B7 K medium \u00B7 L heavy \u00B7 H grapple (= J+K) \u00B7 "
    "I special \u00B7 U stance \u00B7 O tag \u00B7 P assist",
    "Pad: X light \u00B7 Y medium \u00B7 B heavy \u00B7 A special \u00B7 LT grapple \u00B7 LB stance \u00B7 RB tag "
    "\u00B7 RT assist \u00B7 hold BACK to block",
    "Easy: special = s1 \u00B7 down+special = anti-air \u00B7 back+special = s3 \u00B7 special+heavy = SUPER \u00B7 "
    "special+medium+heavy (full chi) = EVOLVE",
    "Grapple up close: light+medium = CLINCH COMBO (break it: light+medium) \u00B7 back+light+medium = SIGNATURE "
    "GRAPPLE \u00B7 JUST GUARD / GUARD COUNTER / BACKSTEP    Esc: pause",
};

}  // namespace

// ---------------------------------------------------------------- title

void Hud::_title() {
    // Neither the canvas nor the game is checked here, so both must be set before the call.
    HudCanvas* cv = canvas();
    const Vec2 vs = cv->size();
    cv->rect({0, 0, vs.x, vs.y}, {0.f, 0.f, 0.f, 0.35f});
    // An open overlay stands alone over the dimmed backdrop.
    if (!game->overlay.empty()) return;

    // Below 600 units the heading moves up and shrinks and the tagline is dropped, which leaves
    // the height to the menu rows.
    const bool short_view = vs.y < 600.f;
    const float head_y = vs.y * (short_view ? 0.15f : 0.20f);
    _txt({0, head_y}, "VELMORA", short_view ? 52.f : 64.f, GOLD, HAlign::Center, vs.x);
    if (!short_view)
        _txt({0, head_y + 34.f}, "mythic kung fu  \u00B7  1 v 1 or 2 v 2 tag  \u00B7  nobody dies, they get Sealed",
             20.f, WHITE, HAlign::Center, vs.x);

    // At least 1, since the row count divides below.
    const int rows = static_cast<int>(std::max<int64_t>(1, game->title_rows()));
    const int n = static_cast<int>(Game::TITLE_ITEMS.size());
    const float col_w = std::min(0.44f * vs.x, 470.f);
    // Centres the two columns with their gap of 24: on a canvas 1280 wide, col_w is 470 and left
    // is 158.
    const float left = (vs.x - (2.f * col_w + 24.f)) * 0.5f;
    const float top = head_y + (short_view ? 50.f : 92.f);
    // Shares out the height under the heading. On a canvas 720 high with ten rows, top is 236 and
    // the pitch (720 - 236 - 30) / 10 = 45.4. The lower limit of 30 holds even when the rows then
    // need more height than there is.
    const float pitch = std::clamp((vs.y - top - 30.f) / float(rows), 30.f, 50.f);
    const float size = std::clamp(0.58f * pitch, 20.f, 28.f);
    for (int i = 0; i < n; ++i) {
        const int col = i / rows, line = i % rows;
        const Rect2 box{left + float(col) * (col_w + 24.f), top + float(line) * pitch, col_w, 0.92f * pitch};
        const bool on = i == game->menu_i;
        cv->rect(box, on ? SEL_BAND : DARK_FILL);
        if (on) cv->frame(box, GOLD, 2.f);
        _txt({box.x, mid(box.y, box.h, size)}, std::string(Game::TITLE_ITEMS[i]), size, on ? GOLD : WHITE,
             HAlign::Center, box.w);
        // Uses the same box and index as the painted item, so the two stay in step.
        zone(box, "title", i);
    }
    _controls_help(vs);
}

void Hud::_controls_help(Vec2 vs) {
    HudCanvas* cv = canvas();
    if (game->touch_on) {
        _txt({0, vs.y - 12.f}, "tap a mode to play  \u00B7  pads move: SETTINGS > TOUCH CONTROLS LAYOUT", 16.f, WHITE,
             HAlign::Center, vs.x);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // The longest lines would run off a narrow canvas at 16: those shrink to fit it.
        float size = 16.f;
        const float w = cv->text_width(font, HELP_LINES[i], size);
        if (w > vs.x - 16.f && w > 0.f) size = std::floor(size * (vs.x - 16.f) / w * 10.f) / 10.f;
        // Stacked up from the bottom edge: the last baseline is 10 units above it, the first 67.
        _txt({0, vs.y - 10.f - float(3 - i) * 19.f}, HELP_LINES[i], size, {0.92f, 0.92f, 0.92f, 1.f}, HAlign::Center,
             vs.x);
    }
}

// ---------------------------------------------------------------- select

void Hud::_select() {
    HudCanvas* cv = canvas();
    const Vec2 vs = cv->size();
    const int64_t need = game->pick_count();
    const bool two = game->mode == "2p";
    const auto& order = Moves::ORDER;
    const int count = static_cast<int>(order.size());

    // Header band.
    cv->rect({0, 0, vs.x, 92}, {0.f, 0.f, 0.f, 0.45f});
    if (two) {
        _txt({0, 44}, strf("P1 AND P2: PICK YOUR FIGHTER%s", need == 1 ? "" : "S"), 34.f, GOLD, HAlign::Center, vs.x);
        const auto pads = game->pad_names();
        _txt({0, 76},
             strf("P1: pad 1 %s or WASD + J/K   \u00B7   P2: pad 2 %s or arrows + Numpad 1/2",
                  pads[0].empty() ? "(not found)" : "\u2713", pads[1].empty() ? "(not found)" : "\u2713"),
             16.f, WHITE, HAlign::Center, vs.x);
    } else {
        _txt({0, 44}, need == 1 ? std::string("PICK YOUR FIGHTER") : strf("PICK %d FIGHTERS IN ORDER", int(need)), 34.f,
             GOLD, HAlign::Center, vs.x);
        if (!game->touch_on)
            _txt({0, 76}, "arrows / WASD move \u00B7 light (J / Enter) add or remove \u00B7 medium (K) undo", 16.f,
                 WHITE, HAlign::Center, vs.x);
    }
    // In the band's second line, or under the band when the pad line holds it.
    if (game->touch_on)
        _txt({0, two ? 118.f : 76.f}, "tap a fighter, tap again to pick", 18.f, TOUCH_BLUE, HAlign::Center, vs.x);

    // Grid: seven columns, the second row one short; the cursor moves by 7 up and down, so the rows
    // share their columns.
    const float col_w = std::min(170.f, (vs.x - 60.f) / 7.f);
    const float row_h = 74.f;
    const float gx = (vs.x - 7.f * col_w) * 0.5f;
    // The grid hangs from the bottom: two rows of 74 over a margin of 26, so y0 is 546 on a canvas
    // 720 high. The details above are sized from y0.
    const float y0 = vs.y - 26.f - 2.f * row_h;
    for (int i = 0; i < count; ++i) {
        const std::string& fid = order[i];
        const RosterEntry* e = Moves::fighter(fid);
        // Index 9 lands in column 2 of the second row. Each card is inset by 3 units, so
        // neighbours stand 6 apart. Only two rows have space reserved, enough for 14 fighters.
        const Rect2 card{gx + float(i % 7) * col_w + 3.f, y0 + float(i / 7) * row_h + 3.f, col_w - 6.f, row_h - 6.f};
        // An id without a roster entry still gets a card, in grey and without a style line.
        cv->rect(card, e ? rgb(e->color, 0.55f) : Color{0.3f, 0.3f, 0.3f, 0.55f});
        if (i == game->sel_i) cv->frame(card, GOLD, 4.f);
        else cv->frame(card, {1.f, 1.f, 1.f, 0.25f}, 1.5f);
        zone(card, "select", i);
        // Set after the outline, which is centred on the card's edge and would lose its outer half
        // to this clip. Every push here needs its pop before the next card.
        cv->push_clip(card);
        _txt({card.x + 8.f, card.y + 28.f}, _name_of(fid), 24.f, WHITE);
        if (e) _txt({card.x + 8.f, card.y + 50.f}, e->style, 14.f, GOLD);
        const auto p1 = std::find(game->sel.begin(), game->sel.end(), fid);
        // With one player picking, the tag is the place in the picking order, counted from 1: the
        // second pick shows "#2".
        if (p1 != game->sel.end())
            _txt({card.x, card.y + 26.f}, two ? std::string("P1") : strf("#%d", int(p1 - game->sel.begin()) + 1), 20.f,
                 GOLD, HAlign::Right, card.w - 8.f);
        if (two) {
            if (i == game->sel_i2) {
                // Drawn 5 units inside the card, so both cursors can be seen when they stand on
                // the same fighter.
                cv->frame({card.x + 5.f, card.y + 5.f, card.w - 10.f, card.h - 10.f}, P2_BLUE, 3.f);
                _txt({card.x, card.y + card.h - 9.f}, "2", 14.f, P2_BLUE, HAlign::Right, card.w - 10.f);
            }
            // Sits below the P1 tag, since both players' picks can include the same fighter.
            if (std::find(game->sel2.begin(), game->sel2.end(), fid) != game->sel2.end())
                _txt({card.x, card.y + 48.f}, "P2", 20.f, P2_BLUE, HAlign::Right, card.w - 8.f);
        }
        cv->pop_clip();
    }

    // Details of the fighter under the P1 cursor, over the right half above the grid.
    const bool cursor_ok = game->sel_i >= 0 && game->sel_i < count;
    // The range check comes before the index, so a cursor outside the list gives an empty id and
    // no entry.
    const std::string fid = cursor_ok ? order[static_cast<size_t>(game->sel_i)] : std::string();
    const RosterEntry* e = cursor_ok ? Moves::fighter(fid) : nullptr;
    // Ends 6 units above the grid; on a very low canvas the height becomes 0 instead of negative.
    const Rect2 panel{vs.x * 0.5f, 100.f, vs.x * 0.5f - 24.f, std::max(0.f, y0 - 106.f)};
    cv->rect(panel, {0.f, 0.f, 0.f, 0.5f});
    const float px = panel.x + 20.f;
    if (!e) {
        // A cursor off the grid shows a placeholder, never another fighter's details.
        _txt({px, 148.f}, "?", 52.f, WHITE);
    } else {
        _txt({px, 148.f}, e->name, 52.f, WHITE);
        _txt({px, 174.f}, strf("%s  \u00B7  %s", e->style.c_str(), upper(e->element).c_str()), 20.f, GOLD);
        _txt({px, 197.f},
             strf("stances: %s / %s     HP %d", e->stances[0].c_str(), e->stances[1].c_str(), int(std::floor(e->hp))),
             17.f, {0.9f, 0.9f, 0.9f, 1.f});
        const MoveSet* ms = Moves::build(fid);
        // A missing move set or a missing record both show as "-", so the rows keep their places.
        auto move_name = [&](const char* key) -> std::string {
            const MoveRecord* r = ms ? ms->find(key) : nullptr;
            return r ? r->name : std::string("-");
        };
        // A fighter with an "s4" move shows it as the projectile; otherwise the third row falls
        // back to "s3" under the plain label.
        const bool proj = ms && ms->find("s4");
        struct Row {
            const char* label;
            std::string move;
            Color c;
        };
        const Row rows[7] = {
            {"SPECIAL", move_name("s1"), WHITE},
            {"ANTI-AIR / COUNTER", move_name("s2"), WHITE},
            {proj ? "PROJECTILE" : "SPECIAL", move_name(proj ? "s4" : "s3"), WHITE},
            {"CLINCH COMBO", move_name("g1"), GRAPPLE_GREEN},
            {"SIGNATURE GRAPPLE", move_name("g2"), GRAPPLE_GREEN},
            {"SUPER (1 bar)", move_name("super"), CHI_ORANGE},
            {"EVOLUTION ULTIMATE", move_name("evo"), CHI_ORANGE},
        };
        // 254 is ROWS_TOP plus the 48 units kept free above the grid. On a canvas 540 high y0 is
        // 366, so (366 - 254) / 28 = 4 rows are drawn and the last three left out. The upper limit
        // is the length of rows, and the hint below tests for the same 7.
        const int fit = std::clamp(static_cast<int>(std::floor((y0 - 254.f) / 28.f)), 0, 7);
        for (int k = 0; k < fit; ++k) {
            const float y = ROWS_TOP + 28.f * float(k) + 20.f;
            _txt({px, y}, rows[k].label, 15.f, {0.75f, 0.75f, 0.78f, 1.f});
            _txt({px + 210.f, y}, rows[k].move, 18.f, rows[k].c);
        }
        if (fit == 7)
            _txt({px, ROWS_TOP + 28.f * 7.f + 14.f}, "full chi: special + medium + heavy = EVOLVE", 15.f, CHI_ORANGE);

        // The look chip, only for a fighter with alternative looks.
        const Looks looks = skins_for ? skins_for(fid) : Looks{};
        if (!looks.empty()) {
            // Stays "CLASSIC" without settings, without a stored look for this fighter, or when
            // the stored id is not among the looks.
            std::string label = "CLASSIC";
            if (game->settings) {
                const auto it = game->settings->skins.find(fid);
                if (it != game->settings->skins.end())
                    for (const auto& [id, name] : looks)
                        if (id == it->second) label = name;
            }
            // Takes the bottom 30 units of the panel, inside the space the detail rows leave free.
            const Rect2 chip{panel.x, y0 - 36.f, panel.w, 30.f};
            cv->rect(chip, {0.1f, 0.08f, 0.06f, 0.9f});
            cv->frame(chip, GOLD, 1.5f);
            cv->push_clip(chip);
            _txt({chip.x, mid(chip.y, chip.h, 16.f)},
                 strf("LOOK: %s   (%s to change)", label.c_str(), game->touch_on ? "tap" : "C / pad Y"), 16.f, WHITE,
                 HAlign::Center, chip.w);
            cv->pop_clip();
            // Registered only when the chip is drawn, so a fighter without other looks has no
            // "skin" zone.
            zone(chip, "skin");
        }
    }
    // Outside both branches, so it is there even when the cursor is off the grid.
    _back_button();
}

}  // namespace velmora
