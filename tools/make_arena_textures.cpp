// Writes the arenas' stand-in pictures from seeded noise: tileable colour and normal maps of the
// surfaces (tex/NAME_diff.jpg, tex/NAME_nor.jpg), one equirectangular sky per named sky with its sun
// glow (sky/NAME.jpg), and the particle sprites (fx/NAME.png), below the folder given (the build
// passes assets/stages). The same seeds give the same pictures on every run.
//
//   make_arena_textures OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/image.h"
#include "platform/io/noise.h"
#include "platform/render/scene_math.h"

using namespace velmora;

namespace {

constexpr double PI = 3.14159265358979323846;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eased ramp that is 0 at a, 1 at b and flat beyond both: smooth(0, 0.25, 0.125) gives t = 0.5 and
// returns 0.5. The edges may run downward, as the treeline uses them, but they must differ because
// their difference is the divisor.
double smooth(double a, double b, double x) {
    const double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
Vec3 mix3(Vec3 a, Vec3 b, double t) { return a + (b - a) * float(t); }
// paint_sky wraps the sun's u with this, since adding the turn can push it past 1. Floor also
// keeps negative input in range: -0.25 gives 0.75.
double fract(double v) { return v - std::floor(v); }

// Gradient noise that repeats every w by h pixels: four shifted copies blended across the picture.
struct TileNoise {
    Noise n;
    double w, h;
    TileNoise(uint32_t seed, double freq, int octaves, double w_, double h_) : n(seed), w(w_), h(h_) {
        n.frequency = freq;
        n.octaves = octaves;
    }
    double operator()(double x, double y) const {
        // The four weights below add up to 1. At x = w, a is 1, so the copy shifted by w takes
        // over and reads the noise at 0, which is the left edge's value; b does the same from top
        // to bottom. In the middle each copy weighs a quarter.
        const double a = x / w, b = y / h;
        return n.get(x, y) * (1 - a) * (1 - b) + n.get(x - w, y) * a * (1 - b) + n.get(x, y - h) * (1 - a) * b +
               n.get(x - w, y - h) * a * b;
    }
};

// A tiny stable hash of integers for cell choices (the same on every machine).
double hash01(int a, int b, int seed) {
    // The casts to unsigned make negative inputs and overflowing products wrap modulo 2^32. With
    // plain int the overflow would be undefined and the pictures could differ between machines.
    uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u + uint32_t(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Dividing by 2^32 keeps the result at 0 or above and below 1, so callers can scale it without
    // reaching the upper bound. Three zero inputs give exactly 0.
    return double(h ^ (h >> 16)) / 4294967296.0;
}

// One picture in the making: a painter fills colour and height together, and both arrays share the
// row-major index y * w + x. Heights have no fixed range, because normals_of looks only at
// differences between neighbours.
struct Surface {
    std::vector<Vec3> col;
    std::vector<float> height;
    int w, h;
    Surface(int w_, int h_) : col(size_t(w_) * h_), height(size_t(w_) * h_), w(w_), h(h_) {}
    // Does no bounds check, so x and y must lie inside the surface. The colour may leave 0..1
    // here; to_rgb clamps it when the picture is written.
    void set(int x, int y, Vec3 c, double ht) {
        col[size_t(y) * w + x] = c;
        height[size_t(y) * w + x] = float(ht);
    }
};

using Painter = std::function<void(Surface&)>;

// ---- surfaces ----

// Rectangular stones in rows offset by half a stone; mortar gaps lower and darker.
struct Blocks {
    double bw, bh;       // block size in pixels
    double gap;          // mortar width in pixels
    bool offset_rows;
    // Shifts each row by a hashed share of bw and overrides offset_rows when both are set. The
    // blocks themselves keep the width bw.
    bool vary_width;
};

// The cell of a pixel: its block id and the distance to the nearest joint.
void block_at(const Blocks& b, int W, int x, int y, int seed, int& cx, int& cy, double& edge) {
    const int rows = std::max(1, int(std::lround(1.0 / b.bh * 1.0)));
    (void)rows;
    cy = int(std::floor(y / b.bh));
    const double ly = y - cy * b.bh;
    double shift = b.offset_rows ? (cy % 2) * 0.5 * b.bw : 0.0;
    if (b.vary_width) shift = hash01(cy, 7, seed) * b.bw;
    // Wrapping at W lets a block cut by the right edge go on at column 0 with the same cx. With W
    // 512, bw 128, x 500 and shift 64 the sum 2612 wraps to 52: block 0, 52 pixels from its left
    // joint.
    double xx = std::fmod(x + shift + W * 4.0, double(W));
    double bw = b.bw;
    cx = int(std::floor(xx / bw));
    const double lx = xx - cx * bw;
    // The smallest of the four distances to the block's sides, so it is 0 on a joint and at most
    // half the block's shorter side.
    edge = std::min({lx, bw - lx, ly, b.bh - ly});
}

Painter stone_blocks(Vec3 base, Vec3 mortar, Blocks b, double var, uint32_t seed, double rough_amt) {
    // The returned painter holds copies of the arguments, since it runs later on a worker thread
    // when this call has long returned. The noise is built when it runs, because its tiling needs
    // the surface's size.
    return [=](Surface& s) {
        TileNoise fine(seed, 0.06, 4, s.w, s.h), broad(seed + 1, 0.012, 3, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                int cx, cy;
                double edge;
                block_at(b, s.w, x, y, int(seed), cx, cy, edge);
                const double f = fine(x, y), g = broad(x, y);
                // The hash of the cell gives each block one tone of its own: with var 0.12 it lies
                // between 0.88 and 1.12, before the broad noise adds slow stains across blocks.
                const double tone = 1 + var * (hash01(cx, cy, int(seed)) - 0.5) * 2 + 0.12 * g;
                // j is 0 in the mortar and 1 on the stone. For a gap of 5 it rises from 2.5 to 8
                // pixels off the joint, and the fine noise shifts that distance by up to about 1.5
                // pixels, which makes the block's rim ragged.
                const double j = smooth(b.gap * 0.5, b.gap * 1.6, edge + f * 1.5);
                Vec3 c = base * float(tone * (0.92 + 0.1 * f));
                c = mix3(mortar * float(0.9 + 0.2 * f), c, j);
                // Multiplying by j sinks the mortar to height 0. The swapped cell numbers and the
                // other seed keep a block's height independent of its tone, so light blocks are
                // not also the tall ones.
                const double ht = j * (0.75 + rough_amt * f + 0.1 * hash01(cy, cx, int(seed) + 3)) ;
                s.set(x, y, c, ht);
            }
    };
}

Painter planks(Vec3 base, double plank_h, double grain_freq, uint32_t seed, double var) {
    return [=](Surface& s) {
        TileNoise grain(seed, grain_freq, 4, s.w, s.h), warp(seed + 5, 0.01, 2, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const int row = int(y / plank_h);
                const double ly = y - row * plank_h;
                const double edge = std::min(ly, plank_h - ly);
                // Board ends at a different place in each row.
                const double end_x = std::fmod(x + hash01(row, 3, int(seed)) * s.w, s.w / 2.0);
                // Distance to the nearer board end. Ends repeat every half width, so two fall in
                // each row and the pattern closes at the picture's left and right edges.
                const double end = std::min(end_x, s.w / 2.0 - end_x);
                // Scaling x by 0.25 and y by 2.5 draws the noise out ten times longer along the
                // board than across it. The warp then bends these lines so that they do not run
                // dead straight.
                const double g = grain(x * 0.25, y * 2.5 + warp(x, y) * 30);
                const double stripes = 0.5 + 0.5 * std::sin((y * 0.9 + g * 9) * 0.7);
                const double tone = 1 + var * (hash01(row, 11, int(seed)) - 0.5) * 2;
                Vec3 c = base * float(tone * (0.78 + 0.22 * stripes + 0.08 * g));
                // Long joints and board ends share one ramp, dark within half a pixel and clear
                // from 2.5 pixels on. Taking the smaller distance keeps their crossings from being
                // darkened twice.
                const double j = smooth(0.5, 2.5, std::min(edge, end));
                c = c * float(0.45 + 0.55 * j);
                s.set(x, y, c, j * (0.8 + 0.2 * stripes));
            }
    };
}

Painter roof_tiles(Vec3 base, double tile_w, double tile_h, uint32_t seed) {
    return [=](Surface& s) {
        TileNoise fine(seed, 0.05, 4, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const int row = int(y / tile_h);
                const double ly = (y - row * tile_h) / tile_h;   // 0 at the top of a course
                const double shift = (row % 2) * 0.5 * tile_w;
                const double lx = fract((x + shift) / tile_w) * 2 - 1;  // -1..1 across a tile
                // Each tile is a half cylinder: bright on its crown, dark in the gutters and under the course above.
                const double crown = std::sqrt(std::max(0.0, 1 - lx * lx));
                // The shade cast by the course above: for a 48 pixel course it fades out over the
                // first 0.22, about 10.5 pixels.
                const double lap = smooth(0.0, 0.22, ly);
                const double f = fine(x, y);
                // The 0.3 * ly term raises a tile toward its lower edge. The next course starts
                // again at ly = 0, so the height drops there and the normal map shows the overlap
                // as a step.
                const double ht = crown * 0.7 + 0.3 * ly + 0.05 * f;
                const double tone = (0.55 + 0.45 * crown) * (0.55 + 0.45 * lap) *
                                    (1 + 0.12 * (hash01(int((x + shift) / tile_w), row, int(seed)) - 0.5)) * (0.95 + 0.08 * f);
                s.set(x, y, base * float(tone), ht);
            }
    };
}

Painter plaster(Vec3 base, uint32_t seed) {
    return [=](Surface& s) {
        TileNoise blot(seed, 0.015, 4, s.w, s.h), fine(seed + 2, 0.12, 3, s.w, s.h), crack(seed + 4, 0.03, 4, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // The noise passes through 0 along thin winding lines, so a small absolute value
                // marks a crack. The ramp below makes it deepest at 0 and gone at 0.025.
                const double b = blot(x, y), f = fine(x, y), c = std::fabs(crack(x, y));
                const double cr = 1 - smooth(0.0, 0.025, c) * 1.0;
                // Worn patches start where the blotch noise passes 0.25 and are complete at 0.6.
                // They darken the paint, blend it halfway toward a second colour and lie 0.2
                // lower.
                const double worn = smooth(0.25, 0.6, b);
                Vec3 col = base * float(0.9 + 0.1 * f - 0.18 * worn);
                col = mix3(col, Vec3{0.82f, 0.76f, 0.68f}, worn * 0.5);
                col = col * float(1 - 0.35 * cr);
                s.set(x, y, col, 0.6 + 0.15 * f - 0.3 * cr - 0.2 * worn);
            }
    };
}

Painter ground(Vec3 a, Vec3 b, Vec3 speck, uint32_t seed, double speck_amt) {
    return [=](Surface& s) {
        TileNoise broad(seed, 0.01, 4, s.w, s.h), mid(seed + 1, 0.045, 4, s.w, s.h), fine(seed + 2, 0.2, 2, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const double g = broad(x, y), m = mid(x, y), f = fine(x, y);
                // The broad noise picks between the two soils. The factor 1.4 saturates it: beyond
                // about 0.36 either way the ground is purely a or purely b.
                Vec3 c = mix3(a, b, clamp01(0.5 + g * 1.4));
                // Specks need the middle and the fine noise to be high together, so they come as
                // scattered grains inside loose patches. speck_amt caps how far they replace the
                // soil, and the same value raises them in the height.
                const double sp = smooth(0.45, 0.6, m * 0.7 + f * 0.5) * speck_amt;
                c = mix3(c, speck, sp);
                c = c * float(0.85 + 0.2 * f);
                s.set(x, y, c, 0.5 + 0.3 * m + 0.15 * f + 0.2 * sp);
            }
    };
}

Painter rock(Vec3 stone, Vec3 moss, uint32_t seed, double moss_amt) {
    return [=](Surface& s) {
        TileNoise big(seed, 0.012, 5, s.w, s.h), crack(seed + 1, 0.025, 4, s.w, s.h), m(seed + 2, 0.02, 4, s.w, s.h),
            fine(seed + 3, 0.15, 2, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const double b = big(x, y), c = std::fabs(crack(x, y)), f = fine(x, y);
                const double cr = 1 - smooth(0.0, 0.04, c);
                const double ht = 0.55 + 0.35 * b + 0.08 * f - 0.35 * cr;
                // Adding part of the large noise, which also drives the height, makes moss favour
                // the raised parts of the rock.
                const double mo = smooth(0.05, 0.35, m(x, y) + 0.3 * b) * moss_amt;
                Vec3 col = stone * float(0.8 + 0.35 * b + 0.08 * f);
                col = mix3(col, moss * float(0.85 + 0.2 * f), mo);
                // Darkening the cracks after the moss is mixed in lets them run through it. In the
                // other order moss would cover them.
                col = col * float(1 - 0.4 * cr);
                s.set(x, y, col, ht + 0.1 * mo);
            }
    };
}

Painter bark(Vec3 base, uint32_t seed) {
    return [=](Surface& s) {
        TileNoise fis(seed, 0.02, 4, s.w, s.h), fine(seed + 1, 0.12, 3, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // Long vertical fissures: noise stretched along y.
                const double v = fis(x * 3.0, y * 0.35) + 0.3 * fine(x, y);
                const double ridge = 1 - std::fabs(v) * 3;
                // Here the noise's zero lines are the crests: v = 0 gives height 1, |v| = 1/3
                // gives 0.5, and from |v| = 2/3 on the bark is at the fissure's floor of 0.
                const double ht = clamp01(0.5 + ridge * 0.5);
                s.set(x, y, base * float(0.55 + 0.5 * ht), ht);
            }
    };
}

Painter leaves(Vec3 base, uint32_t seed) {
    return [=](Surface& s) {
        TileNoise clump(seed, 0.03, 4, s.w, s.h), fine(seed + 1, 0.16, 3, s.w, s.h);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const double c = clump(x, y), f = fine(x, y);
                const double lit = clamp01(0.5 + c * 1.2 + f * 0.6);
                // Gaps between the leaves sit in the low parts of the clump noise. With f at 0, c
                // = -0.125 gives 0.65, halfway up the ramp, and about -0.21 gives a full hole,
                // which is darkened and pressed down to height 0.
                const double hole = smooth(0.55, 0.75, -c * 1.2 - f * 0.4 + 0.5);
                Vec3 col = base * float(0.62 + 0.5 * lit);
                col = col * float(1 - 0.35 * hole);
                s.set(x, y, col, lit * (1 - hole));
            }
    };
}

Painter bamboo_culms(uint32_t seed) {
    return [=](Surface& s) {
        TileNoise fine(seed, 0.08, 3, s.w, s.h);
        const int culms = 6;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const double cw = double(s.w) / culms;
                const int ci = int(x / cw);
                const double u = (x - ci * cw) / cw * 2 - 1;   // across one culm
                const double round = std::sqrt(std::max(0.0, 1 - u * u));
                // Even culms have nodes half a picture apart and odd ones a third apart. Both fit
                // the height a whole number of times, so the nodes still line up when the picture
                // repeats vertically, whatever the hashed start.
                const double node_gap = s.h / (2.0 + (ci % 2));
                const double ny = std::fmod(y + hash01(ci, 1, int(seed)) * s.h, node_gap);
                // The ring of a node: strongest on the node itself and gone 5 pixels to either
                // side.
                const double node = 1 - smooth(0, 5, std::min(ny, node_gap - ny));
                const double f = fine(x, y);
                Vec3 c = mix3(Vec3{0.45f, 0.6f, 0.25f}, Vec3{0.78f, 0.8f, 0.45f}, hash01(ci, 2, int(seed)) * 0.6 + 0.2 * f);
                c = c * float(0.55 + 0.5 * round);
                c = mix3(c, Vec3{0.4f, 0.42f, 0.2f}, node * 0.7);
                s.set(x, y, c, round * 0.8 + node * 0.2 + 0.03 * f);
            }
    };
}

// ---- writing ----

std::vector<uint8_t> to_rgb(const std::vector<Vec3>& px) {
    std::vector<uint8_t> out(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        // Clamping comes first because the painters overshoot 1, above all in the sun's core;
        // without it the cast to a byte would wrap bright pixels round to dark ones.
        out[i * 3] = uint8_t(std::lround(clamp01(px[i].x) * 255));
        out[i * 3 + 1] = uint8_t(std::lround(clamp01(px[i].y) * 255));
        out[i * 3 + 2] = uint8_t(std::lround(clamp01(px[i].z) * 255));
    }
    return out;
}

bool write_jpg(const std::string& path, int w, int h, const std::vector<Vec3>& px) {
    const auto rgb = to_rgb(px);
    // stb returns 0 when it cannot write the file. The 3 is the number of channels, tightly packed
    // as to_rgb lays them out, and 90 is the JPEG quality.
    return stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 90) != 0;
}

