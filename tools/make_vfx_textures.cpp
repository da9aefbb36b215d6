// Writes the effect sprites under assets/vfx/: soft glows, rings, stars, crosses, speed lines, slashes,
// smoke and dust puffs, flames, droplets, swirls and one spinning sprite per projectile element, all
// drawn from shapes and the platform's seeded gradient noise, so every run writes the same files.
// Build and run through tools/make_vfx_textures.sh.
//   make_vfx_textures OUT_ROOT [--sheet=PNG]   (OUT_ROOT holds vfx/, the packaged tree assets/)
// --sheet also writes every sprite side by side over a dark ground, to look at them in one picture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/image.h"
#include "platform/io/noise.h"

namespace {

using velmora::Color;
using velmora::Image;
using velmora::Noise;

// Renders a list of procedural sprites to PNG files and can lay them out on one contact sheet.
// Each sprite is a name, a pixel size and a function from a point to colour and opacity;
// textures() builds the list and draw() turns an entry into an image by sampling its function. The
// shapes combine a few falloff helpers with noise, and may return opacities above 1 or below 0,
// because draw() clamps them. The functions run only after textures() has returned, so whatever
// they refer to must still exist then.
constexpr double PI = 3.14159265358979323846;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eases from 0 at a to 1 at b with flat ends. Passing a larger than b reverses it, which the
// sprites use to fade outward: smooth(0.95, 0.35, r) is 1 up to 0.35 and 0 from 0.95. The two must
// differ, or the division breaks down.
double smooth(double a, double b, double x) {
    const double u = clamp01((x - a) / (b - a));
    return u * u * (3.0 - 2.0 * u);
}
// Falls to about 0.37 at distance w and 0.02 at 2w. A zero w gives 0 for a nonzero d but no number
// at d = 0.
double gauss(double d, double w) { return std::exp(-(d * d) / (w * w)); }

// Colour is kept separate from opacity, not multiplied by it. The defaults mean white and fully
// transparent.
struct Px {
    double r = 1, g = 1, b = 1, a = 0;
};

// Fills an n x n picture from a function of the centred coordinates (-1..1, y up).
Image draw(int n, const std::function<Px(double x, double y)>& f) {
    // Calls f four times per pixel, 65536 times for a 128 pixel sprite.
    Image img(n, n);
    // 2 x 2 samples per pixel keep thin lines smooth.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Px sum;
            // A fresh Px is white, so the colour must be cleared before adding up; its opacity
            // already starts at 0.
            sum.r = sum.g = sum.b = 0;
            for (int s = 0; s < 4; ++s) {
                // Samples sit a quarter and three quarters of the way across the pixel. They
                // therefore miss the exact centre (0, 0) at any picture size, which star() needs
                // when its core is 0.
                const double x = (i + 0.25 + 0.5 * (s & 1)) / n * 2.0 - 1.0;
                // Image rows run downward, so y is flipped: row 0 lies near y = 1.
                const double y = 1.0 - (j + 0.25 + 0.5 * (s >> 1)) / n * 2.0;
                Px p = f(x, y);
                sum.r += p.r * 0.25;
                sum.g += p.g * 0.25;
                sum.b += p.b * 0.25;
                // Opacity is clamped per sample, before averaging. Otherwise one sample of 1.8
                // beside three empty ones would count as 0.45 instead of 0.25 and roughen the
                // edges.
                sum.a += clamp01(p.a) * 0.25;
            }
            img.set_pixel(i, j, Color(float(clamp01(sum.r)), float(clamp01(sum.g)), float(clamp01(sum.b)),
                                      float(clamp01(sum.a))));
        }
    return img;
}

Px white(double a) { return {1, 1, 1, a}; }
Px tint(double r, double g, double b, double a) { return {r, g, b, a}; }

