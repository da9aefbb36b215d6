// The ONLINE VERSUS lobby (menu, code entry with its touch keyboard, the room's progress and its
// failures) and the status lines of online and spectated fights. They show the session's state and
// make none of it: the director and the session act on the keys and taps.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "net/rollback_session.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Paints the online lobby by branching on the service's state string, and a status line for online
// and watched fights. _online draws the panel and the player line, then passes idle and left to
// the menu or the code entry, while the other states it knows get lines of text. Menu rows and
// code keys are registered as zones with their loop index, so the order of drawing also fixes the
// number a tap carries. Text, highlights and zones are rebuilt from the game's state on each call.
constexpr Color PALE_BLUE{0.6f, 0.85f, 1.0f, 1.0f};
constexpr Color WARM_RED{1.0f, 0.55f, 0.45f, 1.0f};
constexpr Color PALE_GREEN{0.6f, 1.0f, 0.65f, 1.0f};
constexpr Color YOU_GREEN{0.4f, 1.0f, 0.45f, 1.0f};
constexpr Color HINT{0.85f, 0.85f, 0.85f, 1.0f};
constexpr Color KEY_FILL{0.22f, 0.13f, 0.07f, 0.95f};
constexpr Color GO_FILL{0.08f, 0.3f, 0.12f, 0.95f};
// The baseline of the status lines: the line below the health bars and the name lines.
constexpr float STATUS_Y = 128.f;
constexpr float STATUS_INSET = 24.f;

// A room code with its symbols separated by single blanks ("LOCAL" -> "L O C A L").
std::string spaced(const std::string& code) {
    std::string out;
    for (char ch : code) {
        // The blank goes in front of every symbol but the first, so none trails and an empty code
        // stays empty.
        if (!out.empty()) out += ' ';
        out += ch;
    }
    return out;
}

}  // namespace

void Hud::_online(Vec2 vs) {
    // The service may be null: the state then reads as idle, and later reads of o are guarded the
    // same way.
    const OnlineService* o = game->online;
    const std::string state = o ? o->state : std::string("idle");
    const bool short_view = vs.y < 600.f;
    const Rect2 p = short_view ? _panel(vs, "ONLINE VERSUS  (beta)", 0.7f, 0.94f)
                               : _panel(vs, "ONLINE VERSUS  (beta)", 0.6f, 0.72f);
    // Texts from the peer or the endpoint (room codes, messages) stay inside the panel.
    auto line = [&](float y, const std::string& text, float size, Color c) {
        _txt_clipped(p, {p.x, y}, text, size, c, HAlign::Center, p.w);
    };

    // The player line.
    const std::string controls = strf("%s controls", game->easy[0] ? "EASY" : "CLASSIC");
    if (game->sel.empty()) {
        line(p.y + 92.f, controls, 20.f, PALE_BLUE);
    } else {
        std::string names;
        for (const auto& id : game->sel) names += (names.empty() ? "" : ", ") + _name_of(id);
        line(p.y + 92.f, strf("Your team: %s  \u00B7  %s", names.c_str(), controls.c_str()), 20.f, PALE_BLUE);
    }

    // The body starts below the player line at 92; canvases under 600 high give up 22 units of
    // that gap to leave more room for the rows.
    float y = p.y + (short_view ? 128.f : 150.f);
    const bool menu_state = state == "idle" || state == "left";
    // The message belongs to the menu states only. It moves the body down by 20, which the menu
    // and the code keyboard take into account because they size themselves from y.
    if (menu_state && !game->online_msg.empty()) {
        line(y - 14.f, game->online_msg, 20.f, WARM_RED);
        y += 20.f;
    }
    const std::string room = o ? o->room : std::string();
    const char* cancel = "(Esc to cancel)";

    if (menu_state) {
        if (game->online_entry)
            _code_entry(p, y);
        else
            _lobby_menu(p, y);
    } else if (state == "creating") {
        line(y + 10.f, "Creating a room...", 24.f, WHITE);
    } else if (state == "waiting") {
        line(y + 10.f, "ROOM CODE", 24.f, WHITE);
        line(y + 90.f, spaced(room), 72.f, GOLD);
        line(y + 130.f,
             strf("%s room. Friend: ONLINE VERSUS > JOIN A ROOM.  Spectators: WATCH A ROOM.",
                  o && o->mine_tag ? "TAG 2 v 2" : "1 v 1"),
             18.f, WHITE);
        line(y + 162.f, "waiting for them to join...   (Esc to cancel)", 18.f, HINT);
    } else if (state == "connecting") {
        line(y + 10.f,
             o && o->spectator ? strf("Joining room %s as a spectator...", room.c_str())
                               : strf("Connecting to room %s...", room.c_str()),
             24.f, WHITE);
        line(y + 44.f, cancel, 18.f, HINT);
    } else if (state == "handshake") {
        // A filled theirs_team is the sign that the other side has chosen; until then the text
        // says who is being waited for.
        const bool picked = o && !o->theirs_team.empty();
        line(y + 10.f, picked ? "Connected! Starting the fight..." : "Connected! Waiting for the other player to choose...",
             24.f, WHITE);
        line(y + 44.f, cancel, 18.f, HINT);
    } else if (state == "ready" || state == "pick") {
        // Both states repeat the closing words of the handshake at the same place, so passing from
        // one to the next does not change the picture.
        line(y + 10.f, "Connected! Starting the fight...", 24.f, WHITE);
        line(y + 44.f, cancel, 18.f, HINT);
    } else if (state == "watching") {
        line(y + 10.f, strf("Watching room %s: waiting for the next fight...", room.c_str()), 24.f, WHITE);
        line(y + 44.f, cancel, 18.f, HINT);
    } else if (state == "error" || state == "lost") {
        line(y + 10.f, o ? o->err : std::string(), 24.f, WARM_RED);
        line(y + 44.f, "press A / Enter to go back", 18.f, HINT);
        // The whole panel is the target, so a tap needs no small button to leave the message.
        zone(p, "back");
    }
}

