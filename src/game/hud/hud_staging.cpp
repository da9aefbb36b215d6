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
    if (game) app.scene().root()->remove_child(game);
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
    } else {
        _fight(scene == "tag");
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

}  // namespace velmora
