// Immediate 2D drawing over the 3D view, in a logical canvas size stretched (aspect kept) over the window.
// The transform is applied as vertices are made; clipping cuts the finished triangles on the CPU, so
// the renderer draws one batch per texture whatever the clips are.
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"
#include "platform/render/texture.h"

namespace velmora {

// Turns shapes, images and text into triangles in logical coordinates, held in one vertex list and
// a list of batches. Drawing calls build their corners with _v(), which applies the transform, and
// hand them to _tri(), which cuts them to the top of the clip stack and passes the rest to
// _push(). Transform and clip are state shared by later calls, so both must be set before the
// shapes they affect, and each push needs its pop. clear() empties all this but keeps the logical
// and window sizes.
Canvas::Canvas() = default;

// The smaller ratio wins, so the whole canvas fits and the other axis gets bars: 1280x720 in a
// 1920x1200 window gives min(1.5, 1.67) = 1.5. An empty logical size gives 1, which avoids a
// division by zero.
float Canvas::scale() const {
    if (logical_.x <= 0 || logical_.y <= 0) return 1.f;
    return std::min(window_.x / logical_.x, window_.y / logical_.y);
}

// Splits the unused window space evenly on both sides. In a 1920x1200 window at scale 1.5 the
// canvas is 1080 high, so y starts at 60.
Vec2 Canvas::offset() const {
    float s = scale();
    return {(window_.x - logical_.x * s) * 0.5f, (window_.y - logical_.y * s) * 0.5f};
}

void Canvas::clear() {
    verts_.clear();
    batches_.clear();
    xf_ = {};
    xf_stack_.clear();
    clip_stack_.clear();
}

void Canvas::push_transform() { xf_stack_.push_back(xf_); }

void Canvas::pop_transform() {
    if (xf_stack_.empty()) return;
    xf_ = xf_stack_.back();
    xf_stack_.pop_back();
}

// The step goes through the current scale as well as the offset: with scale 2 and offset 10, a
// move of 5 gives offset 20. A non-finite step is ignored, since it would spoil every later vertex
// until a pop or clear().
void Canvas::translate(Vec2 d) {
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    xf_.offset = xf_.apply(d);
}

// Only the scale changes, so drawing grows about the current origin, not about the canvas corner.
// Negative factors are accepted and mirror the drawing.
void Canvas::scale(Vec2 s) {
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
    xf_.scale = {xf_.scale.x * s.x, xf_.scale.y * s.y};
}

// The geometric mean of both axes, as a text field has one width for all directions: scales 4 and
// 1 give 2. The absolute value keeps mirrored drawing from taking the root of a negative number.
float Canvas::_length_scale() const { return std::sqrt(std::fabs(xf_.scale.x * xf_.scale.y)); }

// The rectangle is stored in logical coordinates, so later transform changes do not move a clip
// already pushed. Corners are sorted with min and max because a negative scale swaps them.
void Canvas::push_clip(Rect2 r) {
    Vec2 a = xf_.apply({r.x, r.y}), b = xf_.apply({r.x + r.w, r.y + r.h});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    // A negative or undefined size cuts everything.
    if (!(r.w >= 0 && r.h >= 0) || !std::isfinite(x0 + y0 + x1 + y1)) x0 = y0 = x1 = y1 = 0;
    // Intersecting with the clip below means a nested clip can only shrink the visible area, and
    // the top entry alone is enough for _tri().
    if (clipping()) {
        const Rect2& c = clip_stack_.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    // Clips that do not overlap get size 0 here. The entry is pushed even then, so that the
    // matching pop_clip() removes this one and not its parent.
    clip_stack_.push_back({x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)});
}

void Canvas::pop_clip() {
    if (!clip_stack_.empty()) clip_stack_.pop_back();
}

// The one place where the transform meets a vertex; applying it again later would move the shape
// twice. Outline colour, sdf and outline stay 0 here, and draw_string() fills them in for text.
Canvas::Vertex Canvas::_v(Vec2 p, Color c, Vec2 uv, float mode) const {
    p = xf_.apply(p);
    return {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a, 0, 0, 0, 0, mode, 0, 0};
}

// Starts a new batch only when the texture differs from the last one, so draw order is kept. The
// batch must be added before the vertices, because its first index is the list size at that
// moment; count is in vertices, three per triangle.
void Canvas::_push(const Vertex& a, const Vertex& b, const Vertex& c, const std::shared_ptr<Texture>& t) {
    if (batches_.empty() || batches_.back().texture != t) batches_.push_back({t, verts_.size(), 0});
    verts_.push_back(a);
    verts_.push_back(b);
    verts_.push_back(c);
    batches_.back().count += 3;
}

namespace {

// Every attribute that varies over a triangle, interpolated where an edge crosses the clip.
Canvas::Vertex lerp(const Canvas::Vertex& a, const Canvas::Vertex& b, float t) {
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    // Copying a carries over mode, sdf and outline, which are the same at all corners of a
    // triangle.
    Canvas::Vertex v = a;
    v.x = mix(a.x, b.x); v.y = mix(a.y, b.y); v.u = mix(a.u, b.u); v.v = mix(a.v, b.v);
    v.r = mix(a.r, b.r); v.g = mix(a.g, b.g); v.b = mix(a.b, b.b); v.a = mix(a.a, b.a);
    v.or_ = mix(a.or_, b.or_); v.og = mix(a.og, b.og); v.ob = mix(a.ob, b.ob); v.oa = mix(a.oa, b.oa);
    return v;
}

}  // namespace

void Canvas::_tri(const Vertex& a, const Vertex& b, const Vertex& c, const std::shared_ptr<Texture>& t) {
    if (!clipping()) {
        _push(a, b, c, t);
        return;
    }
    const Rect2& r = clip_stack_.back();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const float lo_x = std::min({a.x, b.x, c.x}), hi_x = std::max({a.x, b.x, c.x});
    const float lo_y = std::min({a.y, b.y, c.y}), hi_y = std::max({a.y, b.y, c.y});
    // Triangles wholly inside, edges included, skip the cutting and keep their three vertices.
    if (lo_x >= x0 && hi_x <= x1 && lo_y >= y0 && hi_y <= y1) {
        _push(a, b, c, t);
        return;
    }
    // An empty clip or a triangle fully outside adds nothing. The comparison is written negated so
    // that a NaN bound, for which it is false, is dropped too.
    if (r.w <= 0 || r.h <= 0 || !(hi_x > x0 && lo_x < x1 && hi_y > y0 && lo_y < y1)) return;
    // Sutherland-Hodgman against the four edges: at most 7 corners come out.
    Vertex buf[2][8];
    int n = 3, cur = 0;
    buf[0][0] = a;
    buf[0][1] = b;
    buf[0][2] = c;
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        // Signed distance to the current edge, zero or more on the visible side.
        auto inside = [&](const Vertex& v) {
            switch (edge) {
                case 0: return v.x - x0;
                case 1: return x1 - v.x;
                case 2: return v.y - y0;
                default: return y1 - v.y;
            }
        };
        // The two buffers swap roles after each edge, so the corners left by one edge are the
        // input of the next.
        const Vertex* in = buf[cur];
        Vertex* out = buf[cur ^ 1];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Vertex& p = in[i];
            const Vertex& q = in[(i + 1) % n];
            float dp = inside(p), dq = inside(q);
            if (dp >= 0) out[m++] = p;
            // An edge with ends on different sides adds the crossing point. Distances 3 and -1
            // give t = 3 / 4, three quarters of the way to q. The signs differ, so the divisor is
            // never zero.
            if ((dp >= 0) != (dq >= 0)) out[m++] = lerp(p, q, dp / (dp - dq));
        }
        n = m;
        cur ^= 1;
    }
    // A cut triangle stays convex, so a fan from corner 0 covers it: 7 corners make 5 triangles.
    // If nothing is left, the loop does not run.
    for (int i = 1; i + 1 < n; ++i) _push(buf[cur][0], buf[cur][i], buf[cur][i + 1], t);
}