void Hud::_lobby_menu(Rect2 p, float y) {
    HudCanvas* cv = canvas();
    const float bottom = p.y + p.h;
    const int n = static_cast<int>(Game::ONLINE_ITEMS.size());
    // Rows stand 46 apart, or closer when the space down to 60 above the panel's bottom is short:
    // 200 units for 5 rows give 40. The 60 keeps the last row off the footer text.
    const float pitch = std::min(46.f, (bottom - 60.f - y) / float(n));
    for (int i = 0; i < n; ++i) {
        const float base = y + 10.f + pitch * float(i);
        const bool on = game->online_i == i;
        // One rectangle, from 34 above the baseline to 10 below it, serves as both the selection
        // band and the tap zone.
        const Rect2 bar{p.x + 60.f, base - 34.f, p.w - 120.f, 44.f};
        if (on) cv->rect(bar, SEL_BAND);
        _txt({p.x, base}, std::string(Game::ONLINE_ITEMS[static_cast<size_t>(i)]), 30.f, on ? GOLD : WHITE,
             HAlign::Center, p.w);
        zone(bar, "online", i);
    }
    _txt({p.x, bottom - 16.f},
         "Rollback netcode \u00B7 1 v 1 best of 3, or TAG 2 v 2 \u00B7 up to 4 spectators per room", 15.f, HINT,
         HAlign::Center, p.w);
}

