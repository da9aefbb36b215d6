// Primitive meshes, the mesh builders, static merging and surface arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_immediate.h"
#include "platform/render/mesh_instance.h"

namespace velmora {
namespace {

// One row of the shape table: how to build the mesh and what its geometry must measure.
struct Case {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 size;        // expected bounding box size
    // False skips only the test against the centre; winding is still compared with the normals. A
    // torus needs false because the inner side of its ring faces the centre.
    bool convex;      // normals point away from the centre
};

// Each mesh is built by a callback when the test loop reaches it, not during static
// initialisation. Sizes follow from the arguments: the torus with radii 0.5 and 1 is 2 wide and
// its tube is 0.5 thick, and the capsule's height of 1.5 includes its round ends.
const std::vector<Case> CASES = {
    {"quad", [] { return Mesh::quad({2, 1}); }, {2, 1, 0}, false},
    {"plane", [] { return Mesh::plane({4, 2}, 3, 1); }, {4, 0, 2}, false},
    {"box", [] { return Mesh::box({1, 2, 3}); }, {1, 2, 3}, true},
    {"sphere", [] { return Mesh::sphere(0.5f, 1.f); }, {1, 1, 1}, true},
    {"hemisphere", [] { return Mesh::sphere(0.5f, 1.f, 16, 8, true); }, {1, 0.5f, 1}, false},
    {"capsule", [] { return Mesh::capsule(0.3f, 1.5f); }, {0.6f, 1.5f, 0.6f}, true},
    {"cylinder", [] { return Mesh::cylinder(0.5f, 0.5f, 2.f); }, {1, 2, 1}, true},
    {"cone", [] { return Mesh::cylinder(0.f, 0.5f, 1.f); }, {1, 1, 1}, true},
    {"torus", [] { return Mesh::torus(0.5f, 1.f); }, {2, 0.5f, 2}, false},
    {"prism", [] { return Mesh::prism({1, 1, 1}); }, {1, 1, 1}, true},
};

TEST(MeshPrimitives, ShapesAreWellFormedAndFaceOutward) {
    for (const auto& c : CASES) {
        // A failed ASSERT leaves the whole test, so later shapes are not checked; the trace names
        // the shape that stopped it.
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_EQ(m->surface_count(), 1);
        const SurfaceArrays& a = m->surface_arrays(0);
        size_t n = a.vertices.size();
        ASSERT_GT(n, 2u);
        ASSERT_EQ(a.normals.size(), n);
        ASSERT_EQ(a.uv.size(), n);
        ASSERT_EQ(a.tangents.size(), n);
        ASSERT_EQ(a.indices.size() % 3, 0u);
        // This has to pass before the triangle loop, which uses the indices to read vertices and
        // normals without checking them again.
        for (uint32_t i : a.indices) ASSERT_LT(i, n);
        for (auto& nn : a.normals) ASSERT_NEAR(nn.length(), 1.f, 1e-3);
        Vec3 sz = m->aabb().size();
        EXPECT_NEAR(sz.x, c.size.x, 1e-3);
        EXPECT_NEAR(sz.y, c.size.y, 1e-3);
        EXPECT_NEAR(sz.z, c.size.z, 1e-3);
        Vec3 centre = m->aabb().center();
        // Every triangle winds counter-clockwise seen from the side its normals face.
        for (size_t t = 0; t < a.indices.size(); t += 3) {
            Vec3 p0 = a.vertices[a.indices[t]], p1 = a.vertices[a.indices[t + 1]], p2 = a.vertices[a.indices[t + 2]];
            // For counter-clockwise corners the cross product points at the viewer: (0,0,0),
            // (1,0,0), (0,1,0) gives (0,0,1). Its length is twice the triangle's area.
            Vec3 fn = cross(p1 - p0, p2 - p0);
            // A triangle without area has no facing direction, and its zero dot product would fail
            // the strict comparison below.
            if (fn.length() < 1e-7f) continue;  // collapsed at a pole
            // The sum is left unnormalised because only the sign of the dot product matters.
            Vec3 avg = a.normals[a.indices[t]] + a.normals[a.indices[t + 1]] + a.normals[a.indices[t + 2]];
            ASSERT_GT(dot(fn, avg), 0.f) << "triangle " << t / 3;
            if (c.convex) {
                // The vector from the box centre to the triangle's centroid must not oppose the
                // face normal. The small negative bound allows for rounding.
                ASSERT_GE(dot(fn, (p0 + p1 + p2) * (1.f / 3) - centre), -1e-5f);
            }
        }
    }
}

TEST(MeshBuilder, VertexByVertexKeepsEveryArrayInStep) {
    MeshBuilder b;
    b.begin();
    // Each attribute is first set at a different vertex: colour before the first, UV before the
    // second, bones before the third. The finished arrays must still hold an entry for every
    // vertex, so the earlier ones have to be filled in.
    b.set_color({1, 0, 0});
    b.add_vertex({0, 0, 0});
    b.set_uv({1, 0});
    b.add_vertex({1, 0, 0});
    // Eight influences on one vertex make the whole surface use eight per vertex, so three
    // vertices give 24 entries. The third vertex starts at 2 * 8 = 16 and its last weight is at
    // 23.
    b.set_bones({1, 2, 3, 4, 5, 6, 7, 8}, {0.3f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.05f, 0.05f});
    b.add_vertex({0, 1, 0});
    b.generate_normals();
    auto m = b.commit();
    const SurfaceArrays& a = m->surface_arrays(0);
    ASSERT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(a.colors.size(), 3u);
    EXPECT_EQ(a.uv.size(), 3u);
    EXPECT_EQ(a.bones_per_vertex, 8);
    ASSERT_EQ(a.bones.size(), 24u);
    EXPECT_EQ(a.bones[16], 1);
    EXPECT_FLOAT_EQ(a.weights[23], 0.05f);
    // The triangle runs counter-clockwise in the XY plane, so its generated normal is +Z.
    EXPECT_NEAR(a.normals[0].z, 1.f, 1e-6);
}

TEST(MeshBuilder, AppendsTransformedSurfacesAndTangents) {
    auto box = Mesh::box({1, 1, 1});
    MeshBuilder b;
    b.begin();
    b.append_from(*box, 0, Mat4::translation({10, 0, 0}));
    // The rotation applies first and the translation second. The other way round, the half turn
    // would carry this copy to x = 10, on top of the first one.
    b.append_from(*box, 0, Mat4::translation({-10, 0, 0}) * Mat4::rotation(Quat::axis_angle({0, 1, 0}, PI_F)));
    b.generate_tangents();
    auto m = b.commit();
    const SurfaceArrays& a = m->surface_arrays(0);
    size_t per = box->surface_arrays(0).vertices.size();
    ASSERT_EQ(a.vertices.size(), per * 2);
    EXPECT_EQ(a.indices.size(), box->surface_arrays(0).indices.size() * 2);
    // The unit boxes centred at -10 and 10 span -10.5 to 10.5, which makes 21.
    EXPECT_NEAR(m->aabb().size().x, 21.f, 1e-4);
    // The turned copy's +Z face now faces -Z.
    EXPECT_NEAR(a.normals[per + 16].z, -box->surface_arrays(0).normals[16].z, 1e-5);
    for (auto& t : a.tangents) EXPECT_NEAR(t.xyz().length(), 1.f, 1e-3);
}

TEST(MeshBuilder, MergesStaticGeometryByMaterialAndSkipsHidden) {
    Node root;
    auto red = std::make_shared<StandardMaterial>(), blue = std::make_shared<StandardMaterial>();
    // Returns the node so that the caller can still change it, as the hidden box below needs.
    auto add = [&](std::shared_ptr<Material> m, Vec3 p) {
        auto* mi = root.add<MeshInstance>(Mesh::box());
        mi->material_override = m;
        mi->position = p;
        return mi;
    };
    add(red, {0, 0, 0});
    add(blue, {2, 0, 0});
    add(red, {4, 0, 0});
    add(blue, {6, 0, 0})->visible = false;
    auto merged = merge_static_meshes(&root, Mat4());
    // One surface for each material, in the order in which the materials are first met under the
    // root.
    ASSERT_EQ(merged->surface_count(), 2);
    EXPECT_EQ(merged->surface_material(0), red);
    EXPECT_EQ(merged->surface_material(1), blue);
    // A box has 24 vertices, so two red ones give 48. Blue stays at 24 because its second box is
    // hidden.
    EXPECT_EQ(merged->surface_arrays(0).vertices.size(), 48u);
    EXPECT_EQ(merged->surface_arrays(1).vertices.size(), 24u);
    // The farther red box is centred at x = 4 and reaches half a unit beyond, so node positions
    // are baked into the vertices.
    EXPECT_NEAR(merged->surfaces()[0].aabb.max.x, 4.5f, 1e-5);
    EXPECT_EQ(merged->surface_arrays(0).tangents.size(), 48u);  // ready for normal maps
}

TEST(ImmediateMesh, StripsWithColours) {
    ImmediateMesh m;
    m.surface_begin(PrimitiveType::TriangleStrip);
    for (int i = 0; i < 4; ++i) {
        // The colour is set before its vertex because it applies to the vertices added after it.
        // Red runs 0, 1/3, 2/3, 1, which the check on the last colour relies on.
        m.surface_set_color({float(i) / 3, 0, 0});
        m.surface_add_vertex({float(i), float(i % 2), 0});
    }
    m.surface_end();
    m.surface_add_vertex({9, 9, 9});  // outside a surface: ignored
    ASSERT_EQ(m.surface_count(), 1);
    EXPECT_EQ(m.surface_primitive(0), PrimitiveType::TriangleStrip);
    EXPECT_EQ(m.surface_arrays(0).colors.size(), 4u);
    EXPECT_FLOAT_EQ(m.surface_arrays(0).colors[3].r, 1.f);
    m.clear_surfaces();
    EXPECT_EQ(m.surface_count(), 0);
}

TEST(MeshInstance, MaterialOrderAndBlendShapesByName) {
    auto mesh = Mesh::box();
    auto own = std::make_shared<StandardMaterial>(), surf = std::make_shared<StandardMaterial>(), all = std::make_shared<StandardMaterial>();
    // The materials are added from weakest to strongest without removing any: the mesh's own, the
    // surface override, then the override for the whole instance. Each check therefore proves
    // precedence over those before it.
    mesh->surface_set_material(0, own);
    // A name's position is its blend shape index, so "flex_core" is shape 1.
    mesh->blend_shape_names = {"flex_arms", "flex_core"};
    MeshInstance mi(mesh);
    EXPECT_EQ(mi.active_material(0), own);
    mi.set_surface_override(0, surf);
    EXPECT_EQ(mi.active_material(0), surf);
    mi.material_override = all;
    EXPECT_EQ(mi.active_material(0), all);
    EXPECT_TRUE(mi.set_blend_shape("flex_core", 0.5f));
    EXPECT_FALSE(mi.set_blend_shape("missing", 1.f));
    EXPECT_FLOAT_EQ(mi.blend_shape(1), 0.5f);
    EXPECT_FLOAT_EQ(mi.blend_shape(0), 0.f);
    // A copy of a mesh changes apart from its original.
    auto copy = mesh->duplicate();
    // This is a local copy of the arrays; the edit reaches the mesh only through
    // surface_set_arrays.
    SurfaceArrays a = copy->surface_arrays(0);
    a.vertices[0] = {7, 7, 7};
    copy->surface_set_arrays(0, a, {});
    EXPECT_NE(mesh->surface_arrays(0).vertices[0], copy->surface_arrays(0).vertices[0]);
}

}  // namespace
}  // namespace velmora

