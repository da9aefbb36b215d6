// Small float vector, quaternion and matrix types of the render side (the simulation keeps its own doubles).
#pragma once

#include <cmath>
#include <cstdint>

namespace velmora {

// Gives the render side its value types, from plain vectors up to whole placements. A Transform
// keeps translation, rotation and scale apart, so placements can be chained parent * child;
// matrix() bakes one into a column-major Mat4 through Mat4::trs, and to_transform takes such a
// matrix apart again. Products read right to left for Quat, Mat4 and Transform alike: the right
// operand acts on a point first. The rotation code counts on unit quaternions, and several
// functions re-normalise their result to keep it so. Color stands apart: it holds sRGB values, and
// linear() has to be applied before they enter lighting sums.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3&) const = default;
    // Index 2 and any other value outside 0 and 1 return z; there is no range check.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float length_sq() const { return x * x + y * y + z * z; }
    // A vector too short to have a direction gives the zero vector instead of a division by zero.
    // Mat4::look_at relies on this: it tests the result for zero length to find degenerate input.
    Vec3 normalized() const { float l = length(); return l > 1e-20f ? *this / l : Vec3{0, 0, 0}; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: X cross Y gives Z. The result is a unit vector only if a and b are unit and
// perpendicular.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// t is not clamped, so values outside 0..1 extrapolate beyond a or b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    Vec3 xyz() const { return {x, y, z}; }
    bool operator==(const Vec4&) const = default;
};

// Colours are non-linear sRGB values in 0..1 (above 1 for over-bright emission), as artists pick them.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha is scaled together with the colour: opaque white times 0.5 is also half transparent.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    Color lerp(Color o, float t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t}; }
    // 0xRRGGBBAA
    static Color hex(uint32_t v) {
        // Example: 0xFF8000FF gives r = 1, g = 128 / 255 = 0.502, b = 0 and a = 1.
        return {((v >> 24) & 255) / 255.f, ((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
    }
    // The sRGB decoding curve: 0.5 becomes about 0.214. Negative input falls in the straight
    // segment, so pow never sees a negative base; values above 1 simply continue along the curve.
    static float to_linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
    // Alpha is a coverage and not a light value, so it passes through unconverted.
    Color linear() const { return {to_linear(r), to_linear(g), to_linear(b), a}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The angle is in radians and is halved because rotate() applies the quaternion on both sides.
    // The axis may have any non-zero length. Example: a quarter turn about Y gives (0, 0.7071, 0,
    // 0.7071).
    static Quat axis_angle(Vec3 axis, float angle) {
        Vec3 a = axis.normalized();
        float s = std::sin(angle * 0.5f);
        return {a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f)};
    }
    // Rotation applied Y (yaw), then X (pitch), then Z (roll) in the parent frame: R = Ry * Rx * Rz.
    static Quat euler(Vec3 e) {
        // A vector meets the rightmost factor first, so its Z turn happens before X and Y.
        // Swapping factors gives a different orientation for the same three angles, which are in
        // radians.
        return axis_angle({0, 1, 0}, e.y) * axis_angle({1, 0, 0}, e.x) * axis_angle({0, 0, 1}, e.z);
    }
    // Hamilton product: (a * b).rotate(v) equals a.rotate(b.rotate(v)), so the order of the
    // operands matters.
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
    // Example: a quarter turn about Y on (1, 0, 0) has t = (0, 0, -1.414); t * w adds (0, 0, -1)
    // and cross(u, t) adds (-1, 0, 0), which leaves (0, 0, -1).
    Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.f;
        return v + t * w + cross(u, t);
    }
    // This is the conjugate, which equals the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // An all-zero quaternion has no direction to keep and becomes the identity.
        return l > 0 ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    bool operator==(const Quat&) const = default;
    static Quat slerp(Quat a, Quat b, float t) {
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // q and -q are the same rotation. Flipping b when the dot product is negative makes the
        // blend take the shorter way round.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // Close to parallel, sin(th) would approach zero in the division below, so a straight
        // blend is re-normalised instead. This branch also catches a dot product that rounding has
        // pushed above 1, which acos could not take.
        if (d > 0.9995f) {
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
        }
        float th = std::acos(d), s = std::sin(th);
        // Example: orientations a quarter turn apart have th = 45 degrees, so at t = 0.5 both
        // weights are 0.3827 / 0.7071 = 0.541.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
};

// Column-major 4x4 matrix, as GL takes it: m[col * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    // Applies o first and then this matrix. The sums go into a separate result, so a matrix may be
    // multiplied by itself.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    // For affine matrices: the bottom row is ignored and nothing is divided by w. A projection has
    // to go through operator*(Vec4), which keeps w.
    Vec3 point(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Leaves the translation out, so directions turn and scale but do not move. The result is not
    // re-normalised.
    Vec3 dir(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z, at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z,
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z};
    }
    Vec4 operator*(Vec4 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
    }
    Vec3 origin() const { return {m[12], m[13], m[14]}; }
    Vec3 column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }

    static Mat4 translation(Vec3 t) { Mat4 r; r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z; return r; }
    static Mat4 scaling(Vec3 s) { Mat4 r; r.m[0] = s.x; r.m[5] = s.y; r.m[10] = s.z; return r; }
    // Needs a unit quaternion, otherwise the columns are neither unit nor perpendicular. It agrees
    // with Quat::rotate: for a quarter turn about Y the first column is (0, 0, -1).
    static Mat4 rotation(Quat q) {
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.at(0, 0) = 1 - 2 * (yy + zz); r.at(0, 1) = 2 * (xy - wz); r.at(0, 2) = 2 * (xz + wy);
        r.at(1, 0) = 2 * (xy + wz); r.at(1, 1) = 1 - 2 * (xx + zz); r.at(1, 2) = 2 * (yz - wx);
        r.at(2, 0) = 2 * (xz - wy); r.at(2, 1) = 2 * (yz + wx); r.at(2, 2) = 1 - 2 * (xx + yy);
        return r;
    }
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        Mat4 r = rotation(q);
        // Scaling the three rotation columns equals rotation * scaling without a matrix product: a
        // point is scaled along its local axes, then rotated, then moved.
        for (int i = 0; i < 3; ++i) { r.m[i] *= s.x; r.m[4 + i] *= s.y; r.m[8 + i] *= s.z; }
        r.m[12] = t.x; r.m[13] = t.y; r.m[14] = t.z;
        return r;
    }
    // Looks along -Z and maps the near plane to depth -1 and the far plane to 1, as GL clips. The
    // -1 in m[11] puts the distance -z into w for the divide, and m[15] must be cleared because a
    // new Mat4 starts as the identity. With a 90 degree field of view f is 1. The aspect must not
    // be zero, nor the two planes equal.
    static Mat4 perspective(float fov_y_rad, float aspect, float znear, float zfar) {
        Mat4 r;
        float f = 1.f / std::tan(fov_y_rad * 0.5f);
        r.m[0] = f / aspect; r.m[5] = f; r.m[10] = (zfar + znear) / (znear - zfar); r.m[11] = -1;
        r.m[14] = 2 * zfar * znear / (znear - zfar); r.m[15] = 0;
        return r;
    }
    // Maps the box to -1..1 on each axis, with n and f as distances along -Z. Example: l = 0 and
    // r_ = 800 give a scale of 0.0025 and an offset of -1, so x = 800 lands on 1. Opposite bounds
    // must differ, as their difference is a divisor.
    static Mat4 ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r;
        r.m[0] = 2 / (r_ - l); r.m[5] = 2 / (t - b); r.m[10] = -2 / (f - n);
        r.m[12] = -(r_ + l) / (r_ - l); r.m[13] = -(t + b) / (t - b); r.m[14] = -(f + n) / (f - n);
        return r;
    }
    // Camera-style placement: -Z looks at target.
    static Mat4 look_at(Vec3 eye, Vec3 target, Vec3 up) {
        // The result places an object in the world; a view matrix is its inverse(). Z points away
        // from the target because the camera looks along -Z.
        Vec3 z = (eye - target).normalized();
        // With eye and target on the same spot there is no direction, so the unrotated Z axis is
        // used.
        if (z.length_sq() == 0) z = {0, 0, 1};
        Vec3 x = cross(up, z).normalized();
        // An up vector along the view axis gives a zero cross product, so world Z stands in for
        // it. Example: looking straight down with up = +Y has z = (0, 1, 0), and this yields x =
        // (-1, 0, 0).
        if (x.length_sq() == 0) x = cross(Vec3{0, 0, 1}, z).normalized();
        Vec3 y = cross(z, x);
        Mat4 r;
        r.m[0] = x.x; r.m[1] = x.y; r.m[2] = x.z;
        r.m[4] = y.x; r.m[5] = y.y; r.m[6] = y.z;
        r.m[8] = z.x; r.m[9] = z.y; r.m[10] = z.z;
        r.m[12] = eye.x; r.m[13] = eye.y; r.m[14] = eye.z;
        return r;
    }
    Mat4 transposed() const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) r.at(rr, c) = at(c, rr);
        return r;
    }
    Mat4 inverse() const;
};

