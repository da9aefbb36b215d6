// The intro and victory shots (their clock, camera path, quote and sounds), what follows a story
// fight's result, the unlocking of scrolls and the scrolls browser's input.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "platform/app/app.h"
#include "platform/render/camera.h"
#include "sim/lines.h"
#include "sim/match.h"
#include "sim/moves.h"
#include "sim/souls.h"
#include "sim/story.h"

namespace velmora {

namespace {

Color color_of(Rgb c) { return Color(float(c.r), float(c.g), float(c.b)); }

// Does not clamp e; cine_pose passes it values from cine_ease, which stay within 0 to 1.
double lerp(double a, double b, double e) { return a + (b - a) * e; }

}  // namespace

// ---------------------------------------------------------------- the shots

double Game::cine_ease(double k) {
    // The clamp holds the last pose when a shot runs over its time, and keeps the bases below from
    // going negative, where a power of 1.6 has no real result. The two halves mirror each other
    // around 0.5: k = 0.25 gives about 0.165 and k = 0.75 about 0.835.
    k = std::clamp(k, 0.0, 1.0);
    return k < 0.5 ? std::pow(2.0 * k, 1.6) / 2.0 : 1.0 - std::pow(2.0 - 2.0 * k, 1.6) / 2.0;
}

// Works out the camera from the time alone, without state, so any moment of a shot can be computed
// directly. Halfway through a victory e is 0.5, which gives a distance of 3.1 and a height of 1.5.
Game::CinePose Game::cine_pose(bool victory, double t, int facing) {
    const double d = victory ? WIN_SHOT : INTRO_SHOT;
    const double e = cine_ease(t / d);
    CinePose p;
    if (victory) {
        p.angle = lerp(1.2, 0.35, e);
        p.dist = lerp(4.2, 2.0, e);
        p.height = lerp(2.4, 0.6, e);
        p.look = lerp(1.2, 1.55, e);
        // The tilt changes sign with the facing, so the shot is mirrored for a fighter looking the
        // other way. Its full size is 0.12, at the end of the shot.
        p.roll = lerp(0.0, 0.12, e) * -facing;
    } else {
        p.angle = lerp(0.15, 0.95, e);
        p.dist = lerp(3.4, 2.2, e);
        p.height = lerp(0.55, 1.05, e);
        p.look = lerp(1.1, 1.45, e);
    }
    return p;
}

void Game::_set_acts(int64_t side, const std::string& act) {
    // Every view is cleared first, so at most one fighter keeps an act. A side of -1 or an empty
    // act stops after this and serves as a plain reset.
    for (auto& [k, v] : views)
        if (v) v->act.clear();
    if (!m || side < 0 || side > 1 || act.empty()) return;
    const auto it = views.find({side, m->active[side]});
    if (it != views.end() && it->second) it->second->act = act;
}

void Game::_begin_intro(int64_t side) {
    screen = "intro";
    cine_side = side;
    cine_t = 0.0;
    // Without a match the id stays empty, and the name call and voice below are skipped.
    const std::string fid = m ? m->cur(side).id : std::string();
    cine_line = std::string(Lines::pick(Lines::INTRO, fid, rng));
    _set_acts(side, "intro");
    if (sfx) {
        sfx->play("whoosh", 0.7);
        if (!fid.empty()) {
            sfx->announce("name_" + fid);
            sfx->voice(fid, "intro");
        }
    }
}

void Game::_begin_victory() {
    screen = "victory";
    // The shot begins at normal speed, whatever scale the fight ended on.
    app->time_scale = 1.0;
    // Any result other than a win for side 1, a missing match included, shows side 0.
    cine_side = m && m->winner == 1 ? 1 : 0;
    cine_t = 0.0;
    if (!m) {
        cine_line = "...";
        return;
    }
    const Fighter& f = m->cur(cine_side);
    cine_line = std::string(Lines::pick(Lines::WIN, f.id, rng));
    // The pose is set directly and not through _set_acts, so the other views keep their acts until
    // _cine_tick clears them all at the end of the shot.
    if (const auto it = views.find({cine_side, m->active[cine_side]}); it != views.end() && it->second)
        it->second->act = "win";
    if (vfx && f.data) {
        const Color col = color_of(Moves::element_color(f.data->element));
        const int dir = f.facing < 0 ? -1 : 1;
        vfx->_part("pillar", Vec3(float(f.x), 1.0f, 0.f), dir, col, false);
        vfx->_part(f.data->element == "fire" ? "embers" : "sparks", Vec3(float(f.x), 1.8f, 0.f), dir, col, true);
    }
    if (sfx) {
        sfx->play("seal", 1.6, -6.0);
        sfx->announce("victory");
        sfx->voice(f.id, "win");
        sfx->music("victory");
    }
}

void Game::_cine_tick(double real) {
    // Moves the shots along: the intro of side 0, then that of side 1, then the fight; or the
    // victory shot, then the results. Other screens are left alone.
    const bool intro = screen == "intro";
    if (!intro && screen != "victory") return;
    // The shot waits for the warm-up before the fight: its clock starts when the card goes.
    if (intro && warming) return;
    cine_t += real;
    if (intro) {
        if (cine_t < INTRO_SHOT) return;
        _set_acts(cine_side, "");
        if (cine_side == 0) {
            // Restarts the clock at zero for the second fighter. The return is needed, or the
            // fight would start before that intro is seen.
            _begin_intro(1);
            return;
        }
        screen = "fight";
        _callout("FIGHT!", -1, 1.6);
        if (sfx) {
            sfx->announce("fight");
            sfx->play("ko", 1.6, -4.0);
        }
        return;
    }
    if (cine_t < WIN_SHOT) return;
    _set_acts(-1, "");
    _results();
}

void Game::_cine_camera() {
    if (!cam || !m) return;
    const bool victory = screen == "victory";
    const Fighter& f = m->cur(cine_side == 1 ? 1 : 0);
    const int facing = f.facing < 0 ? -1 : 1;
    const CinePose p = cine_pose(victory, cine_t, facing);
    // The angle is measured from the z axis and turns toward the side the fighter faces. At the
    // end of a victory shot, angle 0.35 and distance 2.0 put the camera about 0.69 in front of the
    // fighter and 1.88 out along z.
    cam->position = Vec3(float(f.x + facing * std::sin(p.angle) * p.dist), float(p.height),
                         float(std::cos(p.angle) * p.dist));
    cam->look_at(Vec3(float(f.x), float(p.look), 0.f));
    // The roll comes after look_at, which sets the rotation it builds on. Multiplying on the right
    // turns the camera about its own viewing axis, so the aim stays on the fighter.
    if (p.roll != 0.0) cam->rotation = cam->rotation * Quat::axis_angle({0, 0, 1}, float(p.roll));
}

// ---------------------------------------------------------------- the story after a result

void Game::_story_next() {
    if (!story) return;
    // 1. Lost: the same fight again, no pages.
    if (!m || m->winner != 0) {
        // Anything but a win for side 0 lands here, so a draw also replays the fight.
        story->lost();
        _story_fight();
        return;
    }
    using Pages = std::vector<std::pair<std::string, std::string>>;
    Pages pages;
    std::vector<std::string> art;
    // 2. Cleared: the ending, then the title.
    if (story->cleared) {
        const std::string fid = story->fid;
        // Pages and art run in parallel, one picture for each page. With three ending lines and a
        // new scroll there are five pages: "zhan_2" first, then four pictures of the ending.
        pages.emplace_back("zhan", std::string(Story::ZHAN_BEATEN));
        for (const auto& line : story->ending()) pages.emplace_back("", line);
        // Reads the list filled by unlock_scrolls, so the unlocking has to happen before this for
        // the page to appear.
        if (!scroll_new.empty()) pages.emplace_back("heng", std::string(STORY_SCROLL));
        art.push_back("zhan_2");
        while (art.size() < pages.size()) art.push_back("end_" + fid);
        // A fighter missing from the roster is titled by its id.
        const RosterEntry* e = Moves::fighter(fid);
        _story_show(pages, "title", "ENDING \u00B7 " + (e ? e->name : fid), art);
        return;
    }
    // 3. The pages before the next fight.
    const int64_t idx = story->idx;
    if (idx == Story::ZHAN_AT && souls && !souls->held.empty()) pages.emplace_back("", std::string(Souls::SCATTER));
    if (idx == Story::SHADE_AT) pages.emplace_back("", story->reveal());
    if (idx == Story::FIGHTS - 1) pages.emplace_back("", std::string(STORY_SHACKLES));
    for (const auto& p : story->pre_lines()) pages.emplace_back(p.speaker, p.text);
    // The art is sized only once all the pages are in, so that each gets a picture. For other
    // fights the list stays empty.
    if (idx == Story::ZHAN_AT) art.assign(pages.size(), "zhan_1");
    if (idx == Story::FIGHTS - 1) art.assign(pages.size(), "zhan_2");
    _story_show(pages, "fight", "", art);
}

// Returns a changed copy and leaves the settings alone. A fighter already listed is not added
// twice, and without settings the list holds just this one.
std::vector<std::string> Game::_story_clears_with(const std::string& fid) const {
    std::vector<std::string> out = settings ? settings->story_clear : std::vector<std::string>{};
    if (std::find(out.begin(), out.end(), fid) == out.end()) out.push_back(fid);
    return out;
}

void Game::unlock_scrolls(const std::vector<std::string>& ids) {
    // Emptied before any test, so scrolls from an earlier call are never announced again. Ids that
    // are unknown or already open are skipped, and one save at the end covers all the additions.
    scroll_new.clear();
    if (!settings) return;
    bool added = false;
    for (const auto& id : ids) {
        if (!services.scrolls || !services.scrolls->has_scroll(id) || scroll_open_ok(id)) continue;
        settings->scrolls.push_back(id);
        scroll_new.push_back(id);
        added = true;
    }
    if (added) settings->save_cfg();
}

// ---------------------------------------------------------------- the scrolls browser

void Game::_scrolls_input(const MenuFlags& f) {
    const int64_t n = static_cast<int64_t>(SCROLL_ORDER.size());
    // An empty scroll_fid means the list is showing; otherwise that scroll is being read. Back
    // goes up one level at a time, and since reading leaves overlay_i alone, the list returns on
    // the same row.
    if (scroll_fid.empty()) {
        if (f.up || f.down) {
            overlay_i = ((overlay_i + (f.down ? 1 : -1)) % n + n) % n;
        } else if (f.ok) {
            const std::string fid(SCROLL_ORDER[static_cast<size_t>(std::clamp<int64_t>(overlay_i, 0, n - 1))]);
            // A locked scroll stays closed and only answers with a lower tick.
            if (scroll_open_ok(fid)) {
                scroll_fid = fid;
                scroll_page = 0;
                if (sfx) sfx->play("tick", 1.3);
            } else if (sfx) {
                sfx->play("tick", 0.6);
            }
        } else if (f.back) {
            overlay.clear();
        }
        return;
    }
    const int pages = services.scrolls ? services.scrolls->pages(scroll_fid) : 0;
    // A scroll with no pages gets 0 as its last page, so the first ok closes it. As in the how to
    // play pages, ok on the last page closes and right stays.
    const int64_t last = std::max(0, pages - 1);
    if (f.left) {
        scroll_page = std::max<int64_t>(0, scroll_page - 1);
    } else if (f.ok && scroll_page >= last) {
        scroll_fid.clear();
    } else if (f.right || f.ok) {
        scroll_page = std::min(last, scroll_page + 1);
    } else if (f.back) {
        scroll_fid.clear();
    }
}

}  // namespace velmora
