// The window test's view of the director: with VELMORA_STATE_LOG naming a file, one JSON line of the
// menus' state is appended whenever it changes, so a test driving the real window by keys can follow
// the screens it goes through.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "game/director/game.h"
#include "sim/match.h"
#include "sim/move_record.h"

namespace velmora {

void Game::_state_log() {
    if (!state_log_read_) {
        state_log_read_ = true;
        if (const char* p = std::getenv("VELMORA_STATE_LOG")) state_log_path_ = p;
    }
    if (state_log_path_.empty()) return;
    Json j = dump({"screen", "mode", "overlay", "overlay_i", "paused", "pause_i", "menu_i", "sel", "sel_i", "tag",
                   "warming", "binding", "ctl_player"});
    // Whether the match has stepped, not its frame: a line per change of state, not per tick.
    j["stepped"] = m != nullptr && m->frame > 0;
    // The move side 0 is making, so a test can see what a key press threw.
    j["p1_move"] = m && m->cur(0).move ? m->cur(0).move->id : std::string();
    // The guided modes and the touch controls are followed by the tutorial step and what player 1's
    // fighter does, with the training line's last combo damage: its state, where it stands (to a
    // tenth of a metre) and the move it plays.
    j["tut_step"] = tut_step;
    j["train_last"] = train_last;
    if (m) {
        const Fighter& f = m->cur(0);
        j["p0"] = {{"state", std::string(to_text(f.state))}, {"x", std::round(f.x * 10.0) / 10.0},
                   {"move", f.move ? f.move->name : std::string()}};
    }
    std::string line = j.dump();
    if (line == state_log_last_) return;
    state_log_last_ = line;
    std::ofstream out(state_log_path_, std::ios::app);
    out << line << "\n";
}

}  // namespace velmora
