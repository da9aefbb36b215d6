// The unattended capture runs: pictures of four select cards, and of a watched fight at the moments
// its screens reach, saved as PNG files into shots/ beside the packaged tree; the run then quits.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/director/game.h"
#include "platform/app/app.h"
#include "platform/io/files.h"
#include "platform/render/render.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/seal.h"

namespace velmora {

namespace {

constexpr double VISIT = 2.6;                       // seconds per select card
constexpr double VISIT_SHOT = 2.3;                  // into a visit when its picture is taken
constexpr std::array<int, 4> VISITS = {0, 1, 6, 11};   // cards, by select order
constexpr int RESULTS_FRAME = 11;                   // rendered frames into the results screen
// Frames that a decided fight may stand on the fight screen before the capture ends without the
// screens that would follow it (seal, finish, victory, results) when they do not exist yet.
constexpr int STUCK_FRAMES = 60;

std::string shots_dir() {
    const std::string root = Files::asset_root();
    const auto cut = root.find_last_of('/');
    return (cut == std::string::npos ? std::string(".") : root.substr(0, cut)) + "/shots";
}

}  // namespace

void Game::_shots(double delta) {
    // Nothing is drawn without a renderer, so a headless run has nothing to save.
    Renderer* r = app->renderer();
    if (!r) return;
    auto taken = [&](const std::string& k) { return std::find(shot_done.begin(), shot_done.end(), k) != shot_done.end(); };
    auto save = [&](const std::string& k, const std::string& file) {
        shot_done.push_back(k);
        const std::string dir = shots_dir();
        Files::make_dirs(dir);
        if (!r->save_png(dir + "/" + file)) std::fprintf(stderr, "game: cannot write %s/%s\n", dir.c_str(), file.c_str());
    };

    if (has_mark("select_shots")) {
        shots_t_ += delta;
        const auto visit = static_cast<size_t>(std::floor(shots_t_ / VISIT));
        if (visit >= VISITS.size()) {
            app->quit(0);
            return;
        }
        sel_i = VISITS[visit];
        const std::string& id = Moves::ORDER[static_cast<size_t>(sel_i)];
        if (std::fmod(shots_t_, VISIT) > VISIT_SHOT && !taken("select_" + id)) save("select_" + id, "select_" + id + ".png");
        return;
    }

    if (!m) return;
    results_wait_ = screen == "results" ? results_wait_ + 1 : 0;
    const std::string fin = "finish_" + finisher;
    const std::pair<std::string, bool> keys[] = {
        {"intro", screen == "intro" && cine_side == 0 && cine_t > 1.8},
        {"intro2", screen == "intro" && cine_side == 1 && cine_t > 1.8},
        {"victory", screen == "victory" && cine_t > 2.6},
        {"a", screen == "fight" && m->frame >= 420},
        {"b", screen == "fight" && m->frame >= 2400},
        {"seal", screen == "seal" && seal && seal->results.size() >= 2},
        {"finish", screen == "finish" && finish_t > 1.0},
        {fin + "_a", screen == "finish" && finish_t > 0.6},
        {fin + "_b", screen == "finish" && finish_t > 1.8},
        {"results", screen == "results" && results_wait_ == RESULTS_FRAME},
    };
    for (const auto& [k, due] : keys) {
        if (!due || taken(k)) continue;
        save(k, "fight_" + k + ".png");
        if (k == "results") app->quit(0);
        return;
    }
    // A decided fight that stays on the fight screen has no later screen to show yet: a fight won
    // goes on to its victory shot, and the capture ends with the pictures it has when nothing more
    // follows (a draw, or the victory shot over with no results screen after it).
    const bool decided = m->phase == Phase::seal || m->phase == Phase::over;
    const bool stuck = (screen == "fight" && decided) || (screen == "victory" && cine_t > WIN_SHOT + 0.5);
    shots_stuck_ = stuck ? shots_stuck_ + 1 : 0;
    if (shots_stuck_ < STUCK_FRAMES) return;
    shots_stuck_ = 0;
    if (screen == "fight" && m->winner >= 0 && !taken("victory"))
        _begin_victory();
    else
        app->quit(0);
}

}  // namespace velmora
