// Launching a mode from the select screen's picks: the CPU team, the story run and the gauntlet, the
// online host and guest. The modes that fight at once start in game_tutorial.cpp and game_trials.cpp.
#include <algorithm>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "sim/gauntlet.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

// A negative n asks for the current team size. Picks are removed from the pool, so one team never
// holds the same fighter twice, unless ORDER itself does.
std::vector<std::string> Game::_cpu_team(int64_t n, const std::vector<std::string>& avoid) {
    if (n < 0) n = team_size();
    std::vector<std::string> pool = Moves::ORDER;
    for (const auto& a : avoid) {
        // Avoiding gives way to a full team: with 3 fighters, n = 2 and two names to avoid, only
        // the first is removed and the second may still be drawn.
        if (static_cast<int64_t>(pool.size()) <= n) break;
        auto it = std::find(pool.begin(), pool.end(), a);
        if (it != pool.end()) pool.erase(it);
    }
    std::vector<std::string> team;
    // A pool smaller than n gives a shorter team, and the empty check also keeps the modulo below
    // from dividing by zero.
    for (int64_t i = 0; i < n && !pool.empty(); ++i) {
        const size_t k = _randi() % pool.size();
        team.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return team;
}

void Game::_launch() {
    // Also guarantees the sel[0] that the trials branch reads.
    if (sel.empty()) return;
    if (mode == "story") {
        _story_launch();
    } else if (mode == "gauntlet") {
        gauntlet_ = std::make_unique<Gauntlet>();
        // gauntlet_ owns the run and gauntlet only points at it, so both must be replaced
        // together.
        gauntlet = gauntlet_.get();
        gauntlet->setup(sel);
        scroll_new.clear();
        const auto t0 = gauntlet->team();
        const auto t1 = _cpu_team(2);
        start_match(t0, t1, "gauntlet");
    } else if (mode == "2p") {
        const auto t0 = sel, t1 = sel2;
        start_match(t0, t1, "2p");
    } else if (mode == "online") {
        screen = "online";
        OnlineService* o = _online_node();
        if (!o) return;
        if (online_pending == "host") {
            // Cleared so that a later pick goes to set_team instead of opening a second room.
            online_pending.clear();
            o->host(sel, easy[0], _pick_stage(), tag);
        } else if (o->state == "pick") {
            o->set_team(sel);
        }
    } else if (mode == "trials") {
        const std::string fid = sel[0];
        start_trials(fid);
    } else {
        const std::string md = mode == "training" ? "training" : "cpu";
        const auto t0 = sel;
        // The opponents avoid the player's own fighters as far as the roster allows.
        const auto t1 = _cpu_team(team_size(), sel);
        start_match(t0, t1, md);
    }
}

void Game::_story_launch() {
    story_ = std::make_unique<Story>();
    story = story_.get();
    scroll_new.clear();
    // Must come before team, fid and pre_lines are read below.
    story->setup(sel, _randi(), Moves::ORDER);
    std::vector<std::pair<std::string, std::string>> pages;
    std::vector<std::string> art;
    for (size_t i = 0; i < Story::INTRO.size(); ++i) {
        pages.emplace_back("heng", std::string(Story::INTRO[i]));
        // One art entry is added per page, so both lists stay in step: the first page gets
        // "intro_1".
        art.push_back("intro_" + std::to_string(i + 1));
    }
    souls_ = std::make_unique<Souls>();
    souls = souls_.get();
    const auto& clear = settings ? settings->arcade_clear : std::vector<std::string>{};
    // Only a solo run with a fighter listed in arcade_clear unlocks this. Without settings the
    // list is empty and nothing is unlocked.
    const bool unlocked =
        story->team.size() == 1 && std::find(clear.begin(), clear.end(), story->fid) != clear.end();
    souls->setup(unlocked);
    if (unlocked && settings && !settings->soul_taught) {
        for (std::string_view line : Souls::TEACH) {
            constexpr std::string_view WHO = "Heng: ";
            // The page already names its speaker, so "Heng: Listen" is shown as "Listen".
            if (line.substr(0, WHO.size()) == WHO) line.remove_prefix(WHO.size());
            pages.emplace_back("heng", std::string(line));
            art.push_back("soul_seal");
        }
        // Saved before the story is shown, so these pages appear in one run only.
        settings->soul_taught = true;
        settings->save_cfg();
    }
    // These pages come last and add no art, so art may be shorter than pages.
    for (const auto& p : story->pre_lines()) pages.emplace_back(p.speaker, p.text);
    _story_show(pages, "fight", "THE LEGENDS TOURNAMENT", art);
    if (sfx) sfx->announce("story");
}

}  // namespace velmora
