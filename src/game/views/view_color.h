// The colour operations of the fighter views (mixing, lightening, hue), in doubles on the roster's
// colour record, so that the look maths runs without the renderer.
#pragma once

#include <algorithm>
#include <cmath>

#include "sim/roster_entry.h"   // Rgb

namespace velmora {

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Per-channel linear interpolation from a toward b by k.
inline Rgb mix(Rgb a, Rgb b, double k) { return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k}; }
// Each channel moves toward 1 by the fraction k.
inline Rgb lighten(Rgb c, double k) { return mix(c, Rgb{1.0, 1.0, 1.0}, k); }
// Each channel is multiplied by 1 - k.
inline Rgb darken(Rgb c, double k) { return {c.r * (1.0 - k), c.g * (1.0 - k), c.b * (1.0 - k)}; }

// 3u^2 - 2u^3 with u = clamp((x - e0) / (e1 - e0), 0, 1).
inline double smoothstep(double e0, double e1, double x) {
    const double u = clamp01((x - e0) / (e1 - e0));
    return u * u * (3.0 - 2.0 * u);
}
inline double lerp(double a, double b, double u) { return a + (b - a) * u; }

struct Hsv {
    double h = 0.0, s = 0.0, v = 0.0;   // hue 0..1
};
Hsv to_hsv(Rgb c);
Rgb from_hsv(Hsv c);

// The alternate palette colour: same value, hue turned half way round, saturation x 0.9 within 0..0.85.
Rgb alt_color(Rgb c);

}  // namespace velmora