// Tangent-space normals (+Y up, OpenGL's convention) from the height field, wrapping at the edges.
std::vector<Vec3> normals_of(const Surface& s, double strength) {
    std::vector<Vec3> out(s.col.size());
    // Reads the height with wrapped coordinates, so the normals at the border match the opposite
    // side. One picture size is added before the remainder, which covers the -1 used below but
    // nothing lower than minus one full size.
    auto H = [&](int x, int y) { return double(s.height[size_t((y + s.h) % s.h) * s.w + (x + s.w) % s.w]); };
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // Differences run over two pixels and are not halved; the strength takes that in. At
            // strength 3 a rise of 0.5 to the right gives dx = 1.5 and, normalized, an x of about
            // -0.83.
            const double dx = (H(x + 1, y) - H(x - 1, y)) * strength, dy = (H(x, y + 1) - H(x, y - 1)) * strength;
            // Image rows grow downward while the texture's v grows up the surface: +Y points up the picture.
            Vec3 n = Vec3{float(-dx), float(dy), 1}.normalized();
            // Moves each component from -1..1 to 0..1, the range a picture can hold. A flat spot
            // becomes (0.5, 0.5, 1), the usual light blue.
            out[size_t(y) * s.w + x] = n * 0.5f + Vec3{0.5f, 0.5f, 0.5f};
        }
    return out;
}