void Canvas::draw_rect(Rect2 r, Color c, bool filled, float width) {
    if (!filled) {
        // The outline is centred on the edge. Horizontal bars reach h past the corners and
        // vertical ones stop h short, so they meet without overlapping and a translucent colour is
        // not blended twice. For a 10x10 box with width 2, the top runs from -1 to 11 and the
        // sides from 1 to 9.
        float h = width * 0.5f;
        draw_line({r.x - h, r.y}, {r.x + r.w + h, r.y}, c, width);
        draw_line({r.x - h, r.y + r.h}, {r.x + r.w + h, r.y + r.h}, c, width);
        draw_line({r.x, r.y + h}, {r.x, r.y + r.h - h}, c, width);
        draw_line({r.x + r.w, r.y + h}, {r.x + r.w, r.y + r.h - h}, c, width);
        return;
    }
    Vertex a = _v({r.x, r.y}, c), b = _v({r.x + r.w, r.y}, c), d = _v({r.x + r.w, r.y + r.h}, c), e = _v({r.x, r.y + r.h}, c);
    _tri(a, b, d, nullptr);
    _tri(a, d, e, nullptr);
}

void Canvas::draw_line(Vec2 a, Vec2 b, Color c, float width) {
    Vec2 d = b - a;
    float l = d.length();
    // A line of no length has no direction, and dividing by l would give NaN.
    if (l <= 0) return;
    // The normal, half a width long. It is added before _v(), so a scaled transform scales the
    // thickness too.
    Vec2 n{-d.y / l * width * 0.5f, d.x / l * width * 0.5f};
    Vertex p0 = _v(a + n, c), p1 = _v(b + n, c), p2 = _v(b - n, c), p3 = _v(a - n, c);
    _tri(p0, p1, p2, nullptr);
    _tri(p0, p2, p3, nullptr);
}

