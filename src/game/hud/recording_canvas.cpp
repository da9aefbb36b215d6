// A canvas that keeps every drawing call for tests and benchmarks.
#include "game/hud/recording_canvas.h"

#include <algorithm>

#include "platform/ui/font.h"

namespace velmora {

namespace {
Rect2 intersect(Rect2 a, Rect2 b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Disjoint rectangles give zero width or height, never a negative one: x spans 0..10 and
    // 20..30 give x0 = 20, x1 = 10 and a width of 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
Rect2 bounds(const std::vector<Vec2>& pts) {
    if (pts.empty()) return {};
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// Each recorded call starts here. The reference points into calls_, so the caller must finish
// filling it before the next _add, which may move the vector's storage.
DrawCall& RecordingCanvas::_add(DrawCall::Kind k, Color c) {
    DrawCall& d = calls_.emplace_back();
    d.kind = k;
    d.c = c;
    d.clipped = !clips_.empty();
    // The top of the stack is already cut down by the clips around it, so this one rectangle
    // stands for the whole nesting.
    if (d.clipped) d.clip = clips_.back();
    return d;
}

void RecordingCanvas::rect(Rect2 r, Color c) { _add(DrawCall::Kind::rect, c).r = r; }

void RecordingCanvas::frame(Rect2 r, Color c, float width) {
    DrawCall& d = _add(DrawCall::Kind::frame, c);
    d.r = r;
    d.width = width;
}

void RecordingCanvas::line(Vec2 a, Vec2 b, Color c, float width) {
    DrawCall& d = _add(DrawCall::Kind::line, c);
    // Width and height keep their sign so the end point can be recovered: a line from x = 10 to x
    // = 4 has w = -6.
    d.r = {a.x, a.y, b.x - a.x, b.y - a.y};
    d.width = width;
    d.pts = {a, b};
}

void RecordingCanvas::circle(Vec2 centre, float radius, Color c) {
    DrawCall& d = _add(DrawCall::Kind::circle, c);
    d.centre = centre;
    d.radius = radius;
    d.r = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

void RecordingCanvas::ring(Vec2 centre, float inner, float outer, Color c) {
    DrawCall& d = _add(DrawCall::Kind::ring, c);
    d.centre = centre;
    d.radius = outer;
    d.inner = inner;
    d.r = {centre.x - outer, centre.y - outer, 2 * outer, 2 * outer};
}

void RecordingCanvas::polygon(const std::vector<Vec2>& pts, Color c) {
    DrawCall& d = _add(DrawCall::Kind::polygon, c);
    d.pts = pts;
    d.r = bounds(pts);
}

float RecordingCanvas::text(const std::shared_ptr<Font>& font, Vec2 pos, const std::string& s, float size, Color c,
                            float outline, Color outline_color, HAlign align, float width) {
    // Empty text leaves no entry, so a search for "" finds nothing.
    if (s.empty()) return 0.f;
    DrawCall& d = _add(DrawCall::Kind::text, c);
    d.text = s;
    d.font = font;
    d.size = size;
    d.pos = pos;
    d.align = align;
    d.width = width;
    d.outline = outline;
    d.outline_color = outline_color;
    const float w = text_width(font, s, size);
    float x = pos.x;
    // A negative width means no alignment box, and the text then starts at pos.x whatever the
    // alignment. With a box of 100 and text 40 wide, centring adds 30 and right alignment adds 60.
    if (width >= 0.f && align != HAlign::Left) x += align == HAlign::Center ? (width - w) * 0.5f : width - w;
    const float up = font ? font->ascent(size) : size;
    d.r = {x, pos.y - up, w, up};
    return w;
}

float RecordingCanvas::text_width(const std::shared_ptr<Font>& font, const std::string& s, float size) {
    return font ? font->string_width(s, size) : 0.f;
}

void RecordingCanvas::push_clip(Rect2 r) {
    // Recorded before the new clip is stacked, so the entry carries the clip outside it. pop_clip
    // also records first, so its entry carries the clip it ends.
    _add(DrawCall::Kind::push_clip, {}).r = r;
    clips_.push_back(clips_.empty() ? r : intersect(clips_.back(), r));
}

void RecordingCanvas::pop_clip() {
    _add(DrawCall::Kind::pop_clip, {});
    // A pop without a push is still recorded but leaves the empty stack alone.
    if (!clips_.empty()) clips_.pop_back();
}

void RecordingCanvas::clear() {
    calls_.clear();
    clips_.clear();
}

// The pointers lead into calls_ and hold only until the next drawing call or clear().
std::vector<const DrawCall*> RecordingCanvas::texts(std::string_view s) const {
    std::vector<const DrawCall*> out;
    for (const auto& d : calls_)
        if (d.kind == DrawCall::Kind::text && d.text == s) out.push_back(&d);
    return out;
}

const DrawCall* RecordingCanvas::find_text(std::string_view s, bool prefix) const {
    // With prefix set, rfind from position 0 can match only at the start of the text, so it works
    // as a begins-with test.
    for (const auto& d : calls_)
        if (d.kind == DrawCall::Kind::text && (prefix ? d.text.rfind(s, 0) == 0 : d.text == s)) return &d;
    return nullptr;
}

std::vector<const DrawCall*> RecordingCanvas::of(DrawCall::Kind k) const {
    std::vector<const DrawCall*> out;
    for (const auto& d : calls_)
        if (d.kind == k) out.push_back(&d);
    return out;
}

}  // namespace velmora
