// A canvas that keeps every drawing call (shape or text, with its rectangle, colour, font and size) in
// order, so tests can check a painter's layout exactly and benchmarks can count what a frame asks for.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/hud/hud_canvas.h"

namespace velmora {

struct DrawCall {
    enum class Kind { rect, frame, line, circle, ring, polygon, text, push_clip, pop_clip };
    Kind kind = Kind::rect;
    // rect, frame and push_clip: the rectangle. circle and ring: the circle's bounding square.
    // line: from (x, y) to (x + w, y + h). polygon: the points' bounding box. text: the text's
    // own extent as drawn (left end of the baseline, measured width, ascent above the baseline).
    Rect2 r;
    Color c;
    float width = 0.f;     // frame and line: the line width; text: the alignment box (-1 for none)
    // Text only.
    std::string text;
    std::shared_ptr<Font> font;
    float size = 0.f;
    Vec2 pos;              // the position given (left end of the alignment box's baseline)
    HAlign align = HAlign::Left;
    float outline = 0.f;
    Color outline_color{0, 0, 0, 0};
    // circle and ring.
    Vec2 centre;
    float radius = 0.f, inner = 0.f;
    std::vector<Vec2> pts;
    // The clip in force when the call was made (clipped false: none).
    bool clipped = false;
    Rect2 clip;
};

class RecordingCanvas final : public HudCanvas {
public:
    explicit RecordingCanvas(Vec2 size = {1280, 720}) : size_(size) {}
    void set_size(Vec2 s) { size_ = s; }
    Vec2 size() const override { return size_; }
    void rect(Rect2 r, Color c) override;
    void frame(Rect2 r, Color c, float width) override;
    void line(Vec2 a, Vec2 b, Color c, float width) override;
    void circle(Vec2 centre, float radius, Color c) override;
    void ring(Vec2 centre, float inner, float outer, Color c) override;
    void polygon(const std::vector<Vec2>& pts, Color c) override;
    float text(const std::shared_ptr<Font>& font, Vec2 pos, const std::string& s, float size, Color c, float outline,
               Color outline_color, HAlign align, float width) override;
    float text_width(const std::shared_ptr<Font>& font, const std::string& s, float size) override;
    void push_clip(Rect2 r) override;
    void pop_clip() override;

    const std::vector<DrawCall>& calls() const { return calls_; }
    void clear();
    // Text calls whose text equals s, in drawing order.
    std::vector<const DrawCall*> texts(std::string_view s) const;
    // The first text call whose text equals s (or begins with it when prefix is set); null when none.
    const DrawCall* find_text(std::string_view s, bool prefix = false) const;
    std::vector<const DrawCall*> of(DrawCall::Kind k) const;

private:
    DrawCall& _add(DrawCall::Kind k, Color c);
    Vec2 size_;
    std::vector<DrawCall> calls_;
    std::vector<Rect2> clips_;
};

}  // namespace velmora
