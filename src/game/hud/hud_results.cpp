// The results screen, painted over the fight overlay: the outcome, the finisher grade, both teams,
// story or gauntlet progress, the rating prompt and the results menu.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/seal.h"
#include "sim/story.h"

namespace velmora {

namespace {

// Paints the end of a match over the dimmed fight: outcome, grade, teams, progress, rating and
// menu. The main blocks hang at fixed fractions of the canvas height, so one that does not apply
// leaves its space empty and moves nothing else. Small helpers first turn state into text: the
// winner into a heading, a team into a line of health, unlocked ids into a list of names. The menu
// rows come from the game and are registered as zones by index.
std::string finisher_name(const std::string& kind) {
    if (kind == "mountain") return "MOUNTAIN SEAL";
    if (kind == "gourd") return "GOURD SEAL";
    if (kind == "cloud") return "CLOUD TOSS";
    // A kind without a seal name above is shown as its own word, passed through upper.
    return upper(kind);
}

// The scrolls the last unlocking opened, by their labels.
std::string scroll_names(const std::vector<std::string>& ids) {
    std::string names;
    for (const std::string& id : ids) names += (names.empty() ? "" : ", ") + Hud::scroll_label(id);
    return names;
}

}  // namespace

std::string Hud::results_heading(const std::string& mode, int64_t winner) {
    if (winner < 0) return "DRAW";
    if (winner == 0) return "P1 TEAM WINS";
    // A winner above 0 is the second team. Story, gauntlet and any mode not listed here call it
    // the CPU.
    return mode == "2p" || mode == "online" || mode == "spectate" ? "P2 TEAM WINS" : "CPU TEAM WINS";
}

std::string Hud::team_line(const Match& m, int side) {
    std::string s = strf("P%d: ", side + 1);
    // The side is 0 or 1 and indexes teams directly, while the text counts from 1.
    for (const Fighter& f : m.teams[size_t(side)]) {
        // Exhaustion replaces the number. The share is rounded down, so 0.996 reads 99% and a
        // fighter with a sliver of health left can read 0%.
        const std::string state =
            f.exhausted ? std::string("EXHAUSTED") : strf("%d%%", int(std::floor(f.hp_frac() * 100.0)));
        s += strf("%s %s   ", _name_of(f.id).c_str(), state.c_str());
    }
    return s;
}

void Hud::_results() {
    HudCanvas* cv = canvas();
    if (!cv || !game || !game->m) return;
    const Vec2 vs = cv->size();
    const Match& m = *game->m;
    const std::string& mode = game->mode;
    cv->rect({0, 0, vs.x, vs.y}, {0.f, 0.f, 0.f, 0.5f});
    const float head_y = 0.25f * vs.y;
    _txt({0.f, head_y}, results_heading(mode, m.winner), 56.f, GOLD, HAlign::Center, vs.x);

    // seal_main goes before seal when both are set. Either may be null, and with neither the grade
    // line reads 0/0.
    const Seal* seal = game->seal_main ? game->seal_main : game->seal;
    if (!game->finisher.empty()) {
        const int perf = seal ? int(seal->perfects()) : 0;
        const int runs = seal ? int(seal->prompts.size()) : 0;
        _txt({0.f, head_y + 46.f}, strf("%s  (%d/%d perfect)", finisher_name(game->finisher).c_str(), perf, runs), 28.f,
             WHITE, HAlign::Center, vs.x);
    }

    const float team_y = 0.45f * vs.y;
    for (int side = 0; side < 2; ++side)
        _txt({0.f, team_y + 32.f * side}, team_line(m, side), 22.f, WHITE, HAlign::Center, vs.x);

    // The second team line sits at 32, so 84 leaves a clear gap. Story and gauntlet can share this
    // place because mode matches only one of them.
    const float prog_y = team_y + 84.f;
    if (mode == "story" && game->story) {
        const Story& st = *game->story;
        std::string line;
        // The same idx is read in two ways: after a win it is the number of fights done, otherwise
        // the zero-based fight to try again. With idx 3 the line says 3 done or Fight 4. A draw
        // takes the second form too.
        if (m.winner == 0)
            line = st.cleared ? std::string("STORY CLEARED!")
                              : strf("STORY \u00B7 fight %d / %d done", int(st.idx), int(Story::FIGHTS));
        else
            line = strf("Fight %d / %d \u00B7 retry as often as you like", int(st.idx + 1), int(Story::FIGHTS));
        _txt({0.f, prog_y}, line, 24.f, GOLD, HAlign::Center, vs.x);
        if (m.winner == 0 && st.cleared && !game->scroll_new.empty())
            _txt({0.f, prog_y + 30.f}, "SCROLL UNLOCKED: " + scroll_names(game->scroll_new) + " - see MARTIAL ARTS SCROLLS",
                 20.f, GOLD, HAlign::Center, vs.x);
    }
    if (mode == "gauntlet" && game->gauntlet) {
        const Gauntlet& gt = *game->gauntlet;
        _txt({0.f, prog_y},
             strf("GAUNTLET %d/%d \u00B7 wins %d", int(gt.match_no), int(Gauntlet::LENGTH), int(gt.wins)), 24.f, GOLD,
             HAlign::Center, vs.x);
        std::string resting;
        for (const std::string& id : gt.resting()) resting += (resting.empty() ? "" : ", ") + _name_of(id);
        _txt({0.f, prog_y + 30.f}, "recovering next fight: " + (resting.empty() ? std::string("nobody") : resting),
             24.f, GOLD, HAlign::Center, vs.x);
        // The closing line waits until the run is over; before that only the count and the resting
        // fighters are shown.
        if (gt.over()) {
            if (gt.cleared()) {
                std::string s = "GAUNTLET CLEARED!";
                if (!game->scroll_new.empty())
                    s += "  SCROLL UNLOCKED: " + scroll_names(game->scroll_new) + " - see MARTIAL ARTS SCROLLS";
                _txt({0.f, prog_y + 60.f}, s, 20.f, GOLD, HAlign::Center, vs.x);
            } else {
                _txt({0.f, prog_y + 60.f},
                     strf("Not cleared: %d wins needed to unlock scrolls", int(Gauntlet::CLEAR_WINS)), 20.f,
                     {0.6f, 0.6f, 0.6f, 1.f}, HAlign::Center, vs.x);
            }
        }
    }

    // The settings may be absent, so both uses of cfg below test it first.
    const Settings* cfg = game->settings.get();
    if (cfg && cfg->ratings) {
        // A rating of 0 means none has been given yet.
        const std::string s = game->rating == 0 ? std::string("Was that fight fun? press 1-5")
                                                : strf("Thanks! rated %d/5", int(game->rating));
        _txt({0.f, 0.8f * vs.y}, s, 30.f, GOLD, HAlign::Center, vs.x);
    }

    // This is a local list, so renaming its first row for a running gauntlet changes the label on
    // screen and not the game's own items. Index 0 keeps its meaning.
    std::vector<std::string> rows = game->result_items();
    if (mode == "gauntlet" && game->gauntlet && !game->gauntlet->over() && !rows.empty())
        rows[0] = "NEXT GAUNTLET FIGHT";
    const float cy = 0.62f * vs.y;
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        // The row is centred for any number of items: three stand at -300, 0 and 300 from the
        // middle, two at -150 and 150. Boxes 280 wide leave 20 between them.
        const float cx = vs.x * 0.5f + 300.f * (float(i) - float(n - 1) * 0.5f);
        const Rect2 r{cx - 140.f, cy - 25.f, 280.f, 50.f};
        const bool on = i == game->results_i;
        cv->rect(r, on ? Color{GOLD.r, GOLD.g, GOLD.b, 0.3f} : Color{0.f, 0.f, 0.f, 0.55f});
        if (on) cv->frame(r, GOLD, 2.f);
        _txt({r.x, cy + 8.5f}, rows[size_t(i)], 24.f, on ? GOLD : WHITE, HAlign::Center, r.w);
        zone(r, "result", i);
    }
    _txt({0.f, cy + 45.f}, "\u25C0 \u25B6 / \u25B2 \u25BC choose  \u00B7  light / Enter confirm", 15.f, WHITE,
         HAlign::Center, vs.x);

    // The hint needs a CPU match at level 0 and a streak of two or more, and sits at 0.7 of the
    // height, between the menu and the rating line.
    if (mode == "cpu" && game->cpu_level == 0 && cfg && cfg->easy_streak >= 2)
        _txt({0.f, 0.7f * vs.y},
             strf("%d wins in a row on EASY - ready for NORMAL? (Settings > CPU LEVEL)", cfg->easy_streak), 20.f,
             {0.7f, 0.85f, 1.0f, 1.f}, HAlign::Center, vs.x);
}

std::string Hud::scroll_label(const std::string& fid) {
    // The scrolls' own art names join here once their content lands; until then the fighter's name.
    return _name_of(fid);
}

}  // namespace velmora