struct TexJob {
    std::string name;
    int size;
    double normal_strength;
    Painter paint;
};

// The name becomes part of the file paths, so it must be unique across the texture tables: jobs
// run in parallel, and two with one name would write the same files at once. Seeds here are at
// least 8 apart because painters also use the next few numbers.
std::vector<TexJob> texture_jobs() {
    return {
        {"monastery_stone_floor", 512, 3.0,
         stone_blocks({0.66f, 0.63f, 0.57f}, {0.32f, 0.3f, 0.27f}, {170, 128, 5, true, true}, 0.12, 11, 0.25)},
        {"japanese_stone_wall", 512, 4.0,
         stone_blocks({0.55f, 0.55f, 0.52f}, {0.2f, 0.2f, 0.19f}, {120, 64, 4, false, true}, 0.2, 23, 0.4)},
        {"red_plaster_weathered", 512, 2.0, plaster({0.95f, 0.9f, 0.86f}, 31)},
        {"dark_wooden_planks", 512, 2.5, planks({0.38f, 0.25f, 0.16f}, 64, 0.02, 41, 0.12)},
        {"clay_roof_tiles", 512, 5.0, roof_tiles({0.88f, 0.88f, 0.9f}, 64, 48, 51)},
        {"white_sandstone_bricks_03", 512, 3.0,
         stone_blocks({0.86f, 0.8f, 0.68f}, {0.6f, 0.56f, 0.5f}, {128, 42.667, 4, true, false}, 0.08, 61, 0.3)},
        {"stone_pavers", 512, 3.0,
         stone_blocks({0.6f, 0.6f, 0.58f}, {0.3f, 0.32f, 0.28f}, {128, 128, 6, false, false}, 0.1, 71, 0.3)},
        {"lacquered_cherry_wood", 256, 1.5, planks({0.62f, 0.3f, 0.18f}, 256, 0.04, 81, 0.05)},
        {"forest_ground_04", 512, 3.0, ground({0.3f, 0.34f, 0.16f}, {0.42f, 0.35f, 0.22f}, {0.55f, 0.45f, 0.25f}, 91, 0.5)},
        {"mossy_rock", 512, 4.0, rock({0.55f, 0.55f, 0.52f}, {0.32f, 0.45f, 0.18f}, 101, 0.8)},
        {"bamboo_wall_02", 512, 2.0, bamboo_culms(111)},
        {"tree_bark", 256, 4.0, bark({0.8f, 0.76f, 0.7f}, 121)},
        {"tree_leaves", 256, 3.0, leaves({0.85f, 0.88f, 0.8f}, 131)},
    };
}

