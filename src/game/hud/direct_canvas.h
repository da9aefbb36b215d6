// The HUD's drawing calls made on the platform's 2D canvas.
#pragma once

#include <memory>

#include "game/hud/hud_canvas.h"

namespace velmora {

class App;

class DirectCanvas final : public HudCanvas {
public:
    explicit DirectCanvas(Canvas& c) : c_(&c) {}
    Vec2 size() const override { return c_->logical_size(); }
    void rect(Rect2 r, Color c) override { c_->draw_rect(r, c); }
    void frame(Rect2 r, Color c, float width) override { c_->draw_rect(r, c, false, width); }
    void line(Vec2 a, Vec2 b, Color c, float width) override { c_->draw_line(a, b, c, width); }
    void circle(Vec2 centre, float radius, Color c) override { c_->draw_circle(centre, radius, c, 28); }
    void ring(Vec2 centre, float inner, float outer, Color c) override;
    void polygon(const std::vector<Vec2>& pts, Color c) override { c_->draw_polygon(pts, {c}); }
    float text(const std::shared_ptr<Font>& font, Vec2 pos, const std::string& s, float size, Color c, float outline,
               Color outline_color, HAlign align, float width) override;
    float text_width(const std::shared_ptr<Font>& font, const std::string& s, float size) override;
    void push_clip(Rect2 r) override { c_->push_clip(r); }
    void pop_clip() override { c_->pop_clip(); }
    void picture(const std::shared_ptr<Texture>& tex, Rect2 r) override { c_->draw_texture_rect(tex, r); }
    Canvas& canvas() { return *c_; }

    // The canvas a HUD layer paints on: `set` when one was set in its place, else `kept`, made again over
    // the app's canvas whenever that is another one; null without an app.
    static HudCanvas* current(HudCanvas* set, std::unique_ptr<DirectCanvas>& kept, App* app);

private:
    Canvas* c_;
};

}  // namespace velmora