// A star of `points` spikes of the given width, over a soft core.
double star(double x, double y, int points, double width, double core, double turn = 0.0) {
    // The turn moves the spikes clockwise; at 0, one of them points right.
    const double r = std::hypot(x, y), ang = std::atan2(y, x) + turn;
    const double seg = 2 * PI / points;
    // Folds the angle to the distance from the nearest spike. The added 100 segments keep fmod's
    // input positive, as atan2 can be negative. With four points, 80 degrees folds to 10.
    double a = std::fmod(ang + 100 * seg, seg);
    a = std::min(a, seg - a);
    // Angle times radius is a length along the arc, so a spike keeps its width as it runs outward
    // instead of fanning open. The last factor ends it at radius 1, inside the picture.
    const double spike = gauss(a * r, width) * clamp01(1.0 - r);
    return std::max(spike, gauss(r, core));
}

// Brightest at the given radius, fading equally inward and outward.
double ring(double r, double radius, double width) { return gauss(r - radius, width); }

// Noise in about 0..1 at a point of the picture.
double fbm(const Noise& n, double x, double y) { return clamp01(0.5 + 0.5 * n.get(x * 64 + 64, y * 64 + 64)); }

// The name becomes the file name without its extension, and size is the side of the square in
// pixels.
struct Tex {
    std::string name;
    int size;
    std::function<Px(double, double)> f;
};