// Builds the transposed cofactor matrix and divides it by the determinant, so it handles
// projections as well as affine matrices.
inline Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column with the cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix that is singular, or whose determinant is tiny, gives the identity, which a caller
    // cannot tell from a real result. The determinant shrinks with the cube of the scale: a
    // uniform scale of 1e-11 has 1e-33 and lands here.
    if (std::fabs(det) < 1e-30f) return r;
    det = 1.f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

// A placement as translation, rotation and scale: what nodes and bones keep.
struct Transform {
    Vec3 origin;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    Mat4 matrix() const { return Mat4::trs(origin, rotation, scale); }
    // Composes parent * child for uniform-ish scales (what skeletons use).
    Transform operator*(const Transform& c) const {
        Transform r;
        // The child's origin is given in parent units, so it takes the parent's scale and rotation
        // before the parent's origin is added.
        r.origin = origin + rotation.rotate(c.origin * scale);
        // Re-normalising keeps rounding errors from building up along a deep chain of parents.
        r.rotation = (rotation * c.rotation).normalized();
        // Scales multiply per axis. An uneven parent scale over a rotated child would produce
        // shear, which a Transform cannot hold.
        r.scale = scale * c.scale;
        return r;
    }
    // Needs a non-zero scale on every axis, and undoes xform exactly for uniform scales. Example:
    // origin (10, 0, 0) with scale 2 inverts to origin (-5, 0, 0) with scale 0.5, so x = 12 goes
    // back to 1.
    Transform inverse() const {
        Transform r;
        r.rotation = rotation.inverse();
        r.scale = {1.f / scale.x, 1.f / scale.y, 1.f / scale.z};
        r.origin = r.rotation.rotate(-origin) * r.scale;
        return r;
    }
    // Same order as matrix(): scale, then rotate, then move.
    Vec3 xform(Vec3 p) const { return origin + rotation.rotate(p * scale); }
    bool operator==(const Transform&) const = default;
};

