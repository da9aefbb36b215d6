// Fonts drawn from signed distance fields (stb_truetype), so any size and outline comes from one atlas.
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/render/texture.h"

#ifndef VELMORA_ASSET_DIR
// Loads fonts, turns characters into distance-field pictures on first use, and measures and wraps
// UTF-8 text. Text is decoded by utf8_next(), and each code point goes to glyph(), which caches
// its metrics per font and packs its picture into one atlas shared by all fonts. Measuring and
// wrapping use the same glyph advances as drawing, so they also fill the cache. A font must pass
// _init() before it has glyphs of its own.
#define VELMORA_ASSET_DIR "assets"
#endif

namespace velmora {

namespace {
constexpr int ATLAS = 2048;
// Glyphs are packed in rows: x and y are the next free corner, and row_h is the tallest glyph in
// the current row. Starting at 1 leaves an empty border.
struct Atlas {
    std::shared_ptr<Texture> tex;
    int x = 1, y = 1, row_h = 0;
};
// The texture is made on the first call, not at program start. Alpha 0 means far outside a glyph,
// so unused space draws as nothing.
Atlas& atlas_state() {
    static Atlas a;
    if (!a.tex) {
        a.tex = std::make_shared<Texture>(Image(ATLAS, ATLAS, Color{1, 1, 1, 0}));
        a.tex->repeat = false;
        a.tex->mipmaps = false;  // distance fields are sampled at one level
    }
    return a;
}
// A static inside a function is built on first use, so it is ready even if called during static
// initialisation.
std::string& font_dir() {
    static std::string d;
    return d;
}
}  // namespace

// Needs i < s.size(). The bytes E2 82 AC give length 3 and start bits 2, then 130, then 8364,
// which is U+20AC.
uint32_t utf8_next(const std::string& s, size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray or cut-off lead byte skips just one byte, so callers' loops always advance and
    // decoding can resume at the next byte.
    if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += len;
    return cp;
}

// The pointer is stored as void, so it needs its real type back before delete.
Font::~Font() { delete static_cast<stbtt_fontinfo*>(info_); }

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(f), {});
    if (!font->_init()) return nullptr;
    return font;
}

bool Font::_init() {
    auto* info = new stbtt_fontinfo();
    info_ = info;
    // stb_truetype keeps pointers into data_, so the bytes must stay unchanged while the font is
    // in use. On failure they are cleared, which makes valid() false.
    if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        data_.clear();
        return false;
    }
    scale_ = stbtt_ScaleForPixelHeight(info, BASE_SIZE);
    int a, d, g;
    stbtt_GetFontVMetrics(info, &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = d * scale_;
    gap_ = g * scale_;
    return true;
}

// Works only for a weight that default_font() has not yet been asked for, since its result is
// cached.
void Font::set_font_dir(const std::string& dir) { font_dir() = dir; }