std::vector<Tex> textures() {
    // Static, because the sprite functions use these after this function has returned. The fixed
    // seeds make the patterns repeatable.
    static Noise smoke_a(11), smoke_b(23), dirt(37), flame(41), rock(53);
    for (Noise* n : {&smoke_a, &smoke_b, &dirt, &flame, &rock}) {
        n->frequency = 0.045;
        n->octaves = 4;
    }
    std::vector<Tex> t;
    t.push_back({"flare_01", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // The small subtraction removes the glow's tail: at r = 1 the wide term is
                     // still 0.016, which would show the square border. The centre reaches 1.38
                     // and is clamped to full opacity.
                     return white(0.9 * gauss(r, 0.5) + 0.5 * gauss(r, 0.18) - 0.02);
                 }});
    t.push_back({"light_01", 64, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     return white(gauss(r, 0.3) + 0.4 * gauss(r, 0.08));
                 }});
    t.push_back({"fx_star", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // The second star is turned onto the diagonals and has no core. Its extra (1
                     // - r) makes it fade sooner: at r = 0.5 a diagonal spike has 0.15 where a
                     // main one has 0.5.
                     const double a = star(x, y, 4, 0.09, 0.22) + 0.6 * star(x, y, 4, 0.06, 0.0, PI / 4) * (1 - r);
                     return white(a + 0.45 * gauss(r, 0.38));
                 }});
    t.push_back({"star_06", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // The quarter turn makes one of the six spikes point straight up.
                     return white(star(x, y, 6, 0.06, 0.2, PI / 2) + 0.3 * gauss(r, 0.45));
                 }});
    t.push_back({"fx_cross", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // Turned by 45 degrees, the four spikes form an X.
                     return white(star(x, y, 4, 0.07, 0.14, PI / 4) * 1.1 + 0.25 * gauss(r, 0.3));
                 }});
    t.push_back({"fx_ring", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // A sharp band with a broader, weaker one just inside it; the smooth factor
                     // keeps that glow from filling the middle.
                     return white(ring(r, 0.8, 0.07) + 0.25 * ring(r, 0.72, 0.16) * smooth(0.3, 0.8, r));
                 }});
    t.push_back({"fx_dust_ring", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     const double n = fbm(smoke_a, x * 1.5, y * 1.5);
                     // Noise scales the band between 0.35 and 1.25, so it thins in places but
                     // never breaks completely.
                     return tint(0.95, 0.9, 0.82, ring(r, 0.7, 0.2) * (0.35 + 0.9 * n));
                 }});
    t.push_back({"fx_speed", 128, [](double x, double y) {
                     // Streaks running left from the leading edge, thinning toward their tails.
                     double a = 0;
                     // Columns are the streak's height y, its thickness and its length as a share
                     // of the picture width.
                     const double rows[][3] = {{0.0, 0.07, 1.0}, {0.32, 0.045, 0.8}, {-0.3, 0.05, 0.85},
                                               {0.6, 0.03, 0.55}, {-0.62, 0.035, 0.6}, {0.16, 0.025, 0.5}};
                     for (const auto& row : rows) {
                         const double u = (x + 1.0) / 2.0;   // 0 tail .. 1 head
                         const double len = row[2];
                         if (u < 1.0 - len) continue;
                         // Position within this streak, 0 at its tail and 1 at its head. The row
                         // with length 0.8 starts at u = 0.2, so u = 0.6 is halfway and has 0.65
                         // of the full thickness.
                         const double along = (u - (1.0 - len)) / len;
                         // Taking the maximum keeps overlapping streaks from adding up to a
                         // brighter patch. The last factor fades the heads out just before the
                         // right border.
                         a = std::max(a, gauss(y - row[0], row[1] * (0.3 + 0.7 * along)) * smooth(0.0, 0.5, along) *
                                             smooth(1.0, 0.92, u));
                     }
                     return white(a);
                 }});
    t.push_back({"fx_crescent", 128, [](double x, double y) {
                     // A thick arc over the top, tapering at both tips.
                     const double r = std::hypot(x, y), ang = std::atan2(y, x);
                     // The sine is negative below the centre, so the clamp leaves the lower half
                     // empty through both terms of the result.
                     const double span = clamp01(std::sin(ang));   // 1 at the top, 0 at the sides
                     const double w = 0.03 + 0.11 * span;
                     return white(gauss(r - 0.75, w) * smooth(0.0, 0.25, span) + 0.2 * gauss(r - 0.65, w * 2) * span);
                 }});
    t.push_back({"slash_01", 128, [](double x, double y) {
                     // One thin claw stroke, curved, sharp at both ends.
                     const double cx = 0, cy = -1.6, r = std::hypot(x - cx, y - cy);
                     const double along = clamp01((x + 0.95) / 1.9);
                     const double w = 0.012 + 0.05 * std::sin(PI * along);
                     return white(gauss(r - 1.75, w) * smooth(0.0, 0.1, along) * smooth(1.0, 0.9, along));
                 }});
    t.push_back({"slash_03", 128, [](double x, double y) {
                     // A broad arc slash with a bright leading edge and a soft trail inside it.
                     const double r = std::hypot(x, y), ang = std::atan2(y, x);
                     const double along = clamp01((ang + 0.3) / (PI + 0.6));
                     const double tip = std::sin(PI * along);
                     const double edge = gauss(r - 0.82, 0.025 + 0.04 * tip);
                     // The added 0.01 keeps the width above zero at the ends, where tip is 0 and
                     // gauss would otherwise divide by zero.
                     const double trail = gauss(r - 0.7, 0.12 * tip + 0.01) * 0.45;
                     return white((edge + trail) * smooth(0.0, 0.15, along) * smooth(1.0, 0.85, along) *
                                  smooth(-0.35, -0.1, y + 0.2 * x));
                 }});
    t.push_back({"spark_01", 64, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     return white(star(x, y, 4, 0.06, 0.22) + 0.3 * gauss(r, 0.4));
                 }});
    // Thickness shrinks from 0.18 in the middle toward 0.02 at the left and right borders, where
    // the smooth factor has already faded the streak out.
    t.push_back({"spark_04", 64, [](double x, double y) {
                     // A streak: long along x, thin across, hot in the middle.
                     return white(gauss(y, 0.16 * (1 - std::fabs(x)) + 0.02) * smooth(1.0, 0.15, std::fabs(x)) * 1.3 +
                                  0.7 * gauss(std::hypot(x, y), 0.22));
                 }});
    t.push_back({"spark_05", 64, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     return white(star(x, y, 8, 0.05, 0.18) * 0.9 + 0.25 * gauss(r, 0.5));
                 }});
    // Makes a sprite function for a given noise and scale. The inner function keeps a copy of the
    // pointer, so the noise itself has to outlive the list.
    auto puff = [](const Noise* n, double scale) {
        return [n, scale](double x, double y) {
            const double r = std::hypot(x, y);
            const double v = fbm(*n, x * scale, y * scale);
            const double shade = 0.72 + 0.28 * v;
            // Noise shifts the radius by up to 0.175 either way before the fade, which makes the
            // outline lumpy. At r = 0.65 the fade sees 0.475 where noise is 0 and 0.825 where it
            // is 1.
            const double a = smooth(0.95, 0.35, r + 0.35 * (v - 0.5)) * (0.45 + 0.55 * v);
            return tint(shade, shade, shade * 0.97, a);
        };
    };
    t.push_back({"smoke_04", 128, puff(&smoke_a, 1.2)});
    t.push_back({"smoke_07", 128, puff(&smoke_b, 1.6)});
    t.push_back({"dirt_01", 64, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     const double v = fbm(dirt, x * 2.5, y * 2.5);
                     // Only noise above 0.5 shows, and it is solid from 0.62, which breaks the
                     // disc into separate clumps.
                     return tint(0.75 + 0.2 * v, 0.62 + 0.15 * v, 0.45, smooth(0.5, 0.62, v) * smooth(0.95, 0.6, r));
                 }});
    t.push_back({"flame_02", 128, [](double x, double y) {
                     // A soft tongue of flame: round and hot at the bottom, licking up to a wisp.
                     const double h = (y + 1.0) / 2.0;
                     // Sways the flame by up to 0.07 sideways; multiplying by h below holds the
                     // base still and lets the tip move most.
                     const double wob = 0.14 * (fbm(flame, x * 2, y * 2) - 0.5);
                     // Widens from 0.23 at the bottom to about 0.43 at h = 0.35, then narrows to
                     // 0.03 at the top.
                     const double width = 0.5 * std::sqrt(std::max(0.0, 1.0 - h)) * (0.4 + 0.6 * smooth(0.0, 0.35, h)) + 0.03;
                     const double body = gauss(x + wob * h, width) * smooth(0.0, 0.1, h) * smooth(1.0, 0.6, h);
                     const double hot = gauss(std::hypot(x, y + 0.4), 0.38);
                     return tint(1.0, 0.75 + 0.25 * hot, 0.35 + 0.6 * hot, body * (0.55 + 0.45 * hot));
                 }});
    t.push_back({"circle_05", 64, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     // A disc with a soft rim whose opacity is 0.45 in the middle and about 0.94
                     // at r = 0.7, so it reads as a hollow drop. The highlight added next sits at
                     // the upper left.
                     const double drop = smooth(0.85, 0.7, r) * (0.45 + 0.55 * smooth(0.3, 0.8, r));
                     return white(drop + 0.8 * gauss(std::hypot(x + 0.3, y - 0.3), 0.15));
                 }});
    t.push_back({"magic_02", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     return white(0.8 * star(x, y, 4, 0.04, 0.1) + 0.6 * ring(r, 0.55, 0.05) +
                                  0.5 * star(x, y, 4, 0.025, 0.0, PI / 4) * smooth(0.8, 0.3, r));
                 }});
    auto twirl = [](double arms, double tight, double width) {
        return [=](double x, double y) {
            const double r = std::hypot(x, y), ang = std::atan2(y, x);
            // The fractional part says where a point lies between two arms, and r * tight bends
            // them into spirals. atan2 jumps by a full circle on the left side, which changes the
            // phase by arms; only a whole number of arms hides that seam. Adding 100 keeps fmod's
            // input positive.
            const double phase = std::fmod(ang * arms / (2 * PI) + r * tight + 100.0, 1.0);
            // Distance to the nearest arm, wrapping at 1, so a phase of 0.8 counts as 0.2. It is
            // measured in phase, so arms grow wider with the radius.
            const double band = gauss(std::min(phase, 1.0 - phase), width);
            // The arms are faded out near the centre, where they would crowd together, and a small
            // glow fills the gap.
            return white(band * smooth(0.95, 0.6, r) * smooth(0.05, 0.3, r) + 0.3 * gauss(r, 0.2));
        };
    };
    t.push_back({"twirl_01", 128, twirl(3, 1.6, 0.12)});
    t.push_back({"muzzle_02", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     return white(0.7 * star(x, y, 7, 0.09, 0.3, 0.3) + 0.5 * gauss(r, 0.5));
                 }});
    // The projectiles' own sprites, in their element's colours (their material is white).
    t.push_back({"proj_fire", 128, [](double x, double y) {
                     const double r = std::hypot(x, y), ang = std::atan2(y, x);
                     // Three whole waves around the circle bend the noise without a seam where the
                     // angle wraps.
                     const double v = fbm(flame, x * 1.8 + 0.3 * std::sin(ang * 3), y * 1.8);
                     const double body = smooth(0.85, 0.45, r + 0.3 * (v - 0.5));
                     const double hot = gauss(r, 0.35);
                     // Blue follows the square of the heat and so lags behind green: at hot = 0.5
                     // they are 0.275 and 0.7, which gives orange between the red rim and the pale
                     // core.
                     return tint(1.0, 0.45 + 0.5 * hot, 0.1 + 0.7 * hot * hot, body * (0.55 + 0.45 * v) + 0.4 * hot);
                 }});
    t.push_back({"proj_water", 128, [](double x, double y) {
                     const double r = std::hypot(x, y), ang = std::atan2(y, x);
                     // Six ripples move the shell's radius between 0.66 and 0.74.
                     const double wave = 0.04 * std::sin(ang * 6);
                     const double shell = ring(r, 0.7 + wave, 0.08);
                     const double inner = smooth(0.75, 0.2, r) * 0.35;
                     const double hi = 0.9 * gauss(std::hypot(x + 0.28, y - 0.3), 0.14);
                     return tint(0.45 + 0.55 * hi, 0.75 + 0.25 * hi, 1.0, shell + inner + hi);
                 }});
    t.push_back({"proj_wood", 128, [](double x, double y) {
                     // Four leaves turning about a seed.
                     double a = 0;
                     for (int k = 0; k < 4; ++k) {
                         const double ang = k * PI / 2 + 0.3;
                         // Turns the point into the leaf's own frame, u along it and v across.
                         const double u = x * std::cos(ang) + y * std::sin(ang), v = -x * std::sin(ang) + y * std::cos(ang);
                         // The half width follows a sine, 0 at the seed, 0.22 at u = 0.425 and 0
                         // again at 0.85. The margin to the outline is softened over 0.02.
                         const double leaf = smooth(0.0, 0.02, 0.22 * std::sin(PI * clamp01(u / 0.85)) - std::fabs(v));
                         a = std::max(a, leaf * (u > 0 ? 1.0 : 0.0) * (0.75 + 0.25 * gauss(v, 0.02)));
                     }
                     const double r = std::hypot(x, y);
                     return tint(0.45 + 0.3 * gauss(r, 0.3), 0.95, 0.35, a + gauss(r, 0.18));
                 }});
    t.push_back({"proj_metal", 128, [](double x, double y) {
                     // A four-bladed throwing star round a ringed hub.
                     const double r = std::hypot(x, y);
                     double blade = 0;
                     for (int k = 0; k < 4; ++k) {
                         const double ang = k * PI / 2 + 0.2;
                         const double u = x * std::cos(ang) + y * std::sin(ang), v = -x * std::sin(ang) + y * std::cos(ang);
                         // Must come before the width below, which keeps growing behind the hub:
                         // at u = -0.5 it would be about 0.4.
                         if (u <= 0) continue;
                         // Tapers from 0.26 at the hub to a point at u = 0.95; beyond that it is
                         // negative and the blade is empty.
                         const double half = 0.26 * (1.0 - u / 0.95);
                         blade = std::max(blade, smooth(0.0, 0.03, half - std::fabs(v - 0.06 * u)));
                     }
                     const double hole = smooth(0.1, 0.14, r);
                     const double rim = 0.6 * ring(r, 0.3, 0.04);
                     // The hole cuts only the blades, and the rim is laid over them by maximum.
                     const double a = std::max(blade * hole, rim);
                     const double glint = gauss(std::hypot(x - 0.2, y - 0.25), 0.25);
                     const double edge = 0.35 * (1.0 - smooth(0.0, 0.5, r));
                     return tint(0.72 + 0.28 * glint, 0.72 + 0.28 * glint, 0.68 + 0.32 * glint,
                                 a * (0.75 + 0.25 * glint + edge));
                 }});
    t.push_back({"proj_earth", 128, [](double x, double y) {
                     const double r = std::hypot(x, y);
                     const double v = fbm(rock, x * 2.2, y * 2.2);
                     // Noise moves the outline by up to 0.09, and the narrow fade from 0.7 to 0.78
                     // keeps it crisp like stone.
                     const double body = smooth(0.78, 0.7, r + 0.18 * (v - 0.5));
                     // Lit from the upper left: with noise at 0.5, the point (-0.4, 0.4) gets
                     // about 0.8 and its opposite 0.3.
                     const double light = clamp01(0.55 + 0.45 * (y - x) * 0.7 + 0.3 * (v - 0.5));
                     return tint(0.55 + 0.35 * light, 0.38 + 0.3 * light, 0.2 + 0.15 * light, body);
                 }});
    t.push_back({"proj_air", 128, [twirl](double x, double y) {
                     // Uses only the opacity of the swirl and supplies its own pale blue. The
                     // twirl maker is captured by copy, as the local is gone when this runs.
                     Px p = twirl(4, 2.2, 0.1)(x, y);
                     return tint(0.88, 0.97, 1.0, p.a);
                 }});
    return t;
}

}  // namespace

