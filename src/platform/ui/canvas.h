// Immediate 2D drawing over the 3D view, in a logical canvas size stretched (aspect kept) over the window.
// Shapes and text pass through the current transform (translate and scale, kept on a stack) and are
// cut to the current clip rectangle, so panels can scroll, zoom and hide what overflows them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"

namespace velmora {

class Texture;
class Font;

enum class HAlign { Left, Center, Right };

class Canvas {
public:
    Canvas();

    // The logical size that 2D coordinates refer to; settable at any time.
    void set_logical_size(Vec2 s) { logical_ = s; }
    Vec2 logical_size() const { return logical_; }
    void set_window_size(Vec2 s) { window_ = s; }
    Vec2 window_size() const { return window_; }
    // Logical-to-window mapping: window = logical * scale + offset.
    float scale() const;
    Vec2 offset() const;
    Vec2 to_window(Vec2 p) const { return p * scale() + offset(); }
    Vec2 to_logical(Vec2 w) const { return (w - offset()) / scale(); }

    // The transform from drawing coordinates to logical ones; the identity after clear().
    struct Transform2 {
        Vec2 scale{1, 1};
        Vec2 offset{0, 0};
        Vec2 apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
        bool operator==(const Transform2&) const = default;
    };
    // Saves the transform; pop_transform() brings it back (a pop without a push is ignored).
    void push_transform();
    void pop_transform();
    // Both act in the current drawing coordinates, as later drawing sees them.
    void translate(Vec2 d);
    void scale(Vec2 s);
    void scale(float s) { scale(Vec2{s, s}); }
    const Transform2& transform() const { return xf_; }
    Vec2 transform_point(Vec2 p) const { return xf_.apply(p); }
    size_t transform_depth() const { return xf_stack_.size(); }

    // Clipping: push_clip(r) limits drawing to r (in drawing coordinates) within the clip already in
    // force; pop_clip() restores the one before. Without a clip nothing is cut.
    void push_clip(Rect2 r);
    void pop_clip();
    bool clipping() const { return !clip_stack_.empty(); }
    // The clip in force, in logical coordinates (an empty rectangle cuts everything).
    Rect2 clip_rect() const { return clipping() ? clip_stack_.back() : Rect2{}; }

    void draw_rect(Rect2 r, Color c, bool filled = true, float width = 1.f);
    void draw_line(Vec2 a, Vec2 b, Color c, float width = 1.f);
    void draw_polyline(const std::vector<Vec2>& pts, Color c, float width = 1.f, bool closed = false);
    // Any simple polygon (concave too); one colour or one per point.
    void draw_polygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors);
    void draw_triangle(Vec2 a, Vec2 b, Vec2 c, Color col);
    void draw_circle(Vec2 centre, float radius, Color c, int segments = 40);
    // A ring between two radii, optionally only an arc from angle a0 to a1 (radians, 0 = +x, clockwise on screen).
    void draw_ring(Vec2 centre, float inner, float outer, Color c, float a0 = 0.f, float a1 = 2 * PI_F, int segments = 48);
    void draw_texture_rect(const std::shared_ptr<Texture>& t, Rect2 r, Color modulate = {1, 1, 1, 1}, Rect2 uv = {0, 0, 1, 1});

    // Text with its baseline at pos.y; `width` > 0 aligns within [pos.x, pos.x + width]. Returns the
    // text's width. Outlines reach at most Font::PADDING * size / Font::BASE_SIZE. Sizes, widths and
    // outlines are in drawing coordinates: a scaled transform scales the text with its outline.
    float draw_string(const std::shared_ptr<Font>& f, Vec2 pos, const std::string& text, float size, Color c,
                     float outline = 0.f, Color outline_color = {0, 0, 0, 1}, HAlign align = HAlign::Left, float width = -1.f);
    // Wrapped to `width` from the top-left corner `pos`; returns the height used.
    float draw_string_wrapped(const std::shared_ptr<Font>& f, Vec2 pos, float width, const std::string& text, float size,
                              Color c, float outline = 0.f, Color outline_color = {0, 0, 0, 1}, HAlign align = HAlign::Left,
                              float line_spacing = 0.f);

    // What the renderer draws, in logical coordinates.
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float or_, og, ob, oa;
        float mode, sdf, outline;  // 0 solid, 1 texture, 2 distance-field text
    };
    struct Batch {
        std::shared_ptr<Texture> texture;
        size_t first = 0, count = 0;
    };
    const std::vector<Vertex>& vertices() const { return verts_; }
    const std::vector<Batch>& batches() const { return batches_; }
    bool empty() const { return verts_.empty(); }
    // Drops what was drawn and resets the transform and the clip.
    void clear();

private:
    // Takes vertices already in logical coordinates; cuts the triangle to the clip.
    void _tri(const Vertex& a, const Vertex& b, const Vertex& c, const std::shared_ptr<Texture>& t);
    void _push(const Vertex& a, const Vertex& b, const Vertex& c, const std::shared_ptr<Texture>& t);
    // A vertex at a point in drawing coordinates.
    Vertex _v(Vec2 p, Color c, Vec2 uv = {}, float mode = 0) const;
    // How much the transform scales lengths (for line widths of text fields and outlines).
    float _length_scale() const;
    Transform2 xf_;
    std::vector<Transform2> xf_stack_;
    std::vector<Rect2> clip_stack_;
    Vec2 logical_{1280, 720};
    Vec2 window_{1280, 720};
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
};

}  // namespace velmora
