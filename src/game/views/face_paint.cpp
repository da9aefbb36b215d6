// Mask faces stroked pixel by pixel, scaled and laid onto the head texture.
#include "game/views/face_paint.h"

#include <algorithm>
#include <cmath>

namespace velmora {

// Pixels outside the picture are ignored, so shapes may hang over the edge. The old pixel is
// replaced, not blended, which means later strokes cover earlier ones.
void Picture::set(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float* p = at(x, y);
    p[0] = float(c.r);
    p[1] = float(c.g);
    p[2] = float(c.b);
    p[3] = a;
}

std::vector<uint8_t> Picture::bytes() const {
    std::vector<uint8_t> out(px.size());
    // Clamped before scaling, so values beyond 0..1 cannot wrap round in 8 bits; 0.5 becomes 128.
    for (size_t i = 0; i < px.size(); ++i) out[i] = uint8_t(std::lround(std::clamp(px[i], 0.f, 1.f) * 255.f));
    return out;
}

// Tests each pixel of the bounding box, cut to the picture, against the ellipse equation. Edges
// are hard and inclusive: a radius of 2 round x = 48 fills 46 to 50 on the middle row.
void FacePaint::ellipse(Picture& p, double cx, double cy, double rx, double ry, Rgb c) {
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(cx - rx), x1 = static_cast<int>(cx + rx);
    const int y0 = static_cast<int>(cy - ry), y1 = static_cast<int>(cy + ry);
    for (int y = std::max(y0, 0); y <= std::min(y1, p.h - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, p.w - 1); ++x) {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) p.set(x, y, c);
        }
}

// Stamps overlapping discs along the segment. Taking one step more than the whole length keeps
// their spacing under a pixel, so no gaps show, and n is at least 1 even when both ends coincide.
// Width 3 gives a disc radius of 2.
void FacePaint::line(Picture& p, double ax, double ay, double bx, double by, double w, Rgb c) {
    const double len = std::hypot(bx - ax, by - ay);
    const int n = static_cast<int>(len) + 1;
    const double r = w / 2.0 + 0.5;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        ellipse(p, ax + (bx - ax) * t, ay + (by - ay) * t, r, r, c);
    }
}

// Pixels that no stroke touches stay transparent, so skin shows through later. The mask marks go
// down first, then brows, eyes, nose and mouth over them. Paired marks mirror about x = 48: x on
// one side is 96 - x on the other.
Picture FacePaint::paint_face(const Mask& mask, Expr e) {
    Picture p(FACE, FACE);
    const Rgb mc = mask.color;
    switch (mask.style) {
        case MaskStyle::monkey:
            ellipse(p, 48, 40, 34, 16, mc);
            ellipse(p, 48, 70, 16, 12, Rgb{1, 0.85, 0.6});
            break;
        case MaskStyle::tiger:
            for (int k = 0; k < 3; ++k) {
                line(p, 10, 52 + 8 * k, 30, 48 + 9 * k, 3, mc);
                line(p, 86, 52 + 8 * k, 66, 48 + 9 * k, 3, mc);
            }
            line(p, 48, 10, 48, 30, 4, mc);
            break;
        case MaskStyle::mantis:
            line(p, 22, 26, 40, 46, 4, mc);
            line(p, 74, 26, 56, 46, 4, mc);
            ellipse(p, 48, 18, 6, 6, mc);
            break;
        case MaskStyle::crane:
            line(p, 14, 40, 40, 42, 3, mc);
            line(p, 82, 40, 56, 42, 3, mc);
            ellipse(p, 48, 16, 8, 5, Rgb{0.9, 0.1, 0.1});
            break;
    }
    // y grows downwards, so a positive b lowers the inner brow ends: fierce runs from 28.2 outside
    // to 36 inside, hurt from 31.5 up to 25, and out stays level at 30.
    const double b = e == Expr::fierce ? 6.0 : (e == Expr::hurt ? -5.0 : 0.0);
    line(p, 22, 30 - 0.3 * b, 42, 30 + b, 4, INK);
    line(p, 74, 30 - 0.3 * b, 54, 30 + b, 4, INK);
    for (double ex : {33.0, 63.0}) {
        if (e == Expr::out) {
            line(p, ex - 7, 42, ex + 7, 42, 3, INK);
        } else if (e == Expr::hurt) {
            line(p, ex - 7, 38, ex + 7, 42, 3, INK);
            line(p, ex - 7, 46, ex + 7, 42, 3, INK);
        } else {
            ellipse(p, ex, 42, 8, 5, Rgb{0.97, 0.95, 0.9});
            ellipse(p, ex + 1, 42, 3.5, 4, Rgb{0.18, 0.1, 0.06});
        }
    }
    const Rgb nose = darken(BodyPlan::SKIN, 0.3);
    line(p, 48, 46, 45, 60, 2, nose);
    line(p, 45, 60, 51, 61, 2, nose);
    const Rgb lips{0.45, 0.12, 0.1};
    if (e == Expr::fierce) line(p, 38, 73, 58, 72, 3, lips);
    else if (e == Expr::hurt) ellipse(p, 48, 74, 7, 5, Rgb{0.3, 0.05, 0.05});
    else line(p, 40, 74, 56, 76, 2, lips);
    return p;
}

