// Models from the asset tree, as a damaged or hostile file may be: any bytes load or are refused with
// a reason, and a loaded model instances into a node tree.
#include <fstream>
#include <iterator>
#include <stb/stb_image_write.h>

#include "fuzz_target.h"
#include "platform/render/gltf_model.h"
#include "platform/render/node.h"

using namespace velmora;

// Feeds arbitrary bytes to the glTF loader and aborts if a refusal comes without a reason or a
// loaded model yields no node tree. The rest builds the starting corpus: small_model lays out
// binary data with a JSON description of it, glb wraps both in the container using le32 for the
// sizes, and seeds adds a model read from the test data folder. Most offsets in the JSON are
// written by hand to match the order of the appends, so the two must change together.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string err;
    auto m = GltfModel::load_from_memory(data, size, &err);
    if (!m) {
        FUZZ_CHECK(!err.empty(), "a refused model says why");
        return 0;
    }
    auto root = m->instance();
    FUZZ_CHECK(root != nullptr, "a loaded model instances");
    return 0;
}

namespace velmora::fuzz {

namespace {

// Writes the low byte first whatever the host's byte order: 2 becomes 02 00 00 00.
void le32(std::string& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(char(v >> s));
}

// Both parts are padded to a multiple of four, as the container's chunks require: spaces for the
// JSON, which a parser skips, and zeros for the binary. Padding comes before any size is written,
// so the lengths count it.
std::string glb(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    std::string b = "glTF";
    le32(b, 2);
    // 20 is the 12-byte file header plus the 8-byte header of the JSON chunk. With 100 bytes of
    // JSON and 40 of binary the total is 20 + 100 + 8 + 40 = 168; with no binary its chunk header
    // goes too, leaving 120.
    le32(b, uint32_t(20 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    le32(b, uint32_t(json.size()));
    le32(b, 0x4E4F534A);
    b += json;
    if (!bin.empty()) {
        le32(b, uint32_t(bin.size()));
        le32(b, 0x004E4942);
        b += bin;
    }
    return b;
}

// A textured, skinned, animated triangle: every part of the loader in a few hundred bytes.
std::string small_model() {
    std::string bin;
    auto floats = [&](std::initializer_list<float> v) {
        for (float f : v) bin.append(reinterpret_cast<const char*>(&f), 4);
    };
    floats({0, 0, 0, 1, 0, 0, 0, 1, 0});               // 0: positions, 36 bytes
    floats({0, 0, 1, 0, 0, 1});                        // 36: uv, 24 bytes
    // The explicit length keeps the zeros, where a plain literal would end at the first one. Each
    // vertex uses joint slot 0, which the skin maps to node 1.
    for (int v = 0; v < 3; ++v) bin += std::string("\0\0\0\0", 4);  // 60: joints, 12 bytes
    floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});      // 72: weights, 48 bytes
    floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // 120: inverse bind, 64 bytes
    floats({0, 1});                                    // 184: key times, 8 bytes
    floats({0, 0, 0, 0, 0.5f, 0});                     // 192: translations, 24 bytes
    const uint16_t idx[3] = {0, 1, 2};
    bin.append(reinterpret_cast<const char*>(idx), 6);  // 216: indices
    bin += "\0\0";
    uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string png;
    stbi_write_png_to_func([](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<char*>(d), size_t(n)); },
                           &png, 2, 2, 4, px, 8);
    // Taken before the append, since the image's view starts where the fixed data ends. The PNG's
    // size depends on the encoder, so its view is filled in at run time.
    const size_t png_at = bin.size();
    bin += png;
    // The byteLength here is unpadded, as glb pads its own copy; the format lets the chunk run up
    // to 3 bytes longer. Views and accessors are referred to by position, so inserting one shifts
    // the later indices.
    std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":)" + std::to_string(bin.size()) + R"(}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},)"
        R"({"buffer":0,"byteOffset":60,"byteLength":12},{"buffer":0,"byteOffset":72,"byteLength":48},)"
        R"({"buffer":0,"byteOffset":120,"byteLength":64},{"buffer":0,"byteOffset":184,"byteLength":8},)"
        R"({"buffer":0,"byteOffset":192,"byteLength":24},{"buffer":0,"byteOffset":216,"byteLength":6},)"
        R"({"buffer":0,"byteOffset":)" + std::to_string(png_at) + R"(,"byteLength":)" + std::to_string(png.size()) + R"(}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
        R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"},)"
        R"({"bufferView":2,"componentType":5121,"count":3,"type":"VEC4"},)"
        R"({"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},)"
        R"({"bufferView":4,"componentType":5126,"count":1,"type":"MAT4"},)"
        R"({"bufferView":5,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},)"
        R"({"bufferView":6,"componentType":5126,"count":2,"type":"VEC3"},)"
        R"({"bufferView":7,"componentType":5123,"count":3,"type":"SCALAR"}],)"
        R"("images":[{"bufferView":8,"mimeType":"image/png"}],"textures":[{"source":0}],)"
        R"("materials":[{"name":"skin","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1,"JOINTS_0":2,"WEIGHTS_0":3},"indices":7,"material":0}]}],)"
        R"("skins":[{"joints":[1],"inverseBindMatrices":4}],)"
        R"("nodes":[{"name":"body","mesh":0,"skin":0},{"name":"root","translation":[0,0.5,0]}],)"
        R"("animations":[{"name":"bob","samplers":[{"input":5,"output":6}],"channels":[{"sampler":0,"target":{"node":1,"path":"translation"}}]}],)"
        R"("scenes":[{"nodes":[0,1]}],"scene":0})";
    return glb(json, bin);
}

}  // namespace

// If the fixture cannot be opened the iterators yield an empty string, and the seed is still
// listed with no bytes.
std::vector<Seed> seeds() {
    std::ifstream f(std::string(VELMORA_TEST_DATA) + "/skinned_test.glb", std::ios::binary);
    std::string fixture((std::istreambuf_iterator<char>(f)), {});
    return {{"small_model.glb", small_model()}, {"skinned_test.glb", fixture}};
}

}  // namespace velmora::fuzz
