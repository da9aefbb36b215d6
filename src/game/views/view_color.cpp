// HSV conversions and the alternate palette colour.
#include "game/views/view_color.h"

namespace velmora {

// Hue counts sixths of the circle from the largest channel: red 0, green 2, blue 4. Greys and
// black leave early with hue 0, before any division by d.
Hsv to_hsv(Rgb c) {
    const double mx = std::max({c.r, c.g, c.b});
    const double mn = std::min({c.r, c.g, c.b});
    const double d = mx - mn;
    Hsv o;
    o.v = mx;
    o.s = mx > 0.0 ? d / mx : 0.0;
    if (d <= 0.0) return o;
    double h;
    if (mx == c.r) h = (c.g - c.b) / d;
    else if (mx == c.g) h = 2.0 + (c.b - c.r) / d;
    else h = 4.0 + (c.r - c.g) / d;
    h /= 6.0;
    // Red 1, green 0, blue 0.5 gives -0.5 / 6, about -0.083, which wraps to 0.917.
    if (h < 0.0) h += 1.0;
    o.h = h;
    return o;
}

Rgb from_hsv(Hsv c) {
    double h = c.h - std::floor(c.h);
    const double s = clamp01(c.s), v = c.v;
    if (s <= 0.0) return {v, v, v};
    h *= 6.0;
    // A tiny negative hue can round to 1.0 when wrapped; the modulo folds that sector 6 back to 0.
    const int i = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Rgb alt_color(Rgb c) {
    Hsv h = to_hsv(c);
    h.h = h.h + 0.5;
    h.h -= std::floor(h.h);
    // Greys keep saturation 0, so the turned hue leaves them unchanged.
    h.s = std::clamp(h.s * 0.9, 0.0, 0.85);
    return from_hsv(h);
}

}  // namespace velmora