Picture FacePaint::scaled(const Picture& src, int w, int h) {
    Picture out(w, h);
    if (src.w <= 0 || src.h <= 0) return out;
    const double sx = double(src.w) / w, sy = double(src.h) / h;
    for (int y = 0; y < h; ++y) {
        // Pixel centres are mapped onto pixel centres, then held inside the source. Going from 96
        // to 84 rows, row 0 samples at 0.5 * 1.143 - 0.5 = 0.07.
        const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, double(src.h - 1));
        const int y0 = int(fy), y1 = std::min(y0 + 1, src.h - 1);
        const double ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, double(src.w - 1));
            const int x0 = int(fx), x1 = std::min(x0 + 1, src.w - 1);
            const double tx = fx - x0;
            const float* q[4] = {src.at(x0, y0), src.at(x1, y0), src.at(x0, y1), src.at(x1, y1)};
            const double wt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            double acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // Colour counts by its alpha, so transparent black does not darken an edge. Half
                // opaque red and half empty gives full red at alpha 0.5.
                const double a = q[k][3] * wt[k];
                acc[0] += q[k][0] * a;
                acc[1] += q[k][1] * a;
                acc[2] += q[k][2] * a;
                acc[3] += a;
            }
            float* o = out.at(x, y);
            // Where nothing visible contributes, the colour stays zero and the division is
            // skipped.
            if (acc[3] > 1e-9)
                for (int c = 0; c < 3; ++c) o[c] = float(acc[c] / acc[3]);
            o[3] = float(acc[3]);
        }
    }
    return out;
}

Picture FacePaint::texture(const Mask& mask, Expr e) {
    Picture t(TEX_W, TEX_H);
    for (int y = 0; y < TEX_H; ++y)
        for (int x = 0; x < TEX_W; ++x) {
            // Rows 0 to 21 are all hair. Rows 22 to 29 leave a skin gap at x = 18 to 110, centred
            // on 64, which is also the middle of the face placed at 29 with width 70.
            const bool hair = y <= 21 || (y <= 29 && std::abs(x / double(TEX_W) - 0.25) > 0.18);
            t.set(x, y, hair ? HAIR : BodyPlan::SKIN);
        }
    const Picture face = scaled(paint_face(mask, e), FACE_W, FACE_H);
    for (int y = 0; y < FACE_H; ++y)
        for (int x = 0; x < FACE_W; ++x) {
            const int tx = FACE_X + x, ty = FACE_Y + y;
            if (tx >= TEX_W || ty >= TEX_H) continue;
            const float* s = face.at(x, y);
            float* d = t.at(tx, ty);
            const float a = s[3];
            // The face is blended over an opaque base, so the resulting alpha stays 1.
            for (int c = 0; c < 3; ++c) d[c] = s[c] * a + d[c] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    return t;
}

}  // namespace velmora
