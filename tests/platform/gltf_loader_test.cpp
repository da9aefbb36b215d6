// The glTF loader on the generated fixture: bones, skins with eight influences, two UV sets,
// named blend shapes, materials and textures, clips and their player; damaged files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <tiny_gltf.h>

#include "platform/render/gltf_model.h"
#include "platform/render/mesh_instance.h"
#include "platform/render/scene.h"

namespace velmora {
namespace {

const std::string GLB = std::string(VELMORA_TEST_DATA) + "/skinned_test.glb";

TEST(GltfModel, ReadsEverythingOfTheFixture) {
    std::string err;
    auto m = GltfModel::load(GLB, &err);
    ASSERT_TRUE(m) << err;
    EXPECT_EQ(m->name, "skinned_test");
    // Sizes are checked with ASSERT because the lines below index into the vector; an EXPECT would
    // carry on and read out of range.
    ASSERT_EQ(m->bones.size(), 9u);
    EXPECT_EQ(m->bones[0].name, "root");
    EXPECT_EQ(m->bones[0].parent, -1);
    // Gives a bone's index by name, or -1 if no bone has it. The root's parent is also -1, so the
    // existence of "arm_l" is asserted before the result is used as an index.
    auto bone = [&](const std::string& n) {
        for (size_t i = 0; i < m->bones.size(); ++i)
            if (m->bones[i].name == n) return int(i);
        return -1;
    };
    ASSERT_GE(bone("arm_l"), 0);
    EXPECT_EQ(m->bones[bone("arm_l")].parent, bone("chest"));
    EXPECT_NEAR(m->bones[bone("hips")].rest.origin.y, 0.9f, 1e-6);

    ASSERT_EQ(m->meshes.size(), 1u);
    const Mesh& mesh = *m->meshes[0];
    EXPECT_EQ(mesh.blend_shape_names, std::vector<std::string>({"flex_arms", "flex_core"}));
    const SurfaceArrays& a = mesh.surface_arrays(0);
    // The tube is 11 rings of 8 vertices, 88 in all. Between the rings lie 10 bands of 8 quads,
    // and two triangles per quad give the 10 * 8 * 6 = 480 indices checked below.
    ASSERT_EQ(a.vertices.size(), 88u);
    EXPECT_EQ(a.uv.size(), 88u);
    ASSERT_EQ(a.uv2.size(), 88u);
    // Two sets of equal size could still be one set read twice; differing values at vertex 9 rule
    // that out.
    EXPECT_NE(a.uv[9], a.uv2[9]);
    EXPECT_EQ(a.bones_per_vertex, 8);
    // Weights are one flat array with a stride of 8: influence k of vertex v is at v * 8 + k, so
    // there are 704 entries.
    ASSERT_EQ(a.weights.size(), 88u * 8);
    // The top ring uses all eight influences; weights sum to one everywhere.
    int eight = 0;
    for (size_t v = 0; v < 88; ++v) {
        float sum = 0;
        int used = 0;
        for (int k = 0; k < 8; ++k) { sum += a.weights[v * 8 + k]; used += a.weights[v * 8 + k] > 0; }
        EXPECT_NEAR(sum, 1.f, 1e-5);
        // Counts vertices with no zero weight. The expected total of 8 is exactly one ring.
        eight += used == 8;
    }
    EXPECT_EQ(eight, 8);
    EXPECT_EQ(a.indices.size(), 10u * 8 * 6);
    const auto& shapes = mesh.surface_blend_shape_arrays(0);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].vertices.size(), 88u);
    EXPECT_GT(shapes[0].vertices[6 * 8].length(), 0.05f);  // ring 6 moves in "flex_arms"

    ASSERT_EQ(m->materials.size(), 1u);
    // The cast gives null for any other kind of material, so it is asserted before the fields are
    // read.
    auto* sm = dynamic_cast<StandardMaterial*>(m->materials[0].get());
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->name, "skin_mat");
    ASSERT_TRUE(sm->albedo_texture);
    EXPECT_EQ(sm->albedo_texture->width(), 4);
    EXPECT_NEAR(sm->roughness, 0.7f, 1e-6);
    EXPECT_EQ(mesh.surface_name(0), "skin_mat");

    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0]->binds.size(), 9u);
    // A bind carries its bone's name, so the skin can be checked by name and not only by position.
    EXPECT_EQ(m->skins[0]->binds[6].name, "arm_l");
    // The comparison includes order. "wave" before "breathe" is not alphabetical, so a list sorted
    // by name would fail here.
    EXPECT_EQ(m->animations->names(), std::vector<std::string>({"wave", "breathe"}));
}