// Looks in the set folder first, then in two standard ones. The slot is filled even when files are
// missing, so the search and the warning happen once per weight.
std::shared_ptr<Font> Font::default_font(bool bold) {
    static std::map<bool, std::shared_ptr<Font>> cache;
    auto& slot = cache[bold];
    if (slot) return slot;
    std::vector<std::string> dirs;
    if (!font_dir().empty()) dirs.push_back(font_dir());
    dirs.push_back("assets/fonts");
    dirs.push_back(std::string(VELMORA_ASSET_DIR) + "/fonts");
    auto find = [&](const char* file) -> std::shared_ptr<Font> {
        for (auto& d : dirs)
            if (auto f = load(d + "/" + file)) return f;
        return nullptr;
    };
    auto main = find(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    auto cjk = find("cjk_subset.ttf");
    if (!main) {
        std::fprintf(stderr, "font: missing font file %s\n", bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        // Without the main file the CJK font takes its place; without both, an empty font returns
        // glyphs of zero width.
        main = cjk ? cjk : std::shared_ptr<Font>(new Font());
        if (!main->info_) main->info_ = new stbtt_fontinfo();
    } else if (cjk) {
        main->add_fallback(cjk);
    }
    slot = main;
    return slot;
}

bool Font::has_glyph(uint32_t cp) const {
    if (!valid()) return false;
    // Index 0 is the font's missing-glyph entry. Fallback fonts are not asked here.
    return stbtt_FindGlyphIndex(static_cast<stbtt_fontinfo*>(info_), int(cp)) != 0;
}

std::shared_ptr<Texture> Font::atlas() { return atlas_state().tex; }

// Tries the cache, this font, the fallbacks in order, then '?'. Whatever comes out is stored under
// cp, so a missing character is searched for only once.
const Font::Glyph& Font::glyph(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (!has_glyph(cp)) {
        for (auto& fb : fallbacks_) {
            if (fb->has_glyph(cp)) {
                g = fb->glyph(cp);
                // Fallback metrics are in the fallback's own base size: identical by construction.
                return glyphs_[cp] = g;
            }
        }
        // Excluding '?' itself stops endless recursion when the font lacks that too.
        if (cp != 0xFFFD && cp != '?' && valid()) {
            g = glyph('?');
            return glyphs_[cp] = g;
        }
        return glyphs_[cp] = g;
    }
    auto* info = static_cast<stbtt_fontinfo*>(info_);
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, int(cp), &adv, &lsb);
    // Set before the picture is made, so a space, or a glyph that finds no room, still takes up
    // its width.
    g.advance = adv * scale_;
    g.ok = true;
    int w = 0, h = 0, xo = 0, yo = 0;
    // The outline has the value 128, falling by DIST_SCALE per pixel outwards: 64 is 3 pixels out,
    // and 0 is reached at 6, the padding.
    unsigned char* sdf = stbtt_GetCodepointSDF(info, scale_, int(cp), PADDING, 128, DIST_SCALE, &w, &h, &xo, &yo);
    if (sdf && w > 0 && h > 0) {
        Atlas& a = atlas_state();
        // Starts a new row when the glyph would pass the right edge. The free texel between
        // neighbours keeps smooth sampling from picking up the next glyph.
        if (a.x + w + 1 > ATLAS) { a.x = 1; a.y += a.row_h + 1; a.row_h = 0; }
        if (a.y + h + 1 <= ATLAS) {
            Image& img = a.tex->image;
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    uint8_t* p = img.data() + (size_t(a.y + yy) * ATLAS + a.x + xx) * 4;
                    p[0] = p[1] = p[2] = 255;
                    p[3] = sdf[yy * w + xx];
                }
            img.touch();
            a.tex->mark_rows(a.y, a.y + h);
            // Offsets run from the pen to the picture, y down, so parts above the baseline are
            // negative. Texture coordinates are texels divided by the atlas side.
            g.x0 = float(xo); g.y0 = float(yo); g.x1 = float(xo + w); g.y1 = float(yo + h);
            g.u0 = float(a.x) / ATLAS; g.v0 = float(a.y) / ATLAS;
            g.u1 = float(a.x + w) / ATLAS; g.v1 = float(a.y + h) / ATLAS;
            a.x += w + 1;
            a.row_h = std::max(a.row_h, h);
        } else {
            // The glyph is cached with an empty quad, which draw_string() skips.
            static bool warned = false;
            if (!warned) std::fprintf(stderr, "font: glyph atlas full, further glyphs are not drawn\n");
            warned = true;
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return glyphs_[cp] = g;
}

float Font::string_width(const std::string& s, float size) {
    float w = 0;
    for (size_t i = 0; i < s.size();) w += glyph(utf8_next(s, i)).advance;
    return w * size / BASE_SIZE;
}

static bool breaks_anywhere(uint32_t cp) { return cp >= 0x2E80; }

// Fills lines greedily: characters gather in word, and a finished word moves to line or starts a
// new one.
std::vector<std::string> Font::wrap(const std::string& s, float width, float size) {
    std::vector<std::string> lines;
    std::string line, word;
    float line_w = 0, word_w = 0, space_w = glyph(' ').advance * size / BASE_SIZE;
    auto flush_word = [&]() {
        if (word.empty()) return;
        if (!line.empty() && line_w + space_w + word_w > width) {
            lines.push_back(line);
            line.clear();
            line_w = 0;
        }
        // The space is added only between two words, so a space at a break is dropped.
        if (!line.empty()) { line += ' '; line_w += space_w; }
        line += word;
        line_w += word_w;
        word.clear();
        word_w = 0;
    };
    for (size_t i = 0; i < s.size();) {
        size_t start = i;
        uint32_t cp = utf8_next(s, i);
        // The line is pushed even when empty, which keeps blank lines.
        if (cp == '\n') { flush_word(); lines.push_back(line); line.clear(); line_w = 0; continue; }
        if (cp == ' ') { flush_word(); continue; }
        float cw = glyph(cp).advance * size / BASE_SIZE;
        if (breaks_anywhere(cp) || (word_w + cw > width && !word.empty())) {
            // Characters that need no spaces (and words longer than a line) break between characters.
            if (!word.empty() && word_w + cw > width) flush_word();
            if (breaks_anywhere(cp)) {
                if (!word.empty()) {
                    // Join the pending word without a space.
                    if (!line.empty() && line_w + word_w > width) { lines.push_back(line); line.clear(); line_w = 0; }
                    line += word; line_w += word_w; word.clear(); word_w = 0;
                }
                // An empty line takes the character even if it is wider than the limit, so each
                // step makes progress.
                if (!line.empty() && line_w + cw > width) { lines.push_back(line); line.clear(); line_w = 0; }
                line += s.substr(start, i - start);
                line_w += cw;
                continue;
            }
        }
        word += s.substr(start, i - start);
        word_w += cw;
    }
    flush_word();
    // Empty text gives one empty line, but a final '\n' adds no extra one.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

float Font::wrapped_height(const std::string& s, float width, float size, float line_spacing) {
    auto lines = wrap(s, width, size);
    // The same sum as draw_string_wrapped() returns, so a layout can be measured before drawing.
    return lines.size() * (line_height(size) + line_spacing) - line_spacing;
}

}  // namespace velmora
