// Writes tests/data/skinned_test.glb: a small skinned column with named bones, two UV sets, eight
// influences on its top ring, two named blend shapes, a textured material and two clips.
// Usage: make_test_glb OUT.glb
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"
#include "glb_writer.h"

using namespace velmora;

namespace {

// Builds one glTF model in memory and saves it as a binary file, in a single pass through main.
// Float and index arrays for the mesh are filled first, then handed to the shared writer, whose
// accessor indices are stored in the primitive, the skin and the animation samplers. References
// between parts are plain integers, so the order in which nodes, joints and blend shapes are
// appended is part of the data. Bone i is joint i of the skin and node 2 + i of the scene, and
// vertices, hierarchy and clips rely on that.
tools::GlbWriter glb("make_test_glb");
tinygltf::Model& model = glb.model;

// Returns the accessor index that callers store directly. The count is in elements, not floats:
// 264 position floats are passed as 88 VEC3 elements.
template <class T>
int add_accessor(const std::vector<T>& data, int comp_type, int type, size_t count, int target, bool minmax = false) {
    return glb.accessor(data, comp_type, type, count, target, minmax);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_glb OUT.glb\n");
        return 2;
    }
    // Bones: name, parent, local offset.
    struct B { const char* name; int parent; Vec3 off; };
    const B bones[9] = {{"root", -1, {0, 0, 0}},       {"hips", 0, {0, 0.9f, 0}},      {"spine", 1, {0, 0.2f, 0}},
                        {"chest", 2, {0, 0.25f, 0}},   {"neck", 3, {0, 0.25f, 0}},     {"head", 4, {0, 0.12f, 0}},
                        {"arm_l", 3, {0.2f, 0.15f, 0}}, {"arm_r", 3, {-0.2f, 0.15f, 0}}, {"leg_l", 1, {0.1f, -0.1f, 0}}};
    Vec3 global[9];
    // Sums offsets down the hierarchy, so a parent must stand before its children in the table.
    // The neck, for example, ends at 0.9 + 0.2 + 0.25 + 0.25 = 1.6.
    for (int i = 0; i < 9; ++i) global[i] = bones[i].off + (bones[i].parent >= 0 ? global[bones[i].parent] : Vec3{});