#include "platform/render/material_cache.h"

namespace velmora {
namespace {

TEST(MaterialCache, OneMaterialPerKeyForTheRun) {
    int made = 0;
    // Counts its calls, so a second get with the same key can be seen to reuse the stored material
    // instead of making another.
    auto make = [&]() -> std::shared_ptr<Material> { ++made; return std::make_shared<StandardMaterial>(); };
    auto a = MaterialCache::get("test:unshaded", make);
    auto b = MaterialCache::get("test:unshaded", make);
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(MaterialCache::find("test:unshaded"), a);
    EXPECT_EQ(MaterialCache::find("test:none"), nullptr);
    EXPECT_EQ(MaterialCache::get("test:null", [] { return std::shared_ptr<Material>(); }), nullptr);
    EXPECT_EQ(MaterialCache::find("test:null"), nullptr);
    StandardMaterial x, y;
    y.albedo = {1, 0, 0};
    EXPECT_EQ(x.variant_key(), y.variant_key());  // colours share a variant
    y.set_flag("blend_mode", 1);
    EXPECT_NE(x.variant_key(), y.variant_key());
    // A value out of range and an unknown flag name are both reported by returning false.
    EXPECT_FALSE(y.set_flag("blend_mode", 9));
    EXPECT_FALSE(y.set_flag("no_such_flag", 1));
    // Copies keep the class and the settings but are materials of their own.
    OrmMaterial orm;
    orm.roughness = 0.25f;
    auto copy = orm.duplicate();
    EXPECT_STREQ(copy->class_name(), "ORMMaterial3D");
    EXPECT_FLOAT_EQ(copy->roughness, 0.25f);
    EXPECT_NE(copy->id(), orm.id());
    EXPECT_NE(orm.variant_key(), x.variant_key());
}

}  // namespace
}  // namespace velmora
