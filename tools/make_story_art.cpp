// Writes the stand-in pictures of the story pages (story/KEY.jpg: the opening pages, Zhan's two
// pages and each fighter's ending) and of the martial-arts scrolls (scrolls/FID_KEY.png, one per
// illustrated lesson) below the folder given (the build passes assets). Ink-wash scenes and brush
// figures from seeded noise: the same pictures on every run.
//
//   make_story_art OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/hud/scrolls.h"
#include "platform/io/files.h"
#include "platform/io/noise.h"
#include "platform/render/scene_math.h"
#include "sim/moves.h"

using namespace velmora;

namespace {

constexpr double PI = 3.14159265358979323846;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// The weight is clamped here, so callers may pass sums or ramps that run past 0 or 1 and still
// land on one of the two colours.
Vec3 mix3(Vec3 a, Vec3 b, double t) { return a + (b - a) * float(clamp01(t)); }

// 32-bit FNV-1a; the unsigned multiply wraps by design. Reading bytes as unsigned char keeps the
// result the same whether plain char is signed or not. Every noise field, jitter and pose choice
// hangs on this value, so changing the hash repaints everything.
uint32_t seed_of(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Pixels are stored row by row with y growing downward, as float colours that are only clamped to
// 0..1 when written out.
struct Picture {
    int w, h;
    std::vector<Vec3> px;
    Picture(int w_, int h_, Vec3 fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    void blend(int x, int y, Vec3 c, double a) {
        // Dropping pixels outside the picture lets the seal, cracks and other shapes be drawn
        // without clipping by the caller.
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0) return;
        Vec3& p = px[size_t(y) * w + x];
        p = mix3(p, c, a);
    }
    // A round-ended stroke from a to b, radius r, with a soft edge a pixel and a half wide.
    void stroke(Vec2 a, Vec2 b, double r, Vec3 c, double alpha = 1.0) {
        // The box around the segment is grown by r + 2, which leaves room for the soft edge that
        // ends 0.75 pixels beyond r.
        const int x0 = int(std::floor(std::min(a.x, b.x) - r - 2)), x1 = int(std::ceil(std::max(a.x, b.x) + r + 2));
        const int y0 = int(std::floor(std::min(a.y, b.y) - r - 2)), y1 = int(std::ceil(std::max(a.y, b.y) + r + 2));
        // The floor on the squared length avoids dividing by zero when a equals b; t then stays 0
        // and the stroke becomes a disc.
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = std::max(1e-9, dx * dx + dy * dy);
        for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
                // Projects the pixel onto the segment; clamping t to the ends is what makes the
                // caps round.
                const double t = clamp01(((x - a.x) * dx + (y - a.y) * dy) / len2);
                const double d = std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
                // Coverage is 0.5 at distance r, full at r - 0.75 and zero at r + 0.75.
                blend(x, y, c, alpha * clamp01((r - d) / 1.5 + 0.5));
            }
    }
    void disc(Vec2 c, double r, Vec3 col, double alpha = 1.0) { stroke(c, c, r, col, alpha); }
    // Built from short strokes, at least 24 and otherwise about one per pixel of radius. The width
    // is a stroke radius, so the line is about twice that thick. Neighbouring strokes overlap, so
    // with alpha below 1 the line comes out denser than alpha: two passes at 0.35 already give
    // 0.58.
    void ring(Vec2 c, double r, double width, Vec3 col, double alpha = 1.0) {
        const int n = std::max(24, int(r));
        for (int i = 0; i < n; ++i) {
            const double a0 = 2 * PI * i / n, a1 = 2 * PI * (i + 1) / n;
            stroke({float(c.x + r * std::cos(a0)), float(c.y + r * std::sin(a0))},
                   {float(c.x + r * std::cos(a1)), float(c.y + r * std::sin(a1))}, width, col, alpha);
        }
    }
};

bool write_jpg(const std::string& path, const Picture& p) {
    std::vector<unsigned char> rgb(p.px.size() * 3);
    // Clamping before the cast keeps colours outside 0..1 from wrapping round to a wrong byte.
    for (size_t i = 0; i < p.px.size(); ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = static_cast<unsigned char>(std::lround(clamp01(p.px[i][k]) * 255.0));
    return stbi_write_jpg(path.c_str(), p.w, p.h, 3, rgb.data(), 88) != 0;
}

bool write_png(const std::string& path, const Picture& p) {
    std::vector<unsigned char> rgb(p.px.size() * 3);
    for (size_t i = 0; i < p.px.size(); ++i)
        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = static_cast<unsigned char>(std::lround(clamp01(p.px[i][k]) * 255.0));
    // The last argument is the row stride in bytes; rows are packed with no padding, three bytes a
    // pixel.
    return stbi_write_png(path.c_str(), p.w, p.h, 3, rgb.data(), p.w * 3) != 0;
}

// A brush figure: hips at `hip`, height `s` pixels, limbs by angles (radians from straight down).
struct Pose {
    double lean = 0.0;                   // torso from upright, + forward (right)
    // The elbow angle is added to the shoulder angle, so 2.2 and 0.3 point the forearm at 2.5.
    // Knees work the same way. The order of the fields matters, because pose_for fills them by
    // position.
    double arm_l = 0.6, fore_l = 0.3;    // lead arm: shoulder and elbow
    double arm_r = -0.5, fore_r = -0.2;
    double leg_l = 0.35, shin_l = 0.0;   // lead leg: hip and knee
    double leg_r = -0.35, shin_r = 0.0;
};

// Because y grows downward, angle 0 points down, about 1.57 points right and about 3.14 points up.
Vec2 limb(Vec2 from, double angle, double len) {
    return {float(from.x + std::sin(angle) * len), float(from.y + std::cos(angle) * len)};
}

// Returns the lead hand, where a staff or blade is held.
Vec2 figure(Picture& p, Vec2 hip, double s, const Pose& q, Vec3 ink, double r) {
    // The torso rises from the hip, hence the minus on the cosine. Upright with straight legs the
    // parts add up to nearly s: 0.25 + 0.25 for the leg, 0.32 torso, 0.09 to the head centre and
    // 0.065 head radius make 0.975.
    const Vec2 neck = {float(hip.x + std::sin(q.lean) * 0.32 * s), float(hip.y - std::cos(q.lean) * 0.32 * s)};
    const Vec2 head = {float(neck.x + std::sin(q.lean) * 0.09 * s), float(neck.y - std::cos(q.lean) * 0.09 * s)};
    p.stroke(hip, neck, r * 1.35, ink);
    p.disc(head, 0.065 * s, ink);
    // The shoulders sit 12% of the way from the neck back to the hip, so they follow the lean.
    const Vec2 sh = {float(neck.x + (hip.x - neck.x) * 0.12), float(neck.y + (hip.y - neck.y) * 0.12)};
    const Vec2 el_l = limb(sh, q.arm_l, 0.17 * s), el_r = limb(sh, q.arm_r, 0.17 * s);
    const Vec2 hand_l = limb(el_l, q.arm_l + q.fore_l, 0.16 * s);
    const Vec2 hand_r = limb(el_r, q.arm_r + q.fore_r, 0.16 * s);
    p.stroke(sh, el_r, r, ink);
    p.stroke(el_r, hand_r, r * 0.9, ink);
    p.stroke(sh, el_l, r, ink);
    p.stroke(el_l, hand_l, r * 0.9, ink);
    const Vec2 kn_l = limb(hip, q.leg_l, 0.25 * s), kn_r = limb(hip, q.leg_r, 0.25 * s);
    p.stroke(hip, kn_l, r * 1.1, ink);
    // In the "stance" pose the lead thigh is at 0.85 and the knee at -0.75, so the shin ends up at
    // 0.1, almost upright under a wide thigh.
    p.stroke(kn_l, limb(kn_l, q.leg_l + q.shin_l, 0.25 * s), r, ink);
    p.stroke(hip, kn_r, r * 1.1, ink);
    p.stroke(kn_r, limb(kn_r, q.leg_r + q.shin_r, 0.25 * s), r, ink);
    return hand_l;
}

// Any key not named here gets the weapon pose. The held objects are not part of the pose;
// scroll_picture draws them, and only for an exact "staff" or "weapon".
Pose pose_for(const std::string& key, double jitter) {
    Pose q;
    // Angles from straight down, + toward the front (right): lean, lead arm, lead forearm, rear arm,
    // rear forearm, lead thigh, lead shin, rear thigh, rear shin.
    if (key == "stance") {   // a wide, low stance, fists chambered at the hips
        q = {0.0, -0.5, 2.0, -0.6, 2.1, 0.85, -0.75, -0.85, 0.75};
    } else if (key == "hand") {   // one palm pushed out, the other guarding
        q = {0.1, 1.57, 0.0, 0.6, 1.6, 0.35, -0.1, -0.3, 0.1};
    } else if (key == "move") {   // a lunging strike
        q = {0.35, 1.6, 0.0, -0.8, 0.3, 0.9, -0.5, -0.6, -0.1};
    } else if (key == "walk") {   // a step, arms loose
        q = {0.1, 0.4, 0.3, -0.4, 0.3, 0.45, -0.2, -0.4, -0.15};
    } else if (key == "staff") {
        q = {0.05, 1.0, 0.6, 0.7, 1.2, 0.5, -0.1, -0.5, 0.1};
    } else {   // weapon: the lead hand raised
        q = {0.2, 2.2, 0.3, -0.5, 1.0, 0.6, -0.2, -0.6, 0.2};
    }
    // With jitter in -1..1 this turns the lead arm by up to 0.15 radians and the lead leg by up to
    // 0.08. Forearm and shin turn along, since their angles are relative.
    q.arm_l += jitter * 0.15;
    q.leg_l += jitter * 0.08;
    return q;
}

// One scroll illustration: parchment, a faint circle of ink wash, the figure, a red seal.
Picture scroll_picture(const std::string& fid, const std::string& key) {
    // Seeding from both fighter and key gives two fighters different paper and a slightly
    // different pose for the same lesson.
    const uint32_t seed = seed_of(fid + "/" + key);
    const int n = 384;
    Picture p(n, n, {0.93f, 0.87f, 0.72f});
    Noise fib(seed);
    fib.frequency = 0.02;
    fib.octaves = 4;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampling x slowly and y quickly stretches the first noise sideways into horizontal
            // fibres; the second adds even mottling.
            const double f = fib.get(x * 0.4, y * 3.0) * 0.5 + fib.get(x, y) * 0.5;
            // Rises from 0 at the border to 1 at 40 pixels in, which browns the margin of the
            // sheet.
            const double edge = std::min({x, y, n - 1 - x, n - 1 - y}) / 40.0;
            Vec3 c = mix3({0.95f, 0.9f, 0.76f}, {0.82f, 0.72f, 0.52f}, 0.5 + f * 0.6);
            c = mix3({0.62f, 0.48f, 0.3f}, c, clamp01(edge));
            p.px[size_t(y) * n + x] = c;
        }
    const Vec3 ink{0.1f, 0.08f, 0.07f};
    // Drawn before the figure so that the figure stands in front of it.
    p.ring({n * 0.5f, n * 0.5f}, n * 0.36, 5.0, {0.35f, 0.3f, 0.25f}, 0.35);
    // Maps the seed to -1 up to just under 1; a remainder of 250 gives -0.5.
    const double jitter = (seed % 1000) / 500.0 - 1.0;
    const Pose q = pose_for(key, jitter);
    const double s = n * 0.62;
    const Vec2 hip{float(n * 0.48), float(n * 0.5)};
    const Vec2 hand = figure(p, hip, s, q, ink, 6.0);
    // The staff is centred on the lead hand and runs from lower left to upper right; the blade
    // below starts at the hand instead.
    if (key == "staff") p.stroke({float(hand.x - 0.35 * s), float(hand.y + 0.3 * s)}, {float(hand.x + 0.35 * s), float(hand.y - 0.3 * s)}, 3.5, {0.35f, 0.2f, 0.1f});
    if (key == "weapon") p.stroke(hand, {float(hand.x + 0.3 * s), float(hand.y - 0.18 * s)}, 2.5, {0.45f, 0.45f, 0.5f});
    if (key == "walk")
        for (int i = 0; i < 4; ++i) p.disc({float(n * (0.2 + 0.18 * i)), float(n * (0.9 - 0.012 * (i % 2)))}, 7, ink, 0.45);
    // Rings of radius 18, 30 and 42 fade outward from the striking hand, with alpha 0.5, 0.38 and
    // 0.26.
    if (key == "move")
        for (int i = 0; i < 3; ++i) p.ring({float(hand.x), float(hand.y)}, 18.0 + 12.0 * i, 1.5, ink, 0.5 - 0.12 * i);
    // The red seal, its square cut by a white cross.
    const Vec2 c{float(n * 0.84), float(n * 0.84)};
    // A 45-pixel square around (322, 322) with a cross 5 pixels wide; the alpha of 0.85 lets some
    // paper show through.
    for (int y = -22; y <= 22; ++y)
        for (int x = -22; x <= 22; ++x)
            p.blend(int(c.x) + x, int(c.y) + y, (std::abs(x) < 3 || std::abs(y) < 3) ? Vec3{0.95f, 0.9f, 0.8f} : Vec3{0.72f, 0.12f, 0.1f}, 0.85);
    return p;
}

// main fills the colours and sun_at by position and leaves the flags at their defaults, so
// reordering these fields would silently swap colours. sky_low also serves as the mist colour on
// the ridges.
struct Backdrop {
    Vec3 sky_top, sky_low, sun, ridge_far, ridge_near;
    Vec2 sun_at;      // fractions of the picture
    bool figure = true;
    bool chains = false;
    bool cracks = false;
};

// Paints back to front: sky and sun, ridges, figure, chains, cracks. The key is only a seed, so
// passing a different string for the same page changes its clouds, its ridges and possibly its
// pose.
Picture story_picture(const std::string& key, const Backdrop& sc) {
    const int w = 960, h = 540;
    const uint32_t seed = seed_of(key);
    Picture p(w, h, sc.sky_low);
    Noise cloud(seed);
    cloud.frequency = 0.004;
    cloud.octaves = 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = double(y) / h;
            // The factor 1.2 reaches the low sky colour at five sixths of the height, row 450, and
            // holds it from there down.
            Vec3 c = mix3(sc.sky_top, sc.sky_low, t * 1.2);
            // Scaling y by 2.5 flattens the clouds into wide bands. Negative noise adds no cloud,
            // and the white fades out toward the bottom.
            const double cl = cloud.get(x, y * 2.5);
            c = mix3(c, Vec3{1.f, 1.f, 1.f}, clamp01(cl * 0.8) * 0.25 * (1.0 - t));
            const double ds = std::hypot(x - sc.sun_at.x * w, y - sc.sun_at.y * h);
            // A disc fading over 60 pixels plus a wide halo. The sum is 1.35 at the centre and is
            // clamped, leaving about 19 pixels of pure sun colour; at 60 pixels only the halo's
            // 0.25 remains.
            c = mix3(c, sc.sun, clamp01(1.0 - ds / 60.0) + 0.35 * std::exp(-ds / 180.0));
            p.px[size_t(y) * w + x] = c;
        }
    // Three ridges, far to near, each misted toward the sky at its foot.
    for (int layer = 0; layer < 3; ++layer) {
        // Each layer has its own seed, so the ridges do not repeat one outline.
        Noise ridge(seed + 17u * uint32_t(layer + 1));
        ridge.frequency = 0.006 * (1 + layer * 0.6);
        ridge.octaves = 4;
        // The base lines lie at 50%, 64% and 78% of the height, while the allowed rise shrinks
        // from 28% to 16%, so nearer ridges sit lower and leave the far ones visible.
        const double base = h * (0.5 + 0.14 * layer);
        const Vec3 col = mix3(sc.ridge_far, sc.ridge_near, layer / 2.0);
        for (int x = 0; x < w; ++x) {
            const double top = base - (ridge.get(x, layer * 100.0) * 0.5 + 0.5) * h * (0.28 - 0.06 * layer);
            for (int y = std::max(0, int(top)); y < h; ++y) {
                const double mist = clamp01((y - top) / (h * 0.25));
                // The last argument softens the skyline: with top at 200.3, row 200 is covered 0.2
                // and row 201 fully. Mist grows over 135 rows to 0.6 on the far ridge but only 0.2
                // on the nearest.
                p.blend(x, y, mix3(col, sc.sky_low, mist * (0.6 - 0.2 * layer)), clamp01(y - top + 0.5));
            }
        }
    }
    const Vec3 ink{0.06f, 0.05f, 0.05f};
    if (sc.figure) {
        // The seed's parity picks one of the two empty-handed poses, so the returned hand position
        // is not needed.
        Pose q = pose_for((seed % 2) ? "stance" : "hand", 0.0);
        figure(p, {float(w * 0.62), float(h * 0.64)}, h * 0.42, q, ink, 7.0);
    }
    if (sc.chains) {
        // Two runs of nine links come in from left and right and just cross in the middle, ending
        // at x 488 and 472. A spacing of 26 is less than a link's outer width of about 30, so
        // neighbours interlock.
        for (int i = 0; i < 9; ++i) {
            p.ring({float(w * 0.5 - 200 + 26 * i), float(h * 0.42 + 8 * std::sin(i))}, 12, 3, {0.3f, 0.3f, 0.32f});
            p.ring({float(w * 0.5 + 200 - 26 * i), float(h * 0.42 + 8 * std::cos(i))}, 12, 3, {0.3f, 0.3f, 0.32f});
        }
    }
    if (sc.cracks) {
        Noise wob(seed + 5);
        wob.frequency = 0.05;
        // Six cracks start near the bottom edge and climb 12 steps of 18 pixels, 216 in all.
        // Sampling the noise at a different place for each k makes them wander separately.
        for (int k = 0; k < 6; ++k) {
            Vec2 a{float(w * (0.15 + 0.14 * k)), float(h * 0.98)};
            for (int i = 0; i < 12; ++i) {
                const Vec2 b{float(a.x + 14 * wob.get(k * 50.0, i * 10.0) * 2), float(a.y - 18)};
                p.stroke(a, b, 2.0, {1.f, 0.8f, 0.35f});
                a = b;
            }
        }
    }
    return p;
}