// ---- skies ----

struct SkyJob {
    std::string name;
    Vec3 zenith, horizon, ground;
    Vec3 sun_col;
    double sun_pitch, sun_yaw;   // the arena sun's angles in degrees (it shines along its -z)
    double turn;                 // the arena turns the picture by this much
    double clouds;               // cover 0..1
    // Works as a switch: a value above 0 adds stars and dims the clouds to 0.15 of their
    // brightness.
    double night;                // stars
    bool trees;                  // a treeline silhouette at the horizon
    uint32_t seed;
};

std::vector<SkyJob> sky_jobs() {
    // After the four colours each row gives the sun's pitch and yaw, the turn, cloud cover, night,
    // trees and the seed. The rows are positional, so a field added in the middle of SkyJob shifts
    // them.
    return {
        {"kloofendal_48d_partly_cloudy_puresky", {0.22f, 0.42f, 0.75f}, {0.72f, 0.8f, 0.88f}, {0.42f, 0.4f, 0.36f},
         {1.0f, 0.9f, 0.7f}, -40, -38, 180, 0.45, 0, false, 7},
        {"forest_grove", {0.42f, 0.58f, 0.62f}, {0.8f, 0.84f, 0.7f}, {0.16f, 0.22f, 0.14f}, {1.0f, 0.9f, 0.65f}, -36, -48,
         200, 0.2, 0, true, 8},
        {"alps_field", {0.25f, 0.48f, 0.82f}, {0.78f, 0.86f, 0.92f}, {0.3f, 0.4f, 0.22f}, {1.0f, 0.95f, 0.8f}, -38, -30, 160,
         0.25, 0, false, 9},
        {"qwantani_night_puresky", {0.01f, 0.015f, 0.05f}, {0.06f, 0.07f, 0.14f}, {0.02f, 0.02f, 0.03f}, {0.6f, 0.7f, 0.9f},
         -30, 20, 0, 0.1, 1, false, 10},
        {"qwantani_dusk_2_puresky", {0.14f, 0.2f, 0.42f}, {0.98f, 0.58f, 0.32f}, {0.2f, 0.14f, 0.12f}, {1.0f, 0.6f, 0.3f}, -24,
         50, 0, 0.3, 0, false, 11},
        {"fouriesburg_mountain_cloudy", {0.45f, 0.52f, 0.62f}, {0.78f, 0.8f, 0.82f}, {0.35f, 0.36f, 0.34f},
         {1.0f, 0.95f, 0.85f}, -35, -40, 40, 0.75, 0, false, 12},
        {"bell_park_pier", {0.3f, 0.3f, 0.55f}, {1.0f, 0.62f, 0.36f}, {0.25f, 0.2f, 0.2f}, {1.0f, 0.65f, 0.35f}, -10, -60, 90,
         0.35, 0, false, 13},
        {"cape_hill", {0.36f, 0.5f, 0.75f}, {0.98f, 0.82f, 0.66f}, {0.35f, 0.32f, 0.28f}, {1.0f, 0.85f, 0.6f}, -18, -35, 30,
         0.3, 0, false, 14},
    };
}