// Decomposes an affine matrix without shear into a Transform.
inline Transform to_transform(const Mat4& m) {
    Transform t;
    t.origin = m.origin();
    Vec3 c0 = m.column(0), c1 = m.column(1), c2 = m.column(2);
    t.scale = {c0.length(), c1.length(), c2.length()};
    // A negative determinant means a mirror, which no quaternion can express, so it is booked on X
    // whichever axis it came from. Example: scaling by (1, -1, 1) comes back as scale (-1, 1, 1)
    // with a half turn about Z, which is the same matrix.
    if (dot(cross(c0, c1), c2) < 0) t.scale.x = -t.scale.x;
    // The quaternion below needs unit columns. A column scaled to zero is left as it is rather
    // than turned into NaN.
    if (t.scale.x != 0) c0 = c0 / t.scale.x;
    if (t.scale.y != 0) c1 = c1 / t.scale.y;
    if (t.scale.z != 0) c2 = c2 / t.scale.z;
    // For a rotation the trace is 4 * w * w - 1, so a positive one means that w is large enough to
    // divide by. The identity has trace 3, s = 4 and w = 1.
    float tr = c0.x + c1.y + c2.z;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2;
        q = {(c1.z - c2.y) / s, (c2.x - c0.z) / s, (c0.y - c1.x) / s, 0.25f * s};
    } else if (c0.x > c1.y && c0.x > c2.z) {
        // With w small, the largest diagonal entry picks the largest of x, y and z, which keeps s
        // well away from zero. Example: a half turn about X has the diagonal (1, -1, -1), so s = 4
        // and x = 1.
        float s = std::sqrt(1.f + c0.x - c1.y - c2.z) * 2;
        q = {0.25f * s, (c1.x + c0.y) / s, (c2.x + c0.z) / s, (c1.z - c2.y) / s};
    } else if (c1.y > c2.z) {
        float s = std::sqrt(1.f + c1.y - c0.x - c2.z) * 2;
        q = {(c1.x + c0.y) / s, 0.25f * s, (c2.y + c1.z) / s, (c2.x - c0.z) / s};
    } else {
        float s = std::sqrt(1.f + c2.z - c0.x - c1.y) * 2;
        q = {(c2.x + c0.z) / s, (c2.y + c1.z) / s, 0.25f * s, (c0.y - c1.x) / s};
    }
    t.rotation = q.normalized();
    return t;
}

struct Rect2 {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect2&) const = default;
};

constexpr float PI_F = 3.14159265358979f;

}  // namespace velmora
