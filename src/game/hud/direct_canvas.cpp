// The HUD's drawing calls made on the platform's 2D canvas.
#include "game/hud/direct_canvas.h"

#include "platform/app/app.h"
#include "platform/ui/font.h"

namespace velmora {

HudCanvas* DirectCanvas::current(HudCanvas* set, std::unique_ptr<DirectCanvas>& kept, App* app) {
    if (set) return set;
    if (!app) return nullptr;
    if (!kept || &kept->canvas() != &app->canvas()) kept = std::make_unique<DirectCanvas>(app->canvas());
    return kept.get();
}

void DirectCanvas::ring(Vec2 centre, float inner, float outer, Color c) {
    c_->draw_ring(centre, inner, outer, c, 0.f, 2 * PI_F, 40);
}

float DirectCanvas::text(const std::shared_ptr<Font>& font, Vec2 pos, const std::string& s, float size, Color c,
                         float outline, Color outline_color, HAlign align, float width) {
    if (!font || s.empty()) return 0.f;
    // Aligned here rather than by the canvas, so a box of width 0 centres on its point too.
    if (width >= 0.f && align != HAlign::Left) {
        const float w = font->string_width(s, size);
        pos.x += align == HAlign::Center ? (width - w) * 0.5f : width - w;
    }
    return c_->draw_string(font, pos, s, size, c, outline, outline_color, HAlign::Left, -1.f);
}

float DirectCanvas::text_width(const std::shared_ptr<Font>& font, const std::string& s, float size) {
    return font ? font->string_width(s, size) : 0.f;
}

}  // namespace velmora