void Canvas::draw_polyline(const std::vector<Vec2>& pts, Color c, float width, bool closed) {
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping around.
    // Segments are separate quads with no joint between them.
    for (size_t i = 0; i + 1 < pts.size(); ++i) draw_line(pts[i], pts[i + 1], c, width);
    // Two points are not closed, as that would draw the same segment twice.
    if (closed && pts.size() > 2) draw_line(pts.back(), pts.front(), c, width);
}

void Canvas::draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color col) { _tri(_v(a, col), _v(b, col), _v(c, col), nullptr); }

static float area2(const std::vector<Vec2>& p) {
    float s = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) s += (p[j].x - p[i].x) * (p[j].y + p[i].y);
    return s;
}

void Canvas::draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors) {
    size_t n = pts.size();
    if (n < 3) return;
    // Without colours the default Color is used; a list of any other length than the points gives
    // its first colour to all.
    auto col = [&](size_t i) { return colors.empty() ? Color{} : colors.size() == n ? colors[i] : colors[0]; };
    // Ear clipping: concave outlines come from the HUD's shapes.
    std::vector<size_t> idx(n);
    // Holds positions in pts, so a point keeps its own colour while the outline shrinks.
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    bool ccw = area2(pts) > 0;
    auto cross2 = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (size_t k = 0; k < idx.size(); ++k) {
            size_t i0 = idx[(k + idx.size() - 1) % idx.size()], i1 = idx[k], i2 = idx[(k + 1) % idx.size()];
            float c = cross2(pts[i0], pts[i1], pts[i2]);
            if (ccw ? c >= 0 : c <= 0) continue;  // reflex corner
            bool inside = false;
            for (size_t m : idx) {
                if (m == i0 || m == i1 || m == i2) continue;
                float d0 = cross2(pts[i0], pts[i1], pts[m]), d1 = cross2(pts[i1], pts[i2], pts[m]), d2 = cross2(pts[i2], pts[i0], pts[m]);
                if (ccw ? (d0 < 0 && d1 < 0 && d2 < 0) : (d0 > 0 && d1 > 0 && d2 > 0)) { inside = true; break; }
            }
            if (inside) continue;
            _tri(_v(pts[i0], col(i0)), _v(pts[i1], col(i1)), _v(pts[i2], col(i2)), nullptr);
            idx.erase(idx.begin() + k);
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: fan the rest
    }
    for (size_t k = 1; k + 1 < idx.size(); ++k)
        _tri(_v(pts[idx[0]], col(idx[0])), _v(pts[idx[k]], col(idx[k])), _v(pts[idx[k + 1]], col(idx[k + 1])), nullptr);
}

void Canvas::draw_circle(Vec2 c, float r, Color col, int seg) {
    // Fewer than 6 segments are raised to 6, which also keeps the division below valid.
    seg = std::max(seg, 6);
    Vec2 prev{c.x + r, c.y};
    for (int i = 1; i <= seg; ++i) {
        float a = float(i) / seg * 2 * PI_F;
        Vec2 p{c.x + std::cos(a) * r, c.y + std::sin(a) * r};
        _tri(_v(c, col), _v(prev, col), _v(p, col), nullptr);
        prev = p;
    }
}

