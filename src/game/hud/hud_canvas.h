// What the HUD draws with: shapes and outlined text in canvas units. The window game draws through
// the platform canvas (DirectCanvas); tests record every call (RecordingCanvas) to check the layout.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"
#include "platform/ui/canvas.h"   // HAlign

namespace velmora {

class Font;
class Texture;

class HudCanvas {
public:
    virtual ~HudCanvas() = default;
    // The logical canvas size every painter lays out against.
    virtual Vec2 size() const = 0;
    virtual void rect(Rect2 r, Color c) = 0;
    // A rectangle's outline, `width` units wide, centred on its edges.
    virtual void frame(Rect2 r, Color c, float width) = 0;
    virtual void line(Vec2 a, Vec2 b, Color c, float width) = 0;
    virtual void circle(Vec2 centre, float radius, Color c) = 0;
    virtual void ring(Vec2 centre, float inner, float outer, Color c) = 0;
    virtual void polygon(const std::vector<Vec2>& pts, Color c) = 0;
    // One line of text with its baseline at pos.y; with width >= 0 aligned within [pos.x, pos.x + width].
    // The outline (0 for none) has a colour of its own. Returns the text's width.
    virtual float text(const std::shared_ptr<Font>& font, Vec2 pos, const std::string& s, float size, Color c,
                       float outline, Color outline_color, HAlign align, float width) = 0;
    virtual float text_width(const std::shared_ptr<Font>& font, const std::string& s, float size) = 0;
    // Drawing is cut to r (within any clip already in force) until the matching pop.
    virtual void push_clip(Rect2 r) = 0;
    virtual void pop_clip() = 0;
    // A picture stretched into r; canvases that cannot show pictures skip it.
    virtual void picture(const std::shared_ptr<Texture>& tex, Rect2 r) {}
};

}  // namespace velmora
