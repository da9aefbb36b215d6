// Meshes: surfaces of vertex arrays with materials, and the primitive shapes.
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velmora {

// One counter serves the surfaces of all meshes, so new arrays get a number not given out before.
// It starts at 1, leaving 0 for a Surface that was never added.
static std::atomic<uint64_t> g_surface_versions{1};

// No points give the zero box at the origin, which callers cannot tell from a single point there.
Aabb compute_aabb(const std::vector<Vec3>& v) {
    Aabb b;
    if (v.empty()) return b;
    // Seeding from the first point keeps the origin out: x values 2 and 3 give 2..3, where
    // starting from the default box would give 0..3.
    b.min = b.max = v[0];
    for (auto& p : v) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

int Mesh::add_surface(PrimitiveType p, SurfaceArrays a, std::shared_ptr<Material> m, std::vector<SurfaceArrays> bs, std::string name) {
    Surface s;
    s.primitive = p;
    // The box must be taken before the move on the next line, which leaves `a` without its
    // vertices.
    s.aabb = compute_aabb(a.vertices);
    s.arrays = std::move(a);
    s.blend_shapes = std::move(bs);
    s.material = std::move(m);
    s.name = std::move(name);
    s.version = g_surface_versions++;
    surfaces_.push_back(std::move(s));
    return int(surfaces_.size()) - 1;
}

// Replaces geometry only; name, primitive type and material stay. An index out of range throws
// from at().
void Mesh::surface_set_arrays(int i, SurfaceArrays a, std::vector<SurfaceArrays> bs) {
    Surface& s = surfaces_.at(i);
    s.aabb = compute_aabb(a.vertices);
    s.arrays = std::move(a);
    s.blend_shapes = std::move(bs);
    s.version = g_surface_versions++;
    // Drops this surface's hold on buffers that describe the old arrays. A duplicated mesh shares
    // the pointer and keeps its own hold.
    s.gpu.reset();
}

// The first match wins when names repeat; -1 means not found.
int Mesh::find_blend_shape(const std::string& n) const {
    for (size_t i = 0; i < blend_shape_names.size(); ++i)
        if (blend_shape_names[i] == n) return int(i);
    return -1;
}

// Joins the boxes stored by add_surface and surface_set_arrays without reading the vertices again.
// Blend-shape offsets are not counted.
Aabb Mesh::aabb() const {
    Aabb b;
    bool first = true;
    for (auto& s : surfaces_) {
        // An empty surface has a zero box, which would stretch the result to the origin.
        if (s.arrays.vertices.empty()) continue;
        if (first) { b = s.aabb; first = false; continue; }
        b.min = {std::min(b.min.x, s.aabb.min.x), std::min(b.min.y, s.aabb.min.y), std::min(b.min.z, s.aabb.min.z)};
        b.max = {std::max(b.max.x, s.aabb.max.x), std::max(b.max.y, s.aabb.max.y), std::max(b.max.z, s.aabb.max.z)};
    }
    return b;
}

// Reads the arrays as separate triangles, not as a strip. Division drops an incomplete tail: 7
// indices make 2 triangles.
static size_t tri_count(const SurfaceArrays& a) { return (a.indices.empty() ? a.vertices.size() : a.indices.size()) / 3; }
static uint32_t tri_index(const SurfaceArrays& a, size_t k) { return a.indices.empty() ? uint32_t(k) : a.indices[k]; }

// Old normals are discarded. Triangles sharing a vertex through indices are smoothed together;
// without indices each triangle keeps its own flat normal.
void generate_normals(SurfaceArrays& a, bool flip) {
    a.normals.assign(a.vertices.size(), Vec3{0, 0, 0});
    for (size_t t = 0; t < tri_count(a); ++t) {
        uint32_t i0 = tri_index(a, t * 3), i1 = tri_index(a, t * 3 + 1), i2 = tri_index(a, t * 3 + 2);
        // A triangle with an index past the vertices is skipped rather than read out of bounds.
        if (i0 >= a.vertices.size() || i1 >= a.vertices.size() || i2 >= a.vertices.size()) continue;
        // Counter-clockwise front faces.
        Vec3 n = cross(a.vertices[i1] - a.vertices[i0], a.vertices[i2] - a.vertices[i0]);
        if (flip) n = -n;
        // The cross product is added unnormalized: its length is twice the triangle's area, so
        // large faces weigh more in the shared normal.
        a.normals[i0] += n; a.normals[i1] += n; a.normals[i2] += n;
    }
    for (auto& n : a.normals) n = n.normalized();
}

void generate_tangents(SurfaceArrays& a) {
    size_t n = a.vertices.size();
    // Needs one UV and one normal per vertex, so normals have to be made first; otherwise the
    // tangents are left untouched.
    if (a.uv.size() != n || a.normals.size() != n) return;
    std::vector<Vec3> tan(n), bit(n);
    for (size_t t = 0; t < tri_count(a); ++t) {
        uint32_t i[3] = {tri_index(a, t * 3), tri_index(a, t * 3 + 1), tri_index(a, t * 3 + 2)};
        if (i[0] >= n || i[1] >= n || i[2] >= n) continue;
        Vec3 e1 = a.vertices[i[1]] - a.vertices[i[0]], e2 = a.vertices[i[2]] - a.vertices[i[0]];
        Vec2 d1 = a.uv[i[1]] - a.uv[i[0]], d2 = a.uv[i[2]] - a.uv[i[0]];
        // Determinant of the two UV edges. Near zero the UVs collapse to a line or point and give
        // no direction, and dividing by it would blow up.
        float r = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(r) < 1e-12f) continue;
        r = 1.f / r;
        // Solves e1 = d1.x * sd + d1.y * td, and likewise e2, for the directions in which u and v
        // grow. On quad's first triangle at size 1, the determinant is -1, sd is (1, 0, 0) and td
        // is (0, -1, 0).
        Vec3 sd = (e1 * d2.y - e2 * d1.y) * r, td = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t k : i) { tan[k] += sd; bit[k] += td; }
    }
    a.tangents.resize(n);
    for (size_t k = 0; k < n; ++k) {
        Vec3 nn = a.normals[k];
        // Removes the part along the normal, so the tangent lies in the surface even after
        // averaging over triangles.
        Vec3 t = (tan[k] - nn * dot(nn, tan[k])).normalized();
        // With no usable UV direction, any perpendicular will do. The helper axis switches from Y
        // to X for nearly vertical normals, where the cross product with Y would vanish.
        if (t.length_sq() == 0) t = cross(nn, std::fabs(nn.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}).normalized();
        // The sign tells whether v grows along cross(normal, tangent) or against it; quad gets -1
        // because its v runs downwards.
        float w = dot(cross(nn, t), bit[k]) < 0 ? -1.f : 1.f;
        a.tangents[k] = Vec4(t, w);
    }
}