// Returns 2 for a bad command line and 1 when a folder or file cannot be written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_vfx_textures OUT_ROOT\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "vfx";
    std::error_code ec;
    // An existing folder is no error, so repeated runs work; the error code form reports failure
    // without throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "make_vfx_textures: cannot make %s\n", dir.string().c_str());
        return 1;
    }
    std::string sheet_path;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sheet=", 0) == 0) {
            sheet_path = a.substr(8);
        } else {
            std::fprintf(stderr, "make_vfx_textures: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }
    const auto all = textures();
    // A cell is 128 pixels plus a margin of 2 on each side.
    constexpr int CELL = 132, COLS = 7;
    // Rounds up so a partly filled last row still gets space: 28 sprites in 7 columns need 34 / 7
    // = 4 rows.
    const int rows = int(all.size() + COLS - 1) / COLS;
    Image sheet(COLS * CELL, rows * CELL, Color(0.08f, 0.08f, 0.1f, 1.f));
    int n = 0;
    for (const Tex& t : all) {
        const Image img = draw(t.size, t.f);
        const std::string path = (dir / (t.name + ".png")).string();
        // A failed write ends the run, leaving the sprites saved before it on disk.
        if (!img.save_png(path)) {
            std::fprintf(stderr, "make_vfx_textures: cannot write %s\n", path.c_str());
            return 1;
        }
        // Over the dark ground as the additive sprites show (the blended puffs look the same way).
        const int ox = (n % COLS) * CELL + 2, oy = (n / COLS) * CELL + 2;
        for (int j = 0; j < 128; ++j)
            for (int i = 0; i < 128; ++i) {
                // Picks the nearest source pixel, so a 64 pixel sprite is doubled to fill its
                // cell.
                const Color c = img.get_pixel(i * t.size / 128, j * t.size / 128);
                const Color g = sheet.get_pixel(ox + i, oy + j);
                // Colour is weighted by its opacity here, since the sprites store the two
                // separately, and the sum is capped at 1.
                sheet.set_pixel(ox + i, oy + j, Color(std::min(1.f, g.r + c.r * c.a), std::min(1.f, g.g + c.g * c.a),
                                                      std::min(1.f, g.b + c.b * c.a), 1.f));
            }
        ++n;
    }
    // The sheet is composed in any case but saved only on request, after the sprites themselves
    // are written.
    if (!sheet_path.empty() && !sheet.save_png(sheet_path)) {
        std::fprintf(stderr, "make_vfx_textures: cannot write %s\n", sheet_path.c_str());
        return 1;
    }
    std::printf("VFX textures: %d written to %s\n", n, dir.string().c_str());
    return 0;
}
