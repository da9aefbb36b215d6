// The painted mask faces: a small face picture per expression, and the head texture that wraps it
// round the face sphere under a band of hair. Plain pixel buffers, so they paint without a renderer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/views/body_plan.h"
#include "game/views/view_color.h"

namespace velmora {

enum class Expr : uint8_t { fierce, hurt, out };
inline constexpr std::array<std::string_view, 3> EXPR_NAMES = {"fierce", "hurt", "out"};
inline std::string_view to_text(Expr e) { return EXPR_NAMES[static_cast<size_t>(e)]; }

// Straight (not premultiplied) RGBA in 0..1, top row first.
struct Picture {
    int w = 0, h = 0;
    std::vector<float> px;   // 4 floats per pixel

    Picture() = default;
    Picture(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 4, 0.f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    void set(int x, int y, Rgb c, float a = 1.f);
    // 8-bit RGBA, rounded.
    std::vector<uint8_t> bytes() const;
};

class FacePaint {
public:
    FacePaint() = delete;

    static constexpr int FACE = 96;                  // painted face, square
    static constexpr int TEX_W = 256, TEX_H = 128;   // head texture
    static constexpr int FACE_W = 70, FACE_H = 84;   // the face as placed on the texture
    static constexpr int FACE_X = 29, FACE_Y = 30;
    static constexpr Rgb HAIR{0.12, 0.08, 0.06};
    static constexpr Rgb INK{0.12, 0.07, 0.05};

    // Filled ellipse and thick line, as the mask marks are stroked.
    static void ellipse(Picture& p, double cx, double cy, double rx, double ry, Rgb c);
    static void line(Picture& p, double ax, double ay, double bx, double by, double w, Rgb c);

    static Picture paint_face(const Mask& mask, Expr e);
    // Bilinear scaling (premultiplied, so transparent edges stay clean).
    static Picture scaled(const Picture& src, int w, int h);
    // The 256 x 128 head texture for one expression.
    static Picture texture(const Mask& mask, Expr e);
};

}  // namespace velmora