TEST(GltfModel, InstancesAreSkinnedTreesWithAPlayer) {
    auto m = GltfModel::load(GLB);
    ASSERT_TRUE(m);
    Scene s;
    Node* a = s.root()->add_child(m->instance());
    Node* b = s.root()->add_child(m->instance());
    auto* sk = dynamic_cast<Skeleton*>(a->find_child("Skeleton"));
    ASSERT_TRUE(sk);
    EXPECT_EQ(sk->bone_count(), 9);
    auto* body = dynamic_cast<MeshInstance*>(a->find_child("Body"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->skeleton(), sk);
    // Both instances must point at the same mesh object, not at equal copies. An edit to the mesh
    // through one instance therefore shows in the other.
    EXPECT_EQ(body->mesh, dynamic_cast<MeshInstance*>(b->find_child("Body"))->mesh);  // shared
    auto* ap = dynamic_cast<AnimationPlayer*>(a->find_child("AnimationPlayer"));
    ASSERT_TRUE(ap);
    ASSERT_TRUE(ap->play("wave"));
    // A failed play must leave the current clip running: the poses checked after the next advance
    // still come from "wave".
    EXPECT_FALSE(ap->play("nope"));
    ap->advance(0.5);
    int arm = sk->find_bone("arm_l");
    Quat q = sk->bone_pose(arm).rotation;
    Quat want = Quat::axis_angle({0, 0, 1}, 1.2f);
    // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
    // The dot is the cosine of half the angle between the two, so a tolerance of 1e-4 allows about
    // 0.028 radians.
    EXPECT_NEAR(std::fabs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1.f, 1e-4);
    EXPECT_NEAR(sk->bone_pose(sk->find_bone("hips")).origin.x, 0.05f, 1e-4);
    // This brings the clip to 1.5 seconds in total, past its end, and a clip that does not loop
    // then stops. The same two steps with looping on must leave it playing further down.
    ap->advance(1.0);
    EXPECT_FALSE(ap->is_playing());
    // Tracks can be removed and re-aimed before playing.
    auto clip = ap->find_clip("wave");
    int t = clip->find_track("hips", AnimationTrack::Property::Translation);
    ASSERT_GE(t, 0);
    // Only the target name changes here and no track moves, so the index t found above still means
    // the hips track when it is removed on the next line.
    clip->tracks[clip->find_track("arm_l", AnimationTrack::Property::Rotation)].target = "arm_r";
    clip->remove_track(t);
    // With its track gone nothing writes the hips any more, so without this reset the check below
    // would read the pose left by the first run.
    sk->reset_bone_poses();
    ap->play("wave", true);
    ap->advance(0.5);
    EXPECT_NEAR(sk->bone_pose(sk->find_bone("hips")).origin.x, 0.f, 1e-6);
    EXPECT_NE(sk->bone_pose(sk->find_bone("arm_r")).rotation, Quat());
    ap->advance(1.0);
    EXPECT_TRUE(ap->is_playing());  // looping
    ASSERT_TRUE(ap->play("breathe"));
    ap->advance(1.0);
    // Blend shape indices follow the order of the mesh's names: 0 is "flex_arms" and 1 is
    // "flex_core".
    EXPECT_FLOAT_EQ(body->blend_shape(0), 1.f);
    EXPECT_FLOAT_EQ(body->blend_shape(1), 0.5f);
}

TEST(GltfModel, CachedLoadsShareOneModelPerPath) {
    auto a = GltfModel::load_cached(GLB), b = GltfModel::load_cached(GLB);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // A plain load bypasses the cache and builds a new model, even for a path that is already
    // cached.
    EXPECT_NE(a, GltfModel::load(GLB));
    EXPECT_EQ(GltfModel::load_cached("/nonexistent/a.glb"), nullptr);
    // Asked twice on purpose: a failed path must give null again, whether the failure is
    // remembered or the load is tried anew.
    EXPECT_EQ(GltfModel::load_cached("/nonexistent/a.glb"), nullptr);
}

TEST(GltfModel, MissingAndDamagedFilesAreRefused) {
    std::string err;
    EXPECT_EQ(GltfModel::load("/nonexistent/model.glb", &err), nullptr);
    EXPECT_FALSE(err.empty());
    std::ifstream f(GLB, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    // A fixture that could not be opened gives an empty vector, so this stops the test before the
    // cuts below mean nothing.
    ASSERT_GT(bytes.size(), 200u);
    // The intact bytes must load first, or the refusals that follow would prove nothing about the
    // damage. The error argument may be left out.
    EXPECT_TRUE(GltfModel::load_from_memory(bytes.data(), bytes.size()));
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_EQ(GltfModel::load_from_memory(cut.data(), cut.size(), &err), nullptr);
    std::vector<uint8_t> junk(64, 0x41);
    EXPECT_EQ(GltfModel::load_from_memory(junk.data(), junk.size(), &err), nullptr);
    EXPECT_EQ(GltfModel::load_from_memory(nullptr, 0, &err), nullptr);
}

// A file whose nodes loop (0 -> 1 -> 0) or share a child is refused, not followed forever.
TEST(GltfModel, CyclicOrSharedNodesAreRefused) {
    for (int variant = 0; variant < 2; ++variant) {
        tinygltf::Model m;
        m.asset.version = "2.0";
        m.nodes.resize(3);
        m.nodes[0].name = "a";
        m.nodes[1].name = "b";
        m.nodes[2].name = "c";
        if (variant == 0) {
            m.nodes[0].children = {1};
            m.nodes[1].children = {0};
        } else {
            // Nodes 0 and 1 both claim node 2. The scene lists only node 0, so node 1 is not
            // reached from it and the refusal has to come from looking at the whole node array.
            m.nodes[0].children = {2};
            m.nodes[1].children = {2};
        }
        tinygltf::Scene sc;
        sc.nodes = {0};
        m.scenes.push_back(sc);
        std::stringstream out;
        tinygltf::TinyGLTF w;
        // The last two arguments turn pretty printing off and binary output on, so the stream
        // holds a .glb.
        ASSERT_TRUE(w.WriteGltfSceneToStream(&m, out, false, true));
        std::string bytes = out.str();
        std::string err;
        EXPECT_EQ(GltfModel::load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &err), nullptr);
        EXPECT_FALSE(err.empty());
    }
}

// A chain of nodes deeper than any model needs is refused: following it would take time by the square of
// its length and, once instanced, a stack frame per level.
TEST(GltfModel, OverlyDeepNodeChainsAreRefused) {
    // The accepted depth of 100 shows that the refusal is about length alone; the loader's limit
    // lies somewhere between the two values.
    for (int depth : {100, 20000}) {
        tinygltf::Model m;
        m.asset.version = "2.0";
        m.nodes.resize(depth);
        for (int i = 0; i < depth; ++i) {
            m.nodes[i].name = "n" + std::to_string(i);
            if (i + 1 < depth) m.nodes[i].children = {i + 1};
        }
        tinygltf::Scene sc;
        sc.nodes = {0};
        m.scenes.push_back(sc);
        std::stringstream out;
        tinygltf::TinyGLTF w;
        ASSERT_TRUE(w.WriteGltfSceneToStream(&m, out, false, true));
        std::string bytes = out.str();
        std::string err;
        auto model = GltfModel::load_from_memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &err);
        EXPECT_EQ(model != nullptr, depth == 100) << depth << ": " << err;
    }
}

TEST(GltfModel, CorruptedBytesNeverThrowOrCrash) {
    std::ifstream f(GLB, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_GT(bytes.size(), 200u);
    // A fixed seed and wrapping 32-bit arithmetic make every run damage the same bytes, so a
    // failure can be repeated.
    uint32_t rng = 12345;
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> b = bytes;
        // Between 1 and 8 bytes are overwritten: round 0 changes one, round 7 up to eight, and
        // round 8 starts again at one.
        for (int k = 0; k < 1 + round % 8; ++k) {
            rng = rng * 1664525u + 1013904223u;
            size_t at = rng % b.size();
            rng = rng * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after short
            // periods.
            b[at] = uint8_t(rng >> 24);
        }
        // Declared outside the macro, which runs its statement in a block of its own; the result
        // is needed after it.
        std::shared_ptr<GltfModel> m;
        EXPECT_NO_THROW(m = GltfModel::load_from_memory(b.data(), b.size()));
        if (m) {
            ++loaded;
            EXPECT_NO_THROW(m->instance());
        }
    }
    EXPECT_GT(loaded, 0);  // many flips land in data and still load
}

}  // namespace
}  // namespace velmora