// The picture's direction at (u, v), as the renderer reads a panorama.
Vec3 pano_dir(double u, double v) {
    // u = 0.5 looks along -z and u = 0.75 along +x; v = 0 is straight up and v = 1 straight down.
    // paint_sky inverts this mapping to place the sun, so the two must change together.
    const double lon = (u - 0.5) * 2 * PI, th = v * PI;
    const double r = std::sin(th);
    return {float(r * std::sin(lon)), float(std::cos(th)), float(-r * std::cos(lon))};
}

void paint_sky(const SkyJob& j, int W, int H, std::vector<Vec3>& px) {
    const double D = PI / 180;
    // Where the sun stands in the arena, and where it must be in the unturned picture.
    const Quat q = Quat::euler({float(j.sun_pitch * D), float(j.sun_yaw * D), 0});
    // The light travels along its turned -z, so the sun itself stands the opposite way.
    const Vec3 sun = -q.rotate({0, 0, -1});
    // The reverse of pano_dir's longitude plus the arena's turn. A sun along -z has u 0.5; with a
    // turn of 180 it becomes 1, which fract wraps to the left edge.
    const double u_sun = std::atan2(sun.x, -sun.z) / (2 * PI) + 0.5 + j.turn / 360.0;
    // Rounding can leave the y of a unit vector slightly beyond 1, where acos returns NaN; the
    // clamp prevents that.
    const double v_sun = std::acos(std::clamp(double(sun.y), -1.0, 1.0)) / PI;
    const Vec3 s = pano_dir(fract(u_sun), v_sun);
    Noise cloud(j.seed);
    cloud.frequency = 1.6;
    cloud.octaves = 5;
    Noise tree(j.seed + 1);
    tree.frequency = 9;
    tree.octaves = 3;
    px.assign(size_t(W) * H, {});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Vec3 d = pano_dir((x + 0.5) / W, (y + 0.5) / H);
            Vec3 c;
            if (d.y >= 0) {
                // The exponent below 1 squeezes the horizon's colour into a narrow band: at a
                // height of 0.1 the mix is already about 35 % zenith.
                const double t = std::pow(clamp01(d.y), 0.45);
                c = mix3(j.horizon, j.zenith, t);
            } else {
                // Starts a little darker than the sky's edge, so the horizon stays visible as a
                // line, and reaches the full ground colour at -0.25, roughly 14 degrees down.
                c = mix3(j.horizon * 0.85f, j.ground, smooth(0, 0.25, -d.y));
            }
            // Sun glow: a wide warm haze and a tight bright core.
            const double cs = std::max(0.0, double(dot(d, s)));
            // At the sun's centre the three terms add up to 2.45 times its colour and clip on
            // writing. Ten degrees away the haze keeps about 0.88 of its strength, the middle term
            // about 0.38 and the core nothing visible.
            c = c + j.sun_col * float(0.35 * std::pow(cs, 8) + 0.6 * std::pow(cs, 64) + 1.5 * std::pow(cs, 900));
            if (j.clouds > 0 && d.y > 0.01) {
                // Clouds on a dome: the noise is read on the direction, so the seam of the picture does not show.
                const double n = cloud.get(d.x * 1.0 / (d.y + 0.25), d.z * 1.0 / (d.y + 0.25), 0.5);
                // More cover lowers both thresholds: at 0.45 a cloud begins at 0.28 and is dense
                // at 0.625, at 0.75 it begins at 0.1 and is dense at 0.475. The upper one stays
                // above the lower for a cover of 0 or more.
                const double cover = smooth(0.55 - j.clouds * 0.6, 0.85 - j.clouds * 0.5, n + 0.5);
                const double fade = smooth(0.01, 0.12, d.y);
                const Vec3 lit = mix3(Vec3{0.78f, 0.8f, 0.84f}, Vec3{1, 0.97f, 0.92f}, clamp01(0.5 + n));
                c = mix3(c, lit * float(j.night > 0 ? 0.15 : 1.0), cover * fade * 0.9);
            }
            if (j.night > 0 && d.y > 0) {
                const int sx = int(x / 2), sy = int(y / 2);
                // Halving the coordinates makes stars two pixels wide and high. About 0.3 % of the
                // cells pass, near 200 in the upper half of a 1024 by 512 sky, and a second hash
                // sets each one's brightness.
                if (hash01(sx, sy, int(j.seed)) > 0.997) c = c + Vec3{0.9f, 0.9f, 1.0f} * float(0.6 * hash01(sy, sx, 3));
            }
            if (j.trees) {
                // A treeline: dark crowns rising a few degrees over the horizon.
                const double lon = std::atan2(d.x, -d.z);
                // The noise is read along a circle, so the treeline closes where the longitude
                // jumps from 180 to -180 degrees.
                const double top = 0.05 + 0.07 * (0.5 + 0.5 * tree.get(std::cos(lon) * 2, std::sin(lon) * 2));
                // The edges run downward: 0 at the treetop, 1 from 0.03 below it. Directions under
                // the horizon pass the test too, so the lower half also takes 85 % of the tree
                // colour.
                if (d.y < top) c = mix3(c, Vec3{0.18f, 0.26f, 0.16f}, 0.85 * smooth(top, top - 0.03, d.y));
            }
            px[size_t(y) * W + x] = c;
        }
}