Vec3 rgb_of(const Rgb& c) { return {float(c.r), float(c.g), float(c.b)}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_story_art OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    // Both folders must exist before any job runs, as the jobs only open files inside them.
    if (!Files::make_dirs(out + "/story") || !Files::make_dirs(out + "/scrolls")) {
        std::fprintf(stderr, "make_story_art: cannot make the folders under %s\n", out.c_str());
        return 1;
    }
    // Every picture is a job of its own, painted on a few threads; the list keeps the jobs' order.
    struct Job {
        std::string rel;
        std::function<bool(const std::string& path)> paint;
    };
    std::vector<Job> jobs;

    const Backdrop dawn{{0.35f, 0.45f, 0.7f}, {0.95f, 0.75f, 0.55f}, {1.f, 0.9f, 0.7f}, {0.45f, 0.42f, 0.5f},
                        {0.12f, 0.12f, 0.15f}, {0.3f, 0.35f}};
    for (int i = 1; i <= 5; ++i) {
        Backdrop sc = dawn;
        // The sun moves right and up from page to page, from (0.35, 0.39) on the first to (0.95,
        // 0.27) on the fifth.
        sc.sun_at = {float(0.2 + 0.15 * i), float(0.42 - 0.03 * i)};
        sc.figure = i % 2 == 1;
        const std::string rel = "story/intro_" + std::to_string(i) + ".jpg";
        // The captures are copies because the job runs after this loop's locals are gone. The
        // parameter p is the full output path, while rel here is only the seed.
        jobs.push_back({rel, [rel, sc](const std::string& p) { return write_jpg(p, story_picture(rel, sc)); }});
    }
    Backdrop chained{{0.12f, 0.05f, 0.1f}, {0.45f, 0.12f, 0.12f}, {0.9f, 0.3f, 0.2f}, {0.25f, 0.1f, 0.12f},
                     {0.05f, 0.03f, 0.04f}, {0.5f, 0.3f}};
    chained.chains = true;
    jobs.push_back({"story/zhan_1.jpg", [chained](const std::string& p) { return write_jpg(p, story_picture("zhan_1", chained)); }});
    Backdrop freed{{0.2f, 0.12f, 0.08f}, {0.9f, 0.55f, 0.2f}, {1.f, 0.85f, 0.45f}, {0.35f, 0.2f, 0.12f},
                   {0.08f, 0.05f, 0.04f}, {0.5f, 0.25f}};
    freed.cracks = true;
    jobs.push_back({"story/zhan_2.jpg", [freed](const std::string& p) { return write_jpg(p, story_picture("zhan_2", freed)); }});

    for (const std::string& fid : Moves::ORDER) {
        const RosterEntry* e = Moves::fighter(fid);
        // An id without a roster entry still gets an ending page, in a neutral tan.
        const Vec3 el = e ? rgb_of(Moves::element_color(e->element)) : Vec3{0.8f, 0.7f, 0.5f};
        const Backdrop end{mix3(el, {0.1f, 0.1f, 0.2f}, 0.6), mix3(el, {1.f, 0.95f, 0.85f}, 0.55), {1.f, 0.95f, 0.8f},
                           mix3(el, {0.3f, 0.3f, 0.35f}, 0.7), {0.08f, 0.08f, 0.1f}, {0.7f, 0.3f}};
        const std::string rel = "story/end_" + fid + ".jpg";
        jobs.push_back({rel, [rel, end](const std::string& p) { return write_jpg(p, story_picture(rel, end)); }});

        // Lessons may share an image; the set keeps one job per key, so two threads never write
        // the same scroll file.
        std::set<std::string> keys;
        for (const ScrollPage& page : Scrolls::pages(fid))
            if (!page.image.empty()) keys.insert(page.image);
        for (const std::string& k : keys) {
            const std::string path = Scrolls::image_path(fid, k);   // "assets/scrolls/..."
            // Cuts the leading folder, since OUT_DIR takes its place: "assets/scrolls/a.png"
            // becomes "scrolls/a.png". Without a slash, npos + 1 wraps to 0 and the path stays
            // whole.
            jobs.push_back({path.substr(path.find('/') + 1),
                            [fid, k](const std::string& p) { return write_png(p, scroll_picture(fid, k)); }});
        }
    }

    // One char per job, not vector<bool>, whose packed bits would make threads writing
    // neighbouring results race.
    std::vector<char> ok(jobs.size(), 0);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker.
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            // The atomic increment hands each index to exactly one thread. The jobs vector must
            // not change while the pool runs, as the workers read it without a lock.
            for (size_t i; (i = next++) < jobs.size();) ok[i] = jobs[i].paint(out + "/" + jobs[i].rel) ? 1 : 0;
        });
    // Joining before the results are read also makes the workers' plain writes to ok visible here.
    for (auto& th : pool) th.join();
    std::string list;
    int bad = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (ok[i]) {
            list += jobs[i].rel + "\n";
        } else {
            std::fprintf(stderr, "make_story_art: cannot write %s/%s\n", out.c_str(), jobs[i].rel.c_str());
            ++bad;
        }
    }
    // A single failed picture leaves the list unwritten and the exit code at 1, though the
    // pictures that succeeded stay on disk.
    if (bad) return 1;
    // Written last: the build watches this list.
    if (!Files::write(out + "/story/GENERATED.txt", list)) return 1;
    return 0;
}