void Hud::_code_entry(Rect2 p, float y) {
    HudCanvas* cv = canvas();
    const std::string& buf = game->code_buf;
    _txt({p.x, y + 10.f}, strf("Type the room code to %s", game->online_kind == "join" ? "JOIN" : "WATCH"), 24.f, WHITE,
         HAlign::Center, p.w);
    // There are four slots whatever the buffer holds: with two symbols typed, A and B, the line
    // reads "A B _ _".
    std::string slots;
    for (size_t i = 0; i < 4; ++i) {
        if (i) slots += ' ';
        slots += i < buf.size() ? std::string(1, buf[i]) : std::string("_");
    }
    _txt_clipped(p, {p.x, y + 84.f}, slots, 64.f, GOLD, HAlign::Center, p.w);

    // Without touch a single hint line takes the keyboard's place, and it changes from picking
    // letters to confirming once four symbols are in.
    if (!game->touch_on) {
        if (buf.size() < 4) {
            const auto& abc = Game::CODE_ABC;
            // The remainder in C++ keeps the sign of code_pick, so the size is added and a second
            // remainder taken: with 32 symbols, -1 becomes 31 and 33 becomes 1, both valid
            // indices.
            const int64_t k = ((game->code_pick % int64_t(abc.size())) + int64_t(abc.size())) % int64_t(abc.size());
            _txt({p.x, y + 124.f},
                 strf("pad: \u25B2\u25BC pick  \u00B7  A add  \u00B7  B delete      next letter: %c", abc[size_t(k)]),
                 18.f, HINT, HAlign::Center, p.w);
        } else {
            _txt({p.x, y + 124.f}, "Enter / A to join", 18.f, PALE_GREEN, HAlign::Center, p.w);
        }
        return;
    }

    // The code keyboard: 32 symbols, DEL and GO in 12 columns, filled row by row.
    const float bottom = p.y + p.h;
    // The cell width is the smallest of 56, what 12 columns allow and what three rows of 0.86 the
    // width allow. With p.w 520 and 129 units of height the limits are 40 and 50, so k is 40.
    const float k = std::max(0.f, std::min({56.f, (p.w - 40.f) / 12.f, (bottom - y - 130.f) / 3.f / 0.86f}));
    const float x0 = p.x + (p.w - 12.f * k) * 0.5f;
    const float y0 = y + 112.f;
    const int keys = static_cast<int>(Game::CODE_ABC.size()) + 2;
    for (int i = 0; i < keys; ++i) {
        // The 34 keys fill rows of 12, 12 and 10; index 33 lands in column 9 of the third row.
        const Rect2 cell{x0 + float(i % 12) * k, y0 + float(i / 12) * 0.86f * k, k, 0.86f * k};
        const Rect2 key{cell.x + 2.f, cell.y + 2.f, cell.w - 4.f, cell.h - 4.f};
        const bool go = i == keys - 1;
        const bool del = i == keys - 2;
        const std::string label =
            go ? std::string("GO") : del ? std::string("DEL") : std::string(1, Game::CODE_ABC[size_t(i)]);
        cv->rect(key, go ? GO_FILL : KEY_FILL);
        cv->frame(key, GOLD, 1.5f);
        const float size = go || del ? 16.f : 22.f;
        _txt({key.x, key.y + key.h * 0.5f + size * 0.36f}, label, size, WHITE, HAlign::Center, key.w);
        // The zone is the inset key, so the 4 units between neighbours belong to neither. Indices
        // 0 to 31 stand for symbols, 32 for DEL and 33 for GO; a new symbol shifts the last two.
        zone(key, "code_key", i);
    }
}

void Hud::_online_status(Vec2 vs) {
    const OnlineService* o = game->online;
    if (!o) return;
    if (game->mode == "spectate") {
        _txt_clipped({0, 0, vs.x, vs.y}, {0, STATUS_Y}, strf("WATCHING  \u00B7  room %s", o->room.c_str()), 15.f, WHITE,
                     HAlign::Center, vs.x);
        return;
    }
    if (game->mode != "online") return;
    const bool left = o->side == 0;
    // On the right the box starts at 0 and is narrowed by the inset, so the aligned text ends 24
    // units short of the edge.
    _txt({left ? STATUS_INSET : 0.f, STATUS_Y}, "YOU", 20.f, YOU_GREEN, left ? HAlign::Left : HAlign::Right,
         left ? vs.x - STATUS_INSET : vs.x - STATUS_INSET);
    if (game->screen != "fight" || !o->session) return;
    // A session of another type gives null here, and the ping then reads 0.
    const auto* rs = dynamic_cast<const RollbackSession*>(o->session);
    const double rtt = rs ? rs->rtt() : 0.0;
    const int64_t depth = o->session->stats().max_depth;
    const std::string watching = o->spec_n > 0 ? strf("  \u00B7  %d watching", int(o->spec_n)) : std::string();
    // The division by 60 treats rtt as a count of frames at 60 a second: 3 frames show as 50 ms.
    _txt({0, STATUS_Y},
         strf("online \u00B7 ping %d ms \u00B7 rollback %d%s", int(std::floor(rtt * 1000.0 / 60.0)), int(depth),
              watching.c_str()),
         13.f, WHITE, HAlign::Center, vs.x);
}

}  // namespace velmora