// ---- sprites ----

struct SpriteJob {
    std::string name;
    int size;
    std::function<Color(double u, double v, double nz)> f;   // u, v in -1..1; nz noise in about -1..1
    // Sprites with the same size, seed and function read the same noise, which is what lets a
    // cropped sprite match its full one.
    uint32_t seed;
    // The share of f's square the picture holds, about its middle: below 1 the same sprite cropped
    // (with its noise where it was), for a smaller quad that shows the same cloud.
    double crop = 1.0;
};

std::vector<SpriteJob> sprite_jobs() {
    auto puff = [](double u, double v, double n) {
        const double r = std::sqrt(u * u + v * v) + 0.35 * n;
        // The noise was added to the radius, so it frays the rim. Squaring gives a soft falloff,
        // and the factor 1.6 below makes the cloud fully opaque where r is under about 0.21.
        const double a = clamp01(1 - r) * clamp01(1 - r);
        const float g = float(0.85 + 0.15 * n);
        return Color{g, g, g, float(clamp01(a * 1.6))};
    };
    return {
        {"smoke_07", 128, puff, 201},
        // The middle 0.8 of smoke_07, which holds 98 % of its cover: drawn 0.8 times the size, the
        // arenas' mist puffs look as before on 0.64 of the pixels, and the rasteriser blends each one.
        {"mist_puff", 128, puff, 201, 0.8},
        {"smoke_02", 128, puff, 202},
        {"plume_puff", 128, puff, 202, 0.8},  // the middle of smoke_02, as mist_puff is of smoke_07
        {"circle_05", 64,
         [](double u, double v, double) {
             const double r = std::sqrt(u * u + v * v);
             return Color{1, 1, 1, float(std::pow(clamp01(1 - r), 2.2))};
         },
         203},
        {"spark_01", 64,
         [](double u, double v, double) {
             const double r = std::sqrt(u * u + v * v);
             // One ray along each axis, a sixth of the half picture wide to either side. The next
             // line multiplies them by 1 - r so that they end inside the picture's rim.
             const double rays = std::pow(clamp01(1 - std::fabs(u) * 6), 3) + std::pow(clamp01(1 - std::fabs(v) * 6), 3);
             const double a = clamp01(std::pow(clamp01(1 - r), 3) * 1.6 + rays * clamp01(1 - r));
             return Color{1, 1, 1, float(a)};
         },
         204},
        {"flame_04", 128,
         [](double u, double v, double n) {
             // A teardrop pointing up (v grows down the picture).
             const double w = 0.55 * clamp01((v + 1) * 0.6) + 0.05;
             // The sway grows toward the tip: the noise moves the centre line by 0.24 of its value
             // at v = -1 and by nothing at v = 1, so the flame's foot stands still.
             const double d = std::fabs(u + 0.12 * n * (1 - v)) / w;
             const double a = clamp01(1 - d) * smooth(-1, -0.3, v) * (1 - smooth(0.6, 1.0, v));
             return Color{1, float(0.75 + 0.25 * (1 - d)), float(0.5 + 0.5 * (1 - d)), float(clamp01(a * 1.5))};
         },
         205},
    };
}

