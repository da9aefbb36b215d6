// Fonts drawn from signed distance fields (stb_truetype), so any size and outline comes from one atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Texture;

class Font {
public:
    // Distance fields are made at this pixel size with this much padding.
    static constexpr float BASE_SIZE = 32.f;
    static constexpr int PADDING = 6;
    static constexpr float DIST_SCALE = 128.f / PADDING;  // field units per pixel at the base size

    ~Font();
    // Null when the file is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path);
    // DejaVu Sans (or Bold) with the CJK subset as fallback; a font with no glyphs when the files are missing.
    static std::shared_ptr<Font> default_font(bool bold = false);
    // Folder holding the shipped fonts (assets/fonts by default).
    static void set_font_dir(const std::string& dir);

    void add_fallback(std::shared_ptr<Font> f) { fallbacks_.push_back(std::move(f)); }

    struct Glyph {
        bool ok = false;
        float advance = 0;           // at the base size
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, base size, y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    // The glyph (from this font or a fallback), rasterised into the shared atlas on first use.
    const Glyph& glyph(uint32_t codepoint);
    bool has_glyph(uint32_t codepoint) const;

    float ascent(float size) const { return ascent_ * size / BASE_SIZE; }
    float descent(float size) const { return descent_ * size / BASE_SIZE; }
    float line_height(float size) const { return (ascent_ - descent_ + gap_) * size / BASE_SIZE; }
    float string_width(const std::string& utf8, float size);
    // Lines of at most `width` pixels, broken at spaces (or anywhere for CJK and over-long words); '\n' breaks too.
    std::vector<std::string> wrap(const std::string& utf8, float width, float size);
    float wrapped_height(const std::string& utf8, float width, float size, float line_spacing = 0.f);
    bool valid() const { return !data_.empty(); }

    // The atlas shared by every font (the distance in alpha).
    static std::shared_ptr<Texture> atlas();

private:
    Font() = default;
    bool _init();
    std::vector<uint8_t> data_;
    void* info_ = nullptr;  // stbtt_fontinfo
    float scale_ = 1;
    float ascent_ = 0, descent_ = 0, gap_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<std::shared_ptr<Font>> fallbacks_;
};

// Decodes one UTF-8 code point at s[i], advancing i; malformed bytes give U+FFFD.
uint32_t utf8_next(const std::string& s, size_t& i);

}  // namespace velmora
