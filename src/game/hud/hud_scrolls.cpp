// The MARTIAL ARTS SCROLLS overlay: the list of the thirteen scrolls and the parchment reader.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/director/game.h"
#include "game/director/settings.h"
#include "game/hud/hud.h"
#include "game/hud/scrolls.h"
#include "platform/io/files.h"
#include "platform/render/texture.h"
#include "platform/ui/font.h"
#include "sim/gauntlet.h"

namespace velmora {

namespace {
// Paints one of two screens, picked by game->scroll_fid: while it is empty, a list of the scrolls
// in SCROLL_ORDER, otherwise a parchment sheet with one page of that fighter's scroll. The
// selection, the page number and the unlocks are only read from the game. What a tap can do is
// recorded through zone() during painting. Two maps keyed by asset path, _scroll_cache and
// scroll_tex, outlive the frame, so the file check and the picture load are not repeated on the
// next repaint.
constexpr Color PARCHMENT{0.93f, 0.87f, 0.74f, 1.f};
constexpr Color SCROLL_INK{0.32f, 0.16f, 0.08f, 1.f};
constexpr Color BROWN{0.45f, 0.28f, 0.14f, 1.f};
constexpr Color BAND{0.30f, 0.17f, 0.08f, 1.f};
}  // namespace

void Hud::_scrolls() {
    HudCanvas* cv = canvas();
    if (!cv || !game) return;
    const Vec2 vs = cv->size();
    const auto& order = Scrolls::SCROLL_ORDER;

    if (game->scroll_fid.empty()) {
        const Rect2 p = _panel(vs, "MARTIAL ARTS SCROLLS", 0.8f, 0.82f);
        const int unlocked = game->settings ? static_cast<int>(game->settings->scrolls.size()) : 0;
        char head[256];
        std::snprintf(head, sizeof head,
                      "%d / %d unlocked  \u00B7  clear the GAUNTLET (%d+ wins) to unlock the scroll of every fighter "
                      "on your winning teams",
                      unlocked, static_cast<int>(order.size()), static_cast<int>(Gauntlet::CLEAR_WINS));
        _txt({p.x, p.y + 92.f}, head, 17.f, WHITE, HAlign::Center, p.w);
        const int n = static_cast<int>(order.size());
        // The 190 units are the 130 above the first row and 60 left below for the footer. Thirteen
        // rows in a panel 590 high give 400 / 13 - 8, about 22.8, which also selects the 17-unit
        // text. Rows reach the full 64 only from a panel height of 1126.
        const float rh = std::min(64.f, (p.h - 190.f) / n - 8.f);
        const float fs = rh >= 44.f ? 24.f : 17.f;
        for (int i = 0; i < n; ++i) {
            const ScrollRecord* s = Scrolls::record(order[i]);
            // A fighter without a record leaves a gap, because the position below comes from i and
            // not from a count of painted rows.
            if (!s) continue;
            const Rect2 r{p.x + 40.f, p.y + 130.f + i * (rh + 8.f), p.w - 80.f, rh};
            // Decides only the look and the wording of the row. A locked row still gets its zone,
            // so whoever handles the tap has to check the lock again.
            const bool open = game->scroll_open_ok(std::string(order[i]));
            cv->rect(r, open ? PARCHMENT : Color{0.2f, 0.2f, 0.2f, 0.95f});
            if (game->overlay_i == i) cv->frame(r, GOLD, 4.f);
            const Color ink = open ? SCROLL_INK : Color{0.72f, 0.72f, 0.72f, 1.f};
            // Text is placed by its baseline, so the row's middle is lowered by about a third of
            // the letter size: a 64-unit row with size 24 puts it 40.6 below the top.
            const float base = r.y + r.h * 0.5f + fs * 0.36f;
            const std::string name = std::string(s->art) + "  -  " + std::string(s->native);
            const std::string who = open ? std::string(s->fighter) + "'s art"
                                         : "LOCKED - clear the Gauntlet with " + std::string(s->fighter);
            cv->text(font, {r.x + 20.f, base}, name, fs, ink, 0.f, {}, HAlign::Left, -1.f);
            cv->text(font, {r.x, base}, who, std::min(fs, 17.f), ink, 0.f, {}, HAlign::Right, r.w - 20.f);
            // The index is the place in SCROLL_ORDER, the same numbering overlay_i uses for the
            // gold frame.
            zone(r, "scroll", i);
        }
        _txt({p.x, p.y + p.h - 18.f}, "up/down choose  \u00B7  Enter open  \u00B7  Esc back", 16.f,
             Color{0.8f, 0.8f, 0.8f, 1.f}, HAlign::Center, p.w);
        _back_button();
        return;
    }

    const std::vector<ScrollPage> pages = Scrolls::pages(game->scroll_fid);
    const ScrollRecord* rec = Scrolls::record(game->scroll_fid);
    // Must come before the clamp below: with no pages its upper bound would be -1, under the lower
    // bound, which std::clamp does not allow.
    if (pages.empty() || !rec) return;
    const int n = static_cast<int>(pages.size());
    // Limits the drawn page only; game->scroll_page keeps its value. With 5 pages and scroll_page
    // at 7, index 4 is drawn and labelled page 5 / 5.
    const int pi = static_cast<int>(std::clamp<int64_t>(game->scroll_page, 0, n - 1));
    const ScrollPage& page = pages[pi];

    const Rect2 sheet{0.05f * vs.x, 0.06f * vs.y, 0.9f * vs.x, 0.88f * vs.y};
    cv->rect(sheet, PARCHMENT);
    cv->rect({sheet.x, sheet.y, sheet.w, 14.f}, BAND);
    cv->rect({sheet.x, sheet.y + sheet.h - 14.f, sheet.w, 14.f}, BAND);
    // Long introduction titles shrink to the sheet on narrow canvases.
    float ts = 30.f;
    while (ts > 16.f && cv->text_width(font, page.title, ts) > sheet.w - 40.f) ts -= 1.f;
    cv->text(font, {sheet.x, sheet.y + 50.f}, page.title, ts, SCROLL_INK, 0.f, {}, HAlign::Center, sheet.w);
    char sub[256];
    std::snprintf(sub, sizeof sub, "%s  \u00B7  %s  \u00B7  page %d / %d", std::string(rec->art).c_str(),
                  std::string(rec->fighter).c_str(), pi + 1, n);
    cv->text(font, {sheet.x, sheet.y + 76.f}, sub, 16.f, BROWN, 0.f, {}, HAlign::Center, sheet.w);

    // The text area starts 100 units down, under the title and subtitle, and ends 50 above the
    // sheet's bottom edge, clear of the footer and the band.
    const Rect2 body{sheet.x + 30.f, sheet.y + 100.f, sheet.w - 60.f, sheet.h - 150.f};
    float col_x = body.x;
    if (!page.image.empty()) {
        const std::string path = Scrolls::image_path(game->scroll_fid, page.image);
        auto it = _scroll_cache.find(path);
        // Remembers a missing file as false too, so the asset lookup runs once per path and not on
        // each repaint.
        if (it == _scroll_cache.end()) it = _scroll_cache.emplace(path, Files::asset_exists(path)).first;
        if (it->second) {
            // The square is limited by height or by width, whichever is tighter. On a 1280 by 720
            // canvas the body is 483.6 high and 0.4 of the sheet is 460.8, so the side is 460.8.
            const float side = std::min(body.h, 0.4f * sheet.w);
            const Rect2 sq{body.x, body.y + (body.h - side) * 0.5f, side, side};
            cv->rect(sq, Color{0.85f, 0.78f, 0.64f, 1.f});
            // Loaded once per run; a file that is no picture leaves the square plain.
            auto tex = scroll_tex.find(path);
            if (tex == scroll_tex.end()) tex = scroll_tex.emplace(path, Texture::load(Files::asset_path(path))).first;
            if (tex->second && tex->second->width() > 0) cv->picture(tex->second, sq);
            cv->frame(sq, BROWN, 3.f);
            // Moves the text column even when the texture failed to load, since the plain square
            // still takes up the space. When the asset does not exist, the column keeps the full
            // body width.
            col_x = sq.x + side + 30.f;
        }
    }
    const float col_w = body.x + body.w - col_x;
    // Five percent of the body height in whole units: it stays at 15 below a height of 320 and
    // stops growing at 420.
    const float hf = std::clamp(std::floor(body.h * 0.05f), 15.f, 21.f);
    float y = body.y;
    // Rows are cut at the edge of the sheet, not of the body. The matching pop_clip has to run
    // before the footer so that later painting is not clipped.
    cv->push_clip(sheet);
    for (const std::string& para : page.lines) {
        // Without a font the paragraph stays one unwrapped row, and the line height falls back to
        // 1.2 times the letter size.
        const std::vector<std::string> rows =
            font ? font->wrap(para, col_w, hf) : std::vector<std::string>{para};
        const float lh = font ? font->line_height(hf) : hf * 1.2f;
        for (size_t k = 0; k < rows.size(); ++k)
            cv->text(font, {col_x, y + hf + k * lh}, rows[k], hf, SCROLL_INK, 0.f, {}, HAlign::Left, -1.f);
        y += rows.size() * lh + 0.6f * hf;
    }
    cv->pop_clip();
    const char* foot = game->touch_on ? "tap left / right side to turn the page"
                                      : "left/right page  \u00B7  Esc back to the scrolls";
    cv->text(font, {sheet.x, sheet.y + sheet.h - 26.f}, foot, 16.f, BROWN, 0.f, {}, HAlign::Center, sheet.w);
    // The two halves cover the whole sheet, so the back button is registered after them: zone_at
    // answers with the newest zone that holds the point.
    zone({sheet.x, sheet.y, sheet.w * 0.5f, sheet.h}, "page_prev");
    zone({sheet.x + sheet.w * 0.5f, sheet.y, sheet.w * 0.5f, sheet.h}, "page_next");
    _back_button();
}

}  // namespace velmora