void write_sprite(const SpriteJob& j, const std::string& path) {
    Image img(j.size, j.size);
    Noise n(j.seed);
    // Scaled with the size so that small and large sprites show the same number of noise features:
    // 0.05 over 128 pixels or 0.1 over 64.
    n.frequency = 0.05 * 128.0 / j.size;
    n.octaves = 4;
    for (int y = 0; y < j.size; ++y)
        for (int x = 0; x < j.size; ++x) {
            // A crop below 1 shrinks the square of f that the pixels span. At size 128 and crop
            // 0.8 the first column has u = -0.794 and reads the noise at 12.7, where the full
            // sprite has it.
            const double u = ((x + 0.5) / j.size * 2 - 1) * j.crop, v = ((y + 0.5) / j.size * 2 - 1) * j.crop;
            // The noise at the spot of the uncropped picture (at crop 1, the pixel itself).
            const double nx = (u + 1) * 0.5 * j.size - 0.5, ny = (v + 1) * 0.5 * j.size - 0.5;
            img.set_pixel(x, y, j.f(u, v, n.get(nx, ny)));
        }
    img.save_png(path);
}


// ---- the sea floor, the volcano, the snow, the pier and the wall ----

std::vector<TexJob> more_texture_jobs() {
    return {
        {"coral_ground_02", 512, 3.0, ground({0.82f, 0.76f, 0.6f}, {0.7f, 0.66f, 0.52f}, {0.95f, 0.9f, 0.8f}, 141, 0.6)},
        {"volcanic_rock_tiles", 512, 3.5,
         stone_blocks({0.4f, 0.38f, 0.37f}, {0.12f, 0.1f, 0.1f}, {128, 96, 5, true, true}, 0.18, 161, 0.45)},
        {"burned_ground_01", 512, 3.0, ground({0.22f, 0.18f, 0.16f}, {0.38f, 0.3f, 0.26f}, {0.08f, 0.07f, 0.07f}, 171, 0.7)},
        {"snow_02", 512, 1.5, ground({0.92f, 0.94f, 0.97f}, {0.98f, 0.99f, 1.0f}, {0.84f, 0.88f, 0.94f}, 181, 0.4)},
        {"wood_floor_deck", 512, 2.5, planks({0.6f, 0.44f, 0.3f}, 51.2, 0.02, 191, 0.1)},
        {"weathered_planks", 512, 3.0, planks({0.56f, 0.5f, 0.44f}, 64, 0.03, 201, 0.18)},
        {"castle_brick_07", 512, 3.5,
         stone_blocks({0.72f, 0.62f, 0.52f}, {0.5f, 0.46f, 0.42f}, {64, 32, 3, true, false}, 0.15, 211, 0.35)},
    };
}

// ---- the falls, the cloud palace and the lantern market: their surfaces, sky and damage sprites ----

std::vector<TexJob> falls_palace_market_textures() {
    return {
        {"rock_wall_06", 512, 4.5, rock({0.6f, 0.6f, 0.58f}, {0.36f, 0.44f, 0.3f}, 141, 0.35)},
        {"marble_tiles", 512, 1.5,
         stone_blocks({0.93f, 0.93f, 0.9f}, {0.62f, 0.64f, 0.6f}, {128, 128, 2.5, false, false}, 0.05, 151, 0.1)},
        {"cobblestone_floor_02", 512, 5.0,
         stone_blocks({0.58f, 0.56f, 0.53f}, {0.16f, 0.15f, 0.14f}, {52, 40, 6, true, true}, 0.22, 161, 0.5)},
        {"wood_planks", 512, 2.5, planks({0.7f, 0.5f, 0.32f}, 48, 0.025, 171, 0.14)},
    };
}

std::vector<SkyJob> falls_palace_market_skies() {
    return {
        {"cloud_layers", {0.3f, 0.52f, 0.86f}, {0.86f, 0.9f, 0.96f}, {0.92f, 0.94f, 0.98f}, {1.0f, 0.95f, 0.85f}, -40, -28,
         90, 0.6, 0, false, 15},
    };
}