    // The column: 11 rings of 8 vertices from y = 0 to 1.9.
    const int SIDES = 8, RINGS = 11;
    std::vector<float> pos, nrm, uv0, uv1, w0, w1, morph_a, morph_b;
    std::vector<uint16_t> j0, j1;
    const int chain[6] = {0, 1, 2, 3, 4, 5};
    for (int r = 0; r < RINGS; ++r) {
        float y = 1.9f * r / (RINGS - 1);
        for (int s = 0; s < SIDES; ++s) {
            float a = 2 * PI_F * s / SIDES;
            Vec3 n{std::sin(a), 0, std::cos(a)};
            pos.insert(pos.end(), {n.x * 0.2f, y, n.z * 0.2f});
            nrm.insert(nrm.end(), {n.x, n.y, n.z});
            uv0.insert(uv0.end(), {float(s) / SIDES, float(r) / (RINGS - 1)});
            // The axes are swapped and one is flipped, so a mix-up of the two sets shows: ring 5,
            // side 2 has uv0 (0.25, 0.5) but uv1 (0.5, 0.75).
            uv1.insert(uv1.end(), {float(r) / (RINGS - 1), 1.f - float(s) / SIDES});
            uint16_t ja[4] = {0, 0, 0, 0}, jb[4] = {0, 0, 0, 0};
            float wa[4] = {0, 0, 0, 0}, wb[4] = {0, 0, 0, 0};
            if (r == RINGS - 1) {
                // Eight influences on the top ring.
                const float ws[8] = {0.3f, 0.2f, 0.15f, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f};
                // Joints 0 to 3 go into the first set and 4 to 7 into the second. The eight
                // weights add up to 1, as skinning requires across both sets together.
                for (int k = 0; k < 4; ++k) { ja[k] = uint16_t(k); wa[k] = ws[k]; jb[k] = uint16_t(k + 4); wb[k] = ws[k + 4]; }
            } else {
                // Two nearest bones of the spine chain by height.
                int best = 0;
                // Chain heights rise, so the last bone at or below the ring wins. Ring 5 at y =
                // 0.95 picks the hips (0.9).
                for (int k = 0; k < 6; ++k)
                    if (global[chain[k]].y <= y) best = k;
                int next = std::min(best + 1, 5);
                float y0 = global[chain[best]].y, y1 = global[chain[next]].y;
                // Blends linearly between the two bone heights. Ring 5 lies a quarter of the way
                // from hips (0.9) to spine (1.1), giving weights 0.75 and 0.25.
                float t = next != best && y1 > y0 ? std::min(std::max((y - y0) / (y1 - y0), 0.f), 1.f) : 0.f;
                ja[0] = uint16_t(chain[best]); wa[0] = 1 - t;
                ja[1] = uint16_t(chain[next]); wa[1] = t;
                if (next == best) { wa[0] = 1; wa[1] = 0; }
            }
            j0.insert(j0.end(), ja, ja + 4);
            j1.insert(j1.end(), jb, jb + 4);
            w0.insert(w0.end(), wa, wa + 4);
            w1.insert(w1.end(), wb, wb + 4);
            // Rings 5 to 8 move outward by 0.1 in the first shape, rings 1 to 4 by 0.08 in the
            // second. These are offsets from the base position, as glTF morph targets expect, so
            // untouched vertices store zero.
            bool mid = r >= 5 && r <= 8;
            morph_a.insert(morph_a.end(), {mid ? n.x * 0.1f : 0.f, 0.f, mid ? n.z * 0.1f : 0.f});
            bool low = r >= 1 && r <= 4;
            morph_b.insert(morph_b.end(), {low ? n.x * 0.08f : 0.f, 0.f, low ? n.z * 0.08f : 0.f});
        }
    }
    std::vector<uint16_t> idx;
    for (int r = 0; r + 1 < RINGS; ++r)
        for (int s = 0; s < SIDES; ++s) {
            // The modulo closes the column: side 7 of ring 0 joins vertices 7, 0, 8 and 15. The
            // corner order is counter-clockwise seen from outside, which glTF takes as the front
            // face.
            uint16_t a = uint16_t(r * SIDES + s), b = uint16_t(r * SIDES + (s + 1) % SIDES);
            uint16_t c = uint16_t(a + SIDES), d = uint16_t(b + SIDES);
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    size_t nv = pos.size() / 3;
    const int ARRAY = TINYGLTF_TARGET_ARRAY_BUFFER, ELEM = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
    const int F = TINYGLTF_COMPONENT_TYPE_FLOAT, US = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;

    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    // glTF demands minimum and maximum on position accessors, hence the last argument here and on
    // the blend shapes.
    prim.attributes["POSITION"] = add_accessor(pos, F, TINYGLTF_TYPE_VEC3, nv, ARRAY, true);
    prim.attributes["NORMAL"] = add_accessor(nrm, F, TINYGLTF_TYPE_VEC3, nv, ARRAY);
    prim.attributes["TEXCOORD_0"] = add_accessor(uv0, F, TINYGLTF_TYPE_VEC2, nv, ARRAY);
    prim.attributes["TEXCOORD_1"] = add_accessor(uv1, F, TINYGLTF_TYPE_VEC2, nv, ARRAY);
    prim.attributes["JOINTS_0"] = add_accessor(j0, US, TINYGLTF_TYPE_VEC4, nv, ARRAY);
    prim.attributes["JOINTS_1"] = add_accessor(j1, US, TINYGLTF_TYPE_VEC4, nv, ARRAY);
    prim.attributes["WEIGHTS_0"] = add_accessor(w0, F, TINYGLTF_TYPE_VEC4, nv, ARRAY);
    prim.attributes["WEIGHTS_1"] = add_accessor(w1, F, TINYGLTF_TYPE_VEC4, nv, ARRAY);
    prim.indices = add_accessor(idx, US, TINYGLTF_TYPE_SCALAR, idx.size(), ELEM);
    prim.targets.push_back({{"POSITION", add_accessor(morph_a, F, TINYGLTF_TYPE_VEC3, nv, ARRAY, true)}});
    prim.targets.push_back({{"POSITION", add_accessor(morph_b, F, TINYGLTF_TYPE_VEC3, nv, ARRAY, true)}});
    // Refers to the material registered further down, which has to be the model's first.
    prim.material = 0;

    tinygltf::Mesh mesh;
    mesh.name = "body";
    mesh.primitives.push_back(prim);
    mesh.weights = {0.0, 0.0};
    // Core glTF has no field for blend shape names; readers look for targetNames in the mesh
    // extras. The order must match prim.targets.
    tinygltf::Value::Array names{tinygltf::Value(std::string("flex_arms")), tinygltf::Value(std::string("flex_core"))};
    tinygltf::Value::Object extras;
    extras["targetNames"] = tinygltf::Value(names);
    mesh.extras = tinygltf::Value(extras);
    model.meshes.push_back(mesh);

    // A 4x4 texture, stored as PNG in the binary chunk.
    unsigned char px[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        // Column plus row parity gives a checkerboard: pixel 1 and pixel 4 are light, 0 and 5
        // dark.
        bool on = ((i % 4) + (i / 4)) % 2;
        px[i * 4 + 0] = on ? 230 : 40;
        px[i * 4 + 1] = on ? 180 : 60;
        px[i * 4 + 2] = on ? 120 : 90;
        px[i * 4 + 3] = 255;
    }
    glb.material("skin_mat", {0.8, 0.6, 0.5, 1.0}, glb.png_texture("skin_tex", 4, 4, px), 0.7);

    // Nodes: 0 the mesh, 1 the armature, 2.. the joints.
    tinygltf::Node body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    model.nodes.push_back(body);
    tinygltf::Node arm;
    arm.name = "Armature";
    arm.children = {2};
    model.nodes.push_back(arm);
    for (int i = 0; i < 9; ++i) {
        tinygltf::Node j;
        j.name = bones[i].name;
        j.translation = {bones[i].off.x, bones[i].off.y, bones[i].off.z};
        // glTF links nodes from parent to child, so the parent column is searched in reverse for
        // bones that name i.
        for (int k = 0; k < 9; ++k)
            if (bones[k].parent == i) j.children.push_back(2 + k);
        model.nodes.push_back(j);
    }
    std::vector<float> ibm;
    tinygltf::Skin skin;
    skin.name = "body_skin";
    for (int i = 0; i < 9; ++i) {
        skin.joints.push_back(2 + i);
        // The bones have no rest rotation or scale, so undoing the global offset is the whole
        // inverse. Giving a bone a rotation would need a real matrix inverse here.
        Mat4 inv = Mat4::translation(-global[i]);
        ibm.insert(ibm.end(), inv.m, inv.m + 16);
    }
    skin.inverseBindMatrices = add_accessor(ibm, F, TINYGLTF_TYPE_MAT4, 9, 0);
    skin.skeleton = 2;
    model.skins.push_back(skin);

    // Clips: "wave" turns arm_l and sways the hips; "breathe" drives the blend shapes.
    auto add_anim = [&](const char* name, std::vector<std::tuple<int, const char*, std::vector<float>, std::vector<float>, int>> chans) {
        tinygltf::Animation an;
        an.name = name;
        for (auto& [node, path, times, values, type] : chans) {
            tinygltf::AnimationSampler s;
            s.input = add_accessor(times, F, TINYGLTF_TYPE_SCALAR, times.size(), 0);
            // Blend shape weights are scalars with one value per shape at each key, so two keys
            // and two shapes make four elements. Vector outputs have one element per key.
            s.output = add_accessor(values, F, type, type == TINYGLTF_TYPE_SCALAR ? values.size() : times.size(), 0);
            s.interpolation = "LINEAR";
            an.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = int(an.samplers.size()) - 1;
            c.target_node = node;
            c.target_path = path;
            an.channels.push_back(c);
        }
        model.animations.push_back(an);
    };
    Quat q0, q1 = Quat::axis_angle({0, 0, 1}, 1.2f);
    // Node 8 is arm_l and node 3 the hips. Animated translations replace the node's own, so the
    // hips keys repeat the rest height 0.9 and shift only x, by 0.1.
    add_anim("wave", {{2 + 6, "rotation", {0.f, 0.5f, 1.f}, {q0.x, q0.y, q0.z, q0.w, q1.x, q1.y, q1.z, q1.w, q0.x, q0.y, q0.z, q0.w}, TINYGLTF_TYPE_VEC4},
                      {2 + 1, "translation", {0.f, 1.f}, {0, 0.9f, 0, 0.1f, 0.9f, 0}, TINYGLTF_TYPE_VEC3}});
    add_anim("breathe", {{0, "weights", {0.f, 1.f}, {0.f, 0.f, 1.f, 0.5f}, TINYGLTF_TYPE_SCALAR}});

    tinygltf::Scene sc;
    sc.name = "Scene";
    sc.nodes = {0, 1};
    model.scenes.push_back(sc);
    model.defaultScene = 0;

    if (!glb.save(argv[1])) return 1;
    // Only the vertex count is computed; the other numbers are literals to be kept in step with
    // the tables above.
    std::printf("GLB %s vertices=%zu bones=9 shapes=2 clips=2\n", argv[1], nv);
    return 0;
}