void Canvas::draw_ring(Vec2 c, float inner, float outer, Color col, float a0, float a1, int seg) {
    seg = std::max(seg, 3);
    for (int i = 0; i < seg; ++i) {
        // The end angle of one step is computed just like the start of the next, so neighbouring
        // quads share exact edges. An arc from 0 to 90 degrees in 3 segments steps by 30.
        float t0 = a0 + (a1 - a0) * i / seg, t1 = a0 + (a1 - a0) * (i + 1) / seg;
        Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
        Vertex p0 = _v(c + d0 * inner, col), p1 = _v(c + d0 * outer, col), p2 = _v(c + d1 * outer, col), p3 = _v(c + d1 * inner, col);
        _tri(p0, p1, p2, nullptr);
        _tri(p0, p2, p3, nullptr);
    }
}

void Canvas::draw_texture_rect(const std::shared_ptr<Texture>& t, Rect2 r, Color m, Rect2 uv) {
    if (!t) return;
    // Mode 1 marks a textured vertex, with m as its colour. The uv rectangle is in fractions of
    // the texture: {0.5, 0, 0.5, 1} shows the right half.
    Vertex a = _v({r.x, r.y}, m, {uv.x, uv.y}, 1), b = _v({r.x + r.w, r.y}, m, {uv.x + uv.w, uv.y}, 1);
    Vertex d = _v({r.x + r.w, r.y + r.h}, m, {uv.x + uv.w, uv.y + uv.h}, 1), e = _v({r.x, r.y + r.h}, m, {uv.x, uv.y + uv.h}, 1);
    _tri(a, b, d, t);
    _tri(a, d, e, t);
}

float Canvas::draw_string(const std::shared_ptr<Font>& f, Vec2 pos, const std::string& text, float size, Color c,
                          float outline, Color oc, HAlign align, float width) {
    if (!f || text.empty() || size <= 0) return 0.f;
    float k = size / Font::BASE_SIZE;
    float x = pos.x;
    if (width > 0 && align != HAlign::Left) {
        float w = f->string_width(text, size);
        // With width 100 and text 60 wide, centring shifts by 20 and right alignment by 40. Text
        // wider than the box gets a negative shift and spills out on the left.
        x += align == HAlign::Center ? (width - w) * 0.5f : width - w;
    }
    const float start_x = x;
    auto atlas = Font::atlas();
    // Field units to logical pixels at this size and transform; the shader scales to window pixels.
    const float len = _length_scale();
    // Converts a full alpha step (255 field units) to logical pixels. DIST_SCALE is about 21.3
    // units per pixel, so that is about 11.95 pixels at size 32 and half of it at size 16.
    float sdf = 255.f / Font::DIST_SCALE * k * len;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = utf8_next(text, i);
        const Font::Glyph& g = f->glyph(cp);
        // Glyphs without a picture, such as a space, draw no quad but still move the pen below.
        if (g.u1 > g.u0) {
            float x0 = x + g.x0 * k, y0 = pos.y + g.y0 * k, x1 = x + g.x1 * k, y1 = pos.y + g.y1 * k;
            auto mk = [&](float px, float py, float u, float v) {
                Vertex vv = _v({px, py}, c, {u, v}, 2);
                vv.or_ = oc.r; vv.og = oc.g; vv.ob = oc.b; vv.oa = outline > 0 ? oc.a : 0.f;
                // All four corners get the same sdf and outline, which lerp() relies on when a
                // glyph is cut.
                vv.sdf = sdf;
                vv.outline = outline * len;
                return vv;
            };
            Vertex a = mk(x0, y0, g.u0, g.v0), b = mk(x1, y0, g.u1, g.v0), d = mk(x1, y1, g.u1, g.v1), e = mk(x0, y1, g.u0, g.v1);
            _tri(a, b, d, atlas);
            _tri(a, d, e, atlas);
        }
        x += g.advance * k;
    }
    return x - start_x;
}

float Canvas::draw_string_wrapped(const std::shared_ptr<Font>& f, Vec2 pos, float width, const std::string& text, float size,
                                  Color c, float outline, Color oc, HAlign align, float line_spacing) {
    if (!f) return 0;
    auto lines = f->wrap(text, width, size);
    // pos is the top-left corner but draw_string() wants a baseline, so the first line starts one
    // ascent lower.
    float y = pos.y + f->ascent(size);
    for (auto& l : lines) {
        draw_string(f, {pos.x, y}, l, size, c, outline, oc, align, width);
        y += f->line_height(size) + line_spacing;
    }
    // The last line has no spacing after it: 3 lines of height 20 with spacing 4 give 3 * 24 - 4 =
    // 68. wrap() returns at least one line, so empty text still counts as one line high.
    return lines.size() * (f->line_height(size) + line_spacing) - line_spacing;
}

}  // namespace velmora