std::vector<SpriteJob> falls_palace_market_sprites() {
    // A dark blotch with a ragged rim, its middle burnt deepest.
    auto scorch = [](double u, double v, double n) {
        const double r = std::sqrt(u * u + v * v) + 0.28 * n;
        // Fully opaque up to a radius of about 0.56 and gone at 0.85; the noise in r moves both
        // limits and tears the rim.
        const double a = clamp01((0.85 - r) * 3.5);
        return Color{1, 1, 1, float(a * (0.75 + 0.25 * clamp01(1 - r)))};
    };
    return {
        {"dirt_01", 64,
         [](double u, double v, double n) {
             const double r = std::sqrt(u * u + v * v) + 0.5 * n;
             return Color{1, 1, 1, float(clamp01((0.8 - r) * 2.5))};
         },
         211},
        {"dirt_02", 128,
         [](double u, double v, double n) {
             // Scuffed dust: blotchy cover fading to the rim.
             const double r = std::sqrt(u * u + v * v);
             const double cover = smooth(-0.2, 0.4, n + 0.3 * (1 - r));
             return Color{1, 1, 1, float(cover * clamp01((1 - r) * 2))};
         },
         212},
        {"star_01", 64,
         [](double u, double v, double) {
             // Five points round a bright middle.
             const double r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
             // |cos(2.5a)| peaks every 72 degrees, hence five points, with the radius running from
             // 0.35 between them to 0.9 at the tips. Its value is the same at a = -180 and 180
             // degrees, so no seam appears.
             const double edge = 0.35 + 0.55 * std::pow(std::fabs(std::cos(2.5 * a)), 3);
             return Color{1, 1, 1, float(clamp01((edge - r) * 6) + 0.6 * std::pow(clamp01(1 - r * 2), 2))};
         },
         213},
        {"scratch_01", 128,
         [](double u, double v, double n) {
             // Four claw strokes across the picture, thinning toward their ends.
             double a = 0;
             for (int k = 0; k < 4; ++k) {
                 const double off = -0.45 + 0.3 * k + 0.05 * n;
                 const double d = std::fabs(v - (0.35 * u + off));
                 const double w = 0.035 * (1 - u * u);
                 // Taking the maximum keeps overlapping strokes from adding up. The first factor
                 // softens a stroke's sides over 0.02; the second fades its ends between |u| = 0.7
                 // and 0.9.
                 a = std::max(a, clamp01((w - d) / 0.02) * clamp01((0.9 - std::fabs(u)) * 5));
             }
             return Color{1, 1, 1, float(a)};
         },
         214},
        {"scorch_01", 128, scorch, 215},
        {"scorch_02", 128, scorch, 216},
        {"scorch_03", 128, scorch, 217},
        {"magic_03", 64,
         [](double u, double v, double) {
             // A four-pointed glint over a soft glow.
             const double r = std::sqrt(u * u + v * v);
             // The product u * v is near 0 along both axes, so the light gathers into a cross and
             // vanishes once |u * v| reaches 0.025.
             const double rays = std::pow(clamp01(1 - std::fabs(u * v) * 40), 4) * clamp01(1 - r);
             return Color{1, 1, 1, float(clamp01(rays + 0.8 * std::pow(clamp01(1 - r * 1.6), 2)))};
         },
         218},
    };
}

template <class T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_arena_textures OUT_DIR (the arenas' asset folder, assets/stages)\n");
        return 2;
    }
    const std::string out = argv[1];
    // The folders must exist before the workers start, since the jobs only open files inside them.
    for (const char* sub : {"/tex", "/sky", "/fx"})
        if (!Files::make_dirs(out + sub)) {
            std::fprintf(stderr, "make_arena_textures: cannot make %s%s\n", out.c_str(), sub);
            return 1;
        }
    // One job per picture, shared out over a few threads.
    std::vector<std::function<bool()>> jobs;
    std::vector<std::string> written;
    for (const auto& t : joined(joined(texture_jobs(), falls_palace_market_textures()), more_texture_jobs())) {
        const std::string diff = out + "/tex/" + t.name + "_diff.jpg", nor = out + "/tex/" + t.name + "_nor.jpg";
        // Listed here on the main thread in table order, so GENERATED.txt does not depend on which
        // worker finishes first.
        written.push_back("tex/" + t.name + "_diff.jpg");
        written.push_back("tex/" + t.name + "_nor.jpg");
        // Captures copies: t refers to an element of a temporary list that is gone after the loop,
        // while the job runs later.
        jobs.push_back([t, diff, nor] {
            Surface s(t.size, t.size);
            t.paint(s);
            return write_jpg(diff, s.w, s.h, s.col) && write_jpg(nor, s.w, s.h, normals_of(s, t.normal_strength));
        });
    }
    for (const auto& k : joined(sky_jobs(), falls_palace_market_skies())) {
        const std::string p = out + "/sky/" + k.name + ".jpg";
        written.push_back("sky/" + k.name + ".jpg");
        jobs.push_back([k, p] {
            std::vector<Vec3> px;
            paint_sky(k, 1024, 512, px);
            return write_jpg(p, 1024, 512, px);
        });
    }
    for (const auto& sp : joined(sprite_jobs(), falls_palace_market_sprites())) {
        const std::string p = out + "/fx/" + sp.name + ".png";
        written.push_back("fx/" + sp.name + ".png");
        jobs.push_back([sp, p] {
            write_sprite(sp, p);
            return true;
        });
    }
    // Each worker draws the next index atomically, so a job runs exactly once, and a worker stops
    // at the first index past the end. The jobs vector is not changed while they run.
    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    // hardware_concurrency may return 0 when the count is unknown; the lower bound then still
    // gives one worker.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back([&] {
            for (size_t k; (k = next++) < jobs.size();)
                if (!jobs[k]()) ++failed;
        });
    // Joining first makes the failure count final and keeps the locals the workers hold by
    // reference alive until they are done.
    for (auto& th : pool) th.join();
    if (failed) {
        std::fprintf(stderr, "make_arena_textures: %d pictures could not be written below %s\n", int(failed), out.c_str());
        return 1;
    }
    std::string list = "# Stand-in pictures written by tools/make_arena_textures.cpp at build time (not kept in git).\n";
    for (const auto& w : written) list += w + "\n";
    // Comes last, so the list is not written by a run in which a job reported failure.
    if (!Files::write(out + "/GENERATED.txt", list)) return 1;
    return 0;
}
