// The story's full-screen pages: showing them, turning and skipping them, and the story fight that
// follows the last one.
#include "game/director/game.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

// Each page sequence starts here and moves on through _story_advance, which reads the story_after
// kept now to choose its exit. An empty title falls back to the fight number counted from 1, so
// idx 0 reads "FIGHT 1", or to nothing outside a story.
void Game::_story_show(const std::vector<std::pair<std::string, std::string>>& pages, const std::string& after,
                       const std::string& title, const std::vector<std::string>& art) {
    story_pages = pages;
    story_art = art;
    story_after = after;
    story_page = 0;
    if (!title.empty()) {
        story_title = title;
    } else if (story) {
        story_title = "FIGHT " + std::to_string(story->idx + 1) + " / " + std::to_string(Story::FIGHTS);
    } else {
        story_title.clear();
    }
    _clear_fight();
    _replace_match(nullptr);
    screen = "story";
    if (sfx) sfx->music("select");
    // With no pages the counter goes from 0 to 1, not below a size of 0, so the exit runs at once.
    if (story_pages.empty()) _story_advance();
}

void Game::_story_advance() {
    if (sfx) sfx->play("tick", 1.2);
    story_page += 1;
    if (story_page < static_cast<int64_t>(story_pages.size())) return;
    if (story_after == "fight" && story) {
        _story_fight();
        return;
    }
    // The plain pointer is cleared along with its owner, since other code tests it to see whether
    // a story is running.
    story_.reset();
    story = nullptr;
    souls_.reset();
    souls = nullptr;
    mode = "cpu";
    screen = "title";
    if (sfx) sfx->music("title");
}

void Game::_story_fight() {
    if (!story) return;
    const auto t0 = story->team;
    const auto t1 = story->opponents(static_cast<int64_t>(t0.size()), Moves::ORDER);
    start_match(t0, t1, "story");
}

void Game::_story_input(const MenuFlags& f) {
    if (f.ok) {
        _story_advance();
    } else if (f.back) {
        // With 4 pages the counter becomes 4, then 5 in _story_advance: past the end, so the last
        // page's exit is taken.
        story_page = static_cast<int64_t>(story_pages.size());   // skips the rest
        _story_advance();
    }
}

}  // namespace velmora
