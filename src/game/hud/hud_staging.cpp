// A headless director with the real HUD, set up on one screen in a fixed state.
#include "game/hud/hud_staging.h"

#include <algorithm>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/scrolls.h"
#include "platform/app/backend_headless.h"
#include "platform/render/render.h"
#include "sim/bot.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/rng.h"
#include "sim/seal.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

bool HudStaging::known(std::string_view scene) {
    return std::find(SCENES.begin(), SCENES.end(), scene) != SCENES.end();
}

HudStaging::HudStaging(bool gl, int width, int height) : app(std::make_unique<BackendHeadless>()), gl_(gl) {
    AppConfig cfg;
    cfg.headless = true;
    cfg.window.width = width;
    cfg.window.height = height;
    cfg.window.want_gl = gl;
    ok_ = app.start(cfg) && (!gl || app.renderer());
    if (!ok_) return;
    input.attach(app);
    GameServices layers;
    layers.hud = [] { return std::make_unique<Hud>(); };
    layers.scrolls = std::make_shared<ScrollsContent>();
    game = static_cast<Game*>(app.scene().root()->add_child(std::make_unique<Game>(app, input, layers)));
    // The test hook: defaults only, the test settings file (never loaded, never the player's), a fixed seed.
    game->test_mode = true;
    game->out = [](const std::string&) {};
    game->start({});
    hud = static_cast<Hud*>(game->hud);
}

HudStaging::~HudStaging() {
    if (game) {
        game->seal = game->seal_main = nullptr;
        game->souls = nullptr;
        app.scene().root()->remove_child(game);
    }
    if (ok_) input.detach();
}

void HudStaging::frames(int n) {
    for (int i = 0; i < n; ++i) app.step(App::TICK);
}

Image HudStaging::picture() { return app.renderer() ? app.renderer()->read_pixels() : Image(); }

bool HudStaging::stage(std::string_view scene) {
    if (!ok_ || !known(scene)) return false;
    if (scene == "title") {
        frames(3);
    } else if (scene == "select") {
        game->mode = "cpu";
        game->tag = true;   // two picks
        game->_to_select();
        game->sel = {"mei"};
        game->sel_i = 8;    // "she", who has a second look
        hud->skins_for = [](const std::string& fid) {
            return fid == "she" ? Hud::Looks{{"carnival", "BAHIA CARNIVAL"}} : Hud::Looks{};
        };
        frames(3);
    } else if (scene == "scrolls" || scene == "scroll_page") {
        // Two scrolls unlocked, the list on the third row; the page: bao's drill.
        game->settings->scrolls = {"kapi", "bao"};
        game->overlay = "scrolls";
        game->overlay_i = 2;
        game->scroll_fid = scene == "scrolls" ? "" : "bao";
        game->scroll_page = 3;
        frames(3);
    } else if (scene == "settings" || scene == "howto" || scene == "credits") {
        // Over the title: settings on MUSIC, the how-to on its third page.
        game->overlay = std::string(scene);
        game->overlay_i = scene == "settings" ? 3 : 0;
        game->howto_page = 2;
        frames(3);
    } else if (scene == "movelist") {
        // Paused in the fight, the move list on the classic fireball row.
        _fight(false);
        game->easy[0] = false;
        game->paused = true;
        game->overlay = "moves";
        game->overlay_i = 9;
        frames(1);
    } else if (scene == "fight" || scene == "tag") {
        _fight(scene == "tag");
    } else {
        _flow(scene);
    }
    return true;
}

