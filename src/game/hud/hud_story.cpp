// The story page screen and the HUD's word wrap.
#include <algorithm>
#include <cmath>

#include "game/director/game.h"
#include "game/hud/hud.h"
#include "game/hud/hud_format.h"
#include "platform/io/files.h"
#include "platform/render/texture.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Draws one full-screen story page: the art or a plain panel behind, then the speaker, the wrapped
// text and a page counter. The page index from the game picks both the text and the art key, and
// the art comes through a texture map held on the Hud, so a key already looked up is not loaded
// again. Text is wrapped by a count of bytes and not by measured width, so the page first turns
// its box width into such a count.
constexpr Color NEAR_BLACK{0.03f, 0.025f, 0.02f, 1.f};

const std::map<std::string, std::string>& story_names() {
    static const std::map<std::string, std::string> n = {
        {"heng", "MASTER HENG"}, {"zhan", "ZHAN"},     {"su", "SU"},         {"nak", "NAK"},
        {"kwame", "KWAME"},      {"hayato", "HAYATO"}, {"burged", "BURGED"}, {"nila", "NILA"}};
    return n;
}

// Moves each channel the fraction k of the way to white: 0.2 with k 0.35 gives 0.2 + 0.8 * 0.35 =
// 0.48.
Color lightened(Rgb c, float k) {
    return {float(c.r + (1 - c.r) * k), float(c.g + (1 - c.g) * k), float(c.b + (1 - c.b) * k), 1.f};
}

}  // namespace

// Greedy wrap at blanks, where n counts bytes, so an accented UTF-8 letter costs more than one.
// With n 5, "ab cd ef" gives "ab cd" and "ef". A word longer than n is not split and takes a line
// of its own.
std::vector<std::string> Hud::_wrap(const std::string& s, int n) {
    std::vector<std::string> out;
    if (s.empty()) return out;
    std::vector<std::string> words;
    size_t a = 0;
    while (true) {
        const size_t b = s.find(' ', a);
        // Two blanks in a row give an empty word here, which keeps the double gap inside a line;
        // leading blanks vanish because the line is still empty.
        words.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty() && int(line.size() + w.size() + 1) > n) {
            out.push_back(line);
            line = w;
        } else {
            if (!line.empty()) line += ' ';
            line += w;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

std::shared_ptr<Texture> Hud::story_art_tex(const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = story_tex.find(key);
    if (it != story_tex.end()) return it->second;
    const std::string rel = "story/" + key + ".jpg";
    std::shared_ptr<Texture> tex = Files::asset_exists(rel) ? Texture::load(Files::asset_path(rel)) : nullptr;
    // A null result is stored too, so a missing picture costs one file check and not one per draw.
    story_tex[key] = tex;
    return tex;
}

void Hud::_story() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    cv->rect({0, 0, vs.x, vs.y}, NEAR_BLACK);
    const auto& pages = game->story_pages;
    const int n = int(pages.size());
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    const int idx = n ? int(std::clamp<int64_t>(game->story_page, 0, n - 1)) : 0;
    const std::string key = idx < int(game->story_art.size()) ? game->story_art[size_t(idx)] : std::string();
    const std::shared_ptr<Texture> tex = story_art_tex(key);
    Rect2 box;
    if (tex && tex->width() > 0 && tex->height() > 0) {
        // The larger ratio makes the art cover the screen: a 1000 x 1000 picture on 1920 x 1080 is
        // scaled by 1.92 and hangs over by 420 above and below.
        const float k = std::max(vs.x / float(tex->width()), vs.y / float(tex->height()));
        const float w = float(tex->width()) * k, h = float(tex->height()) * k;
        cv->picture(tex, {(vs.x - w) * 0.5f, (vs.y - h) * 0.5f, w, h});
        box = {0.08f * vs.x, 0.62f * vs.y, 0.84f * vs.x, 0.35f * vs.y};
        cv->rect(box, {NEAR_BLACK.r, NEAR_BLACK.g, NEAR_BLACK.b, 0.82f});
        cv->frame(box, GOLD, 2.f);
        _txt({box.x, box.y - 12.f}, game->story_title, 30.f, GOLD, HAlign::Center, box.w);
        // The frame is already drawn. Raising the top by 80 only shifts the offsets below, which
        // are shared with the panel that holds its title inside, so the speaker at +110 lands 30
        // under the visible edge.
        box.y -= 80.f;
        box.h += 80.f;
    } else {
        box = _panel(vs, game->story_title, 0.8f, 0.62f);
    }
    if (!n) return;
    const auto& [speaker, text] = pages[size_t(idx)];
    bool named = false;
    if (!speaker.empty()) {
        std::string name;
        const RosterEntry* e = Moves::fighter(speaker);
        if (auto it = story_names().find(speaker); it != story_names().end()) name = it->second;
        else if (e) name = e->name;
        else name = upper(speaker);
        const Color col = e ? lightened(e->color, 0.35f) : GOLD;
        _txt({box.x + 40.f, box.y + 110.f}, name, 30.f, col);
        named = true;
    }
    // Allows 15 pixels a character after a margin of 40 on both sides: a box 1075 wide gives 66.
    const int wrap_n = std::max(24, int((box.w - 80.f) / 15.f));
    float y = box.y + (named ? 160.f : 130.f);
    for (const std::string& line : _wrap(text, wrap_n)) {
        if (named) _txt({box.x + 40.f, y}, line, 26.f, WHITE);
        else _txt({box.x + 40.f, y}, line, 28.f, {0.95f, 0.9f, 0.8f, 1.f});
        y += 38.f;
    }
    _txt({box.x, box.y + box.h - 24.f},
         strf("%d / %d   \u00B7   light (J / Enter): next   \u00B7   medium (K / Esc): skip", idx + 1, n), 16.f, WHITE,
         HAlign::Center, box.w);
    zone(box, "story", 0);
}

}  // namespace velmora