// A primitive's arrays as a one-surface triangle mesh, with tangents made.
static std::shared_ptr<Mesh> finished(SurfaceArrays a) {
    // Must run before the move below, while `a` still holds the arrays.
    generate_tangents(a);
    auto m = std::make_shared<Mesh>();
    m->add_surface(PrimitiveType::Triangles, std::move(a));
    return m;
}

std::shared_ptr<Mesh> Mesh::quad(Vec2 size) {
    SurfaceArrays a;
    float hx = size.x / 2, hy = size.y / 2;
    a.vertices = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    a.normals.assign(4, {0, 0, 1});
    // v is 0 at the top edge and 1 at the bottom.
    a.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    a.indices = {0, 1, 2, 0, 2, 3};
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::plane(Vec2 size, int sx, int sz) {
    SurfaceArrays a;
    // Counts vertices, not cells: 3 subdivisions give 5 columns and 4 cells. Negative values count
    // as 0, so there are at least 2 and the divisions by nx - 1 and nz - 1 are valid.
    int nx = std::max(sx, 0) + 2, nz = std::max(sz, 0) + 2;
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            float u = float(i) / (nx - 1), v = float(j) / (nz - 1);
            a.vertices.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            a.normals.push_back({0, 1, 0});
            a.uv.push_back({u, v});
        }
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            uint32_t k = j * nx + i;
            // Going towards +Z first and then +X makes the winding face +Y.
            a.indices.insert(a.indices.end(), {k, k + uint32_t(nx), k + 1, k + 1, k + uint32_t(nx), k + uint32_t(nx) + 1});
        }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::box(Vec3 s) {
    SurfaceArrays a;
    Vec3 h = s * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces share no vertices, so edges stay hard: 24 vertices and 36 indices.
    for (const Vec3& n : normals) {
        // `up` must not be parallel to the normal. With right = cross(up, n), right x up points
        // back along n, which keeps the corners counter-clockwise from outside.
        Vec3 up = std::fabs(n.y) > 0.5f ? Vec3{0, 0, -n.y} : Vec3{0, 1, 0};
        Vec3 right = cross(up, n);
        uint32_t base = uint32_t(a.vertices.size());
        Vec3 c = n * h;
        Vec3 r{right.x * h.x, right.y * h.y, right.z * h.z}, u{up.x * h.x, up.y * h.y, up.z * h.z};
        Vec3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            a.vertices.push_back(corners[k]);
            a.normals.push_back(n);
            a.uv.push_back(uvs[k]);
        }
        a.indices.insert(a.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, float height, int radial, int rings, bool hemisphere) {
    SurfaceArrays a;
    radial = std::max(radial, 3);
    rings = std::max(rings, 2);
    float half = height * 0.5f;
    float lat_end = hemisphere ? PI_F * 0.5f : PI_F;
    for (int j = 0; j <= rings; ++j) {
        float v = float(j) / rings;
        float lat = v * lat_end;  // 0 at the top
        float y = std::cos(lat), r = std::sin(lat);
        // The last column repeats the first position with u = 1, so the texture does not run
        // backwards across the seam.
        for (int i = 0; i <= radial; ++i) {
            float u = float(i) / radial, lon = u * 2 * PI_F;
            Vec3 n{r * std::sin(lon), y, r * std::cos(lon)};
            a.vertices.push_back({n.x * radius, n.y * half, n.z * radius});
            // An ellipsoid's normal divides by the half-axes. With radius 1 and height 1, a 45
            // degree point gives (0.707, 1.414), leaning towards the flattened axis.
            a.normals.push_back(Vec3{n.x / radius, n.y / half, n.z / radius}.normalized());
            a.uv.push_back({u, v});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < radial; ++i) {
            // `d` is the vertex one row below `k`; a row holds radial + 1 vertices.
            uint32_t k = j * (radial + 1) + i, d = k + radial + 1;
            a.indices.insert(a.indices.end(), {k, d, k + 1, k + 1, d, d + 1});
        }
    if (hemisphere) {  // flat cap at the bottom
        // The cap has its own rim vertices because its normals point down while the dome's point
        // sideways there.
        uint32_t c = uint32_t(a.vertices.size());
        a.vertices.push_back({0, 0, 0}); a.normals.push_back({0, -1, 0}); a.uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= radial; ++i) {
            float lon = float(i) / radial * 2 * PI_F;
            a.vertices.push_back({std::sin(lon) * radius, 0, std::cos(lon) * radius});
            a.normals.push_back({0, -1, 0});
            a.uv.push_back({0.5f + std::sin(lon) * 0.5f, 0.5f + std::cos(lon) * 0.5f});
        }
        for (int i = 0; i < radial; ++i) a.indices.insert(a.indices.end(), {c, c + 2 + i, c + 1 + i});
    }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int radial, int rings) {
    SurfaceArrays a;
    radial = std::max(radial, 3);
    rings = std::max(rings, 1);
    // Half the straight part: height 2 with radius 0.5 gives 0.5. Heights below two radii give 0,
    // leaving a plain sphere.
    float mid = std::max(height * 0.5f - radius, 0.f);
    // Rows: top hemisphere (rings+1), bottom hemisphere (rings+1); the band between joins them.
    int rows = 0;
    for (int half = 0; half < 2; ++half)
        for (int j = 0; j <= rings; ++j, ++rows) {
            // The equator is written twice, once at +mid and once at -mid, and the band between
            // those two rows forms the straight wall.
            float lat = (half == 0 ? float(j) / rings : 1.f + float(j) / rings) * PI_F * 0.5f;
            float y = std::cos(lat), r = std::sin(lat);
            float yo = half == 0 ? mid : -mid;
            for (int i = 0; i <= radial; ++i) {
                float u = float(i) / radial, lon = u * 2 * PI_F;
                Vec3 n{r * std::sin(lon), y, r * std::cos(lon)};
                a.vertices.push_back({n.x * radius, n.y * radius + yo, n.z * radius});
                a.normals.push_back(n);
                a.uv.push_back({u, 0.5f - (n.y * radius + yo) / std::max(height, 1e-6f)});
            }
        }
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < radial; ++i) {
            uint32_t k = j * (radial + 1) + i, d = k + radial + 1;
            a.indices.insert(a.indices.end(), {k, d, k + 1, k + 1, d, d + 1});
        }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::cylinder(float top_r, float bottom_r, float height, int radial, bool caps) {
    SurfaceArrays a;
    radial = std::max(radial, 3);
    float h = height * 0.5f;
    // The wall normal tilts up when the bottom is wider: a cone of radius 0.5 and height 2 has
    // slope 0.25. The minimum avoids dividing by a zero height.
    float slope = (bottom_r - top_r) / std::max(height, 1e-6f);
    for (int j = 0; j <= 1; ++j) {
        float r = j == 0 ? top_r : bottom_r, y = j == 0 ? h : -h;
        for (int i = 0; i <= radial; ++i) {
            float u = float(i) / radial, lon = u * 2 * PI_F;
            a.vertices.push_back({std::sin(lon) * r, y, std::cos(lon) * r});
            a.normals.push_back(Vec3{std::sin(lon), slope, std::cos(lon)}.normalized());
            a.uv.push_back({u, float(j)});
        }
    }
    for (int i = 0; i < radial; ++i) {
        uint32_t k = i, d = i + radial + 1;
        a.indices.insert(a.indices.end(), {k, d, k + 1, k + 1, d, d + 1});
    }
    if (caps) {
        for (int side = 0; side < 2; ++side) {
            float r = side == 0 ? top_r : bottom_r, y = side == 0 ? h : -h;
            // A cone's tip has no disc to close.
            if (r <= 0) continue;
            Vec3 n{0, side == 0 ? 1.f : -1.f, 0};
            uint32_t c = uint32_t(a.vertices.size());
            a.vertices.push_back({0, y, 0}); a.normals.push_back(n); a.uv.push_back({0.5f, 0.5f});
            for (int i = 0; i <= radial; ++i) {
                float lon = float(i) / radial * 2 * PI_F;
                a.vertices.push_back({std::sin(lon) * r, y, std::cos(lon) * r});
                a.normals.push_back(n);
                a.uv.push_back({0.5f + std::sin(lon) * 0.5f, 0.5f + std::cos(lon) * 0.5f});
            }
            for (int i = 0; i < radial; ++i) {
                // The rim runs from +Z towards +X, which faces up; the bottom cap swaps two
                // indices to face down.
                if (side == 0) a.indices.insert(a.indices.end(), {c, c + 1 + i, c + 2 + i});
                else a.indices.insert(a.indices.end(), {c, c + 2 + i, c + 1 + i});
            }
        }
    }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::torus(float inner, float outer, int rings, int segs) {
    SurfaceArrays a;
    rings = std::max(rings, 3);
    segs = std::max(segs, 3);
    // Radii 0.5 and 1 give a tube of radius 0.25 whose centre line lies 0.75 from the axis.
    float tube = (outer - inner) * 0.5f, centre = (outer + inner) * 0.5f;
    for (int j = 0; j <= rings; ++j) {
        float u = float(j) / rings, ang = u * 2 * PI_F;
        Vec3 dir{std::sin(ang), 0, std::cos(ang)};
        // Both loops repeat their starting position at the end, so u and v each reach 1 at their
        // seam.
        for (int i = 0; i <= segs; ++i) {
            float v = float(i) / segs, b = v * 2 * PI_F;
            Vec3 n = dir * std::cos(b) + Vec3{0, std::sin(b), 0};
            a.vertices.push_back(dir * centre + n * tube);
            a.normals.push_back(n);
            a.uv.push_back({u, v});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segs; ++i) {
            uint32_t k = j * (segs + 1) + i, d = k + segs + 1;
            a.indices.insert(a.indices.end(), {k, d, k + 1, k + 1, d, d + 1});
        }
    return finished(std::move(a));
}

std::shared_ptr<Mesh> Mesh::prism(Vec3 s, float ltr) {
    SurfaceArrays a;
    Vec3 h = s * 0.5f;
    // Apex x for width 1: 0 gives -0.5, 0.5 gives 0 and 1 gives 0.5.
    float ax = -h.x + s.x * std::clamp(ltr, 0.f, 1.f);
    Vec3 fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z}, ft{ax, h.y, h.z};
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, bt{ax, h.y, -h.z};
    // Points must be given counter-clockwise from outside, since the order sets both winding and
    // normal. Unshared vertices keep the faces flat.
    auto tri = [&](Vec3 p0, Vec3 p1, Vec3 p2) {
        Vec3 n = cross(p1 - p0, p2 - p0).normalized();
        uint32_t b = uint32_t(a.vertices.size());
        for (Vec3 p : {p0, p1, p2}) { a.vertices.push_back(p); a.normals.push_back(n); }
        a.uv.insert(a.uv.end(), {{0, 1}, {1, 1}, {0.5f, 0}});
        a.indices.insert(a.indices.end(), {b, b + 1, b + 2});
    };
    // The normal comes from the first three points, so the four must lie in one plane.
    auto quadf = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
        Vec3 n = cross(p1 - p0, p2 - p0).normalized();
        uint32_t b = uint32_t(a.vertices.size());
        for (Vec3 p : {p0, p1, p2, p3}) { a.vertices.push_back(p); a.normals.push_back(n); }
        a.uv.insert(a.uv.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        a.indices.insert(a.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    tri(fl, fr, ft);
    tri(br, bl, bt);
    quadf(fr, br, bt, ft);   // right slope
    quadf(bl, fl, ft, bt);   // left slope
    quadf(bl, br, fr, fl);   // bottom
    return finished(std::move(a));
}

}  // namespace velmora