void HudStaging::_fight(bool tag) {
    game->tag = tag;
    if (tag) game->start_match({"kapi", "lin"}, {"bao", "mei"}, "cpu");
    else game->start_match({"kapi"}, {"bao"}, "cpu");
    frames(Game::WARM_FRAMES_BEFORE + Game::WARM_FRAMES_AFTER + 1);
    Match& m = *game->m;
    // Both fighters stand still, so the staged state stays as set.
    for (Bot* b : game->bots)
        if (b) b->idle = true;
    game->screen = "fight";
    game->round_n = tag ? 1 : 2;
    game->wins = {1, 0};
    Fighter& a = m.cur(0);
    Fighter& b = m.cur(1);
    a.hp = a.max_hp * 0.55;
    a.red = a.max_hp * 0.12;
    a.stance = 1;
    a.weapon = WeaponState::drawn;
    a.weapon_t = 290;
    m.chi = {250.0, 120.0};
    b.hp = b.max_hp * 0.62;
    b.red = 0.0;
    m.timer = 47 * 60 + 20;
    if (tag) {
        Fighter& mate0 = m.teams[0][1];
        mate0.hp = mate0.max_hp * 0.7;
        mate0.red = mate0.max_hp * 0.1;
        Fighter& mate1 = m.teams[1][1];
        mate1.exhausted = true;
        mate1.hp = 0.0;
        m.tag_cd = {0, 90};
        m.assist_cd = {200, 0};
    }
    frames(4);
    // The hit: health drops, the pale strip holds and then drains toward it.
    b.hp = b.max_hp * 0.27;
    b.red = b.max_hp * 0.2;
    b.combo = 5;
    b.combo_dmg = 212.7;
    b.weapon = WeaponState::dropped;
    b.weapon_x = b.x + 1.6;
    game->_say("COUNTER HIT!", 0, 1.4, "", "+15% damage, longer stun");
    game->_say("5 HIT COMBO", 0, 1.6);
    frames(56);
    // An incoming low projectile of side 1 (its cue: jump).
    if (const MoveSet* ms = Moves::build("bao"); ms && ms->find("s4")) {
        Entity e;
        e.kind = EntKind::proj;
        e.side = 1;
        e.x = b.x - 1.4;
        e.y = 0.3;
        e.dir = -1;
        e.m = ms->find("s4");
        e.owner = {1, m.active[1]};
        m.ents.push_back(e);
    }
    frames(1);
}

void HudStaging::_flow(std::string_view scene) {
    if (scene == "story") {
        std::vector<std::pair<std::string, std::string>> pages;
        for (std::string_view t : Story::INTRO) pages.emplace_back("heng", std::string(t));
        game->story_pages = pages;
        game->story_page = 0;
        game->story_title = "THE LEGENDS TOURNAMENT";
        game->story_art = {};
        game->screen = "story";
        frames(3);
        return;
    }
    _fight(false);
    if (scene == "victory") {
        game->m->winner = 0;
        game->screen = "victory";
        game->cine_side = 0;
        game->cine_line = "A monkey falls from the tree only to climb it again.";
        game->cine_t = 1.5;
        frames(1);
        game->cine_t = 1.5;   // the director's clock may have moved on
        frames(1);
        return;
    }
    if (scene == "souls") {
        souls_ = std::make_unique<Souls>();
        souls_->unlocked = true;
        souls_->fight_soul = "lin";
        souls_->held = {"mei", "zui"};
        game->souls = souls_.get();
        game->mode = "story";
        game->soul_slide_fid = "zui";
        game->soul_slide_t = 0.8;
        frames(1);
        game->soul_slide_t = 0.8;
        frames(1);
        return;
    }
    Rng rng(11);
    seal_ = std::make_unique<Seal>();
    seal_->start(4, rng);
    game->seal_side = 0;
    if (scene == "seal") {
        // Two prompts answered, the third ring half-way in.
        seal_->results = {SealGrade::perfect, SealGrade::good};
        seal_->i = 2;
        seal_->t = Seal::WINDOW * 0.5;
        game->seal = seal_.get();
        game->screen = "seal";
    } else {
        seal_->results = {SealGrade::perfect, SealGrade::perfect, SealGrade::good, SealGrade::perfect};
        seal_->i = 4;
        seal_->active = false;
        game->seal_main = seal_.get();
        game->finisher = "mountain";
        game->m->winner = 0;
        game->m->cur(1).hp = 0.0;
        game->results_i = 0;
        game->screen = "results";
    }
    frames(2);
    // The director's seal tick moves the clock on by the last frame; the drawn seal stands as set.
    if (scene == "seal") seal_->t = Seal::WINDOW * 0.5 - 1.0 / 60.0;
    frames(1);
}

}  // namespace velmora
