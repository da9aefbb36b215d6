// Damaged and hostile .glb files: every buffer view, accessor and image is held to its buffer, and
// nothing outside the file is read, before the glTF and image libraries see a byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/render/gltf_model.h"

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends the value low byte first whatever the host's byte order: 2 becomes 02 00 00 00.
void le32(Bytes& b, uint32_t v) {
    for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}

// A .glb of this JSON text and binary chunk, laid out as the format says (chunks padded to 4 bytes).
Bytes glb(std::string json, Bytes bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    Bytes b = {'g', 'l', 'T', 'F'};
    le32(b, 2);
    // The total covers the 12-byte header and an 8-byte header per chunk. With 400 bytes of JSON
    // and 100 of binary data it is 12 + 8 + 400 + 8 + 100 = 528.
    le32(b, uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    // Lengths are taken after padding, so the filler counts: 5 bytes of JSON are recorded as 8.
    // Spaces are used there because they are harmless after JSON text.
    le32(b, uint32_t(json.size()));
    le32(b, 0x4E4F534A);
    b.insert(b.end(), json.begin(), json.end());
    // Without binary data the second chunk is left out altogether, and the total above leaves out
    // its header too.
    if (!bin.empty()) {
        le32(b, uint32_t(bin.size()));
        le32(b, 0x004E4942);
        b.insert(b.end(), bin.begin(), bin.end());
    }
    return b;
}

Bytes tiny_png() {
    uint8_t px[4 * 4 * 4];
    // Sixteen RGBA pixels: every fourth byte is the alpha, set opaque, and the others are one dark
    // grey.
    for (int i = 0; i < 64; ++i) px[i] = i % 4 == 3 ? 255 : 40;
    Bytes out;
    // The writer takes a plain C function pointer, so the lambda captures nothing and gets the
    // output through ctx. It appends, so the result is right even if the data comes in several
    // pieces. The final 16 is the row stride, 4 pixels of 4 bytes.
    stbi_write_png_to_func([](void* ctx, void* data, int n) {
        auto* o = static_cast<Bytes*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    }, &out, 4, 4, 4, px, 16);
    return out;
}

// A triangle (positions in view 0) and a picture (view 1) in one buffer; `views` and `extra` replace
// parts of the JSON for each case.
struct Fixture {
    Bytes bin;
    uint32_t png_at = 0, png_len = 0;
    Fixture() {
        const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        bin.resize(sizeof pos);
        std::memcpy(bin.data(), pos, sizeof pos);
        Bytes png = tiny_png();
        // Taken before the picture is appended, so it is the picture's offset: 9 floats of 4 bytes
        // put it at 36, the length that the view texts below spell out.
        png_at = uint32_t(bin.size());
        png_len = uint32_t(png.size());
        bin.insert(bin.end(), png.begin(), png.end());
    }
    // Each argument must be a complete JSON array, since it is pasted in as it stands. The rest is
    // fixed: the mesh uses accessor 0 and material 0, whose texture uses image 0.
    std::string json(const std::string& buffers, const std::string& views, const std::string& accessors,
                     const std::string& images) const {
        return R"({"asset":{"version":"2.0"},"buffers":)" + buffers + R"(,"bufferViews":)" + views +
               R"(,"accessors":)" + accessors + R"(,"images":)" + images +
               R"(,"textures":[{"source":0}],"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
               R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],"nodes":[{"mesh":0}],)"
               R"("scenes":[{"nodes":[0]}],"scene":0})";
    }
    // This is the size before padding, so the binary chunk may be up to 3 bytes longer than the
    // buffer it holds.
    std::string buffers() const { return R"([{"byteLength":)" + std::to_string(bin.size()) + "}]"; }
    std::string views() const {
        return R"([{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":)" + std::to_string(png_at) +
               R"(,"byteLength":)" + std::to_string(png_len) + "}]";
    }
    // Three vectors of three 4-byte floats are 36 bytes and fill view 0 exactly, so one more
    // vertex, a later start or a wider stride reaches past it.
    std::string accessors() const {
        return R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","max":[1,1,0],"min":[0,0,0]}])";
    }
    std::string images() const { return R"([{"bufferView":1,"mimeType":"image/png"}])"; }
};

// The baseline for the refusals below: with the same fixture unaltered, both the geometry and the
// picture must arrive.
TEST(GltfUntrusted, AWellFormedFileStillLoadsWithItsPicture) {
    Fixture f;
    Bytes b = glb(f.json(f.buffers(), f.views(), f.accessors(), f.images()), f.bin);
    std::string err;
    auto m = GltfModel::load_from_memory(b.data(), b.size(), &err);
    ASSERT_TRUE(m) << err;
    ASSERT_EQ(m->textures.size(), 1u);
    ASSERT_TRUE(m->textures[0]);
    EXPECT_EQ(m->textures[0]->width(), 4);
    EXPECT_EQ(m->meshes[0]->surface_arrays(0).vertices.size(), 3u);
}

TEST(GltfUntrusted, ViewsAccessorsAndImagesOutsideTheirBuffersAreRefused) {
    Fixture f;
    const std::string n = std::to_string(f.bin.size());
    // Left open after the colon, so that a case can add its own length and close the object.
    const std::string img_view = R"({"buffer":0,"byteOffset":)" + std::to_string(f.png_at) + R"(,"byteLength":)";
    // The numbers are chosen to fail by one rule. Offset 4294967295 plus 2 would wrap to 1 in 32
    // bits and seem to fit. Four vertices need 48 of 36 bytes. With a stride of 16 the third
    // vertex ends at 2 * 16 + 12 = 44. The sparse indices need only 12 bytes and fit, but the
    // values start at 12 and end at 48. The longer buffer exceeds the chunk by 4096, far more than
    // padding explains.
    struct Case {
        const char* what;
        std::string buffers, views, accessors, images;
        const char* said;  // part of the reason given
    } cases[] = {
        // The image's view starts far beyond the buffer: the decoder was handed a wild pointer.
        {"image view far past its buffer", f.buffers(),
         R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":100000000,"byteLength":)" + std::to_string(f.png_len) + "}]",
         f.accessors(), f.images(), "outside its buffer"},
        // It starts inside and ends past the end: the decoder read beyond the heap block.
        {"image view running over the end", f.buffers(),
         R"([{"buffer":0,"byteLength":36},)" + img_view + "65536}]", f.accessors(), f.images(), "outside its buffer"},
        {"offset plus length wrapping 32 bits", f.buffers(),
         R"([{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":4294967295,"byteLength":2}])", f.accessors(),
         f.images(), "outside its buffer"},
        {"view of a buffer that does not exist", f.buffers(),
         R"([{"buffer":0,"byteLength":36},{"buffer":3,"byteLength":4}])", f.accessors(), f.images(), "does not exist"},
        {"image of a view that does not exist", f.buffers(), f.views(), f.accessors(),
         R"([{"bufferView":7,"mimeType":"image/png"}])", "does not exist"},
        {"buffer longer than the binary chunk", R"([{"byteLength":)" + std::to_string(f.bin.size() + 4096) + "}]",
         f.views(), f.accessors(), f.images(), "the file holds"},
        {"accessor reaching past its view", f.buffers(), f.views(),
         R"([{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"}])", f.images(), "reach past"},
        {"accessor offset past its view", f.buffers(), f.views(),
         R"([{"bufferView":0,"byteOffset":40,"componentType":5126,"count":1,"type":"VEC3"}])", f.images(), "reach past"},
        {"strided accessor past its view", f.buffers(),
         R"([{"buffer":0,"byteLength":36,"byteStride":16},)" + img_view + std::to_string(f.png_len) + "}]",
         f.accessors(), f.images(), "reach past"},
        {"sparse values past their view", f.buffers(), f.views(),
         R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","sparse":{"count":3,)"
         R"("indices":{"bufferView":0,"componentType":5125},"values":{"bufferView":0,"byteOffset":12}}}])",
         f.images(), "past its buffer view"},
        {"negative offset", f.buffers(), R"([{"buffer":0,"byteOffset":-4,"byteLength":36}])", f.accessors(), "[]",
         "whole number"},
        {"fractional length", f.buffers(), R"([{"buffer":0,"byteLength":35.5}])", f.accessors(), "[]", "whole number"},
        {"huge real count", f.buffers(), f.views(),
         R"([{"bufferView":0,"componentType":5126,"count":1e300,"type":"VEC3"}])", f.images(), "whole number"},
        {"unknown component type", f.buffers(), f.views(),
         R"([{"bufferView":0,"componentType":7,"count":1,"type":"VEC3"}])", f.images(), "component type"},
    };
    for (const Case& c : cases) {
        Bytes b = glb(f.json(c.buffers, c.views, c.accessors, c.images), f.bin);
        std::string err;
        EXPECT_EQ(GltfModel::load_from_memory(b.data(), b.size(), &err), nullptr) << c.what;
        // The reason is checked as well as the refusal; otherwise a case could pass because the
        // loader stumbled over something else. A new case needs a phrase from the message it
        // expects.
        EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
    }
}

// A .glb must hold its own data: a URI would make the loader open whatever file it names.
TEST(GltfUntrusted, NoFileOutsideTheModelIsOpened) {
    Fixture f;
    // An absolute path, a relative one that climbs out of its directory, and a file URL: none of
    // these forms may be followed.
    for (const char* uri : {"/etc/passwd", "../../settings.cfg", "file:///etc/hostname"}) {
        std::string q = std::string("\"") + uri + "\"";
        std::string err;
        Bytes b = glb(f.json(f.buffers(), f.views(), f.accessors(), R"([{"uri":)" + q + "}]"), f.bin);
        EXPECT_EQ(GltfModel::load_from_memory(b.data(), b.size(), &err), nullptr) << uri;
        EXPECT_NE(err.find("outside file"), std::string::npos) << err;
        // The first buffer is only 36 bytes here, so view 1 also lies outside it, and the texture
        // has no image to use. The reason must still be the URI.
        b = glb(f.json(R"([{"byteLength":36},{"byteLength":4,"uri":)" + q + "}]", f.views(), f.accessors(), "[]"), f.bin);
        EXPECT_EQ(GltfModel::load_from_memory(b.data(), b.size(), &err), nullptr) << uri;
        EXPECT_NE(err.find("outside file"), std::string::npos) << err;
    }
    // Data held in the file as a data URI is fine.
    Bytes b = glb(f.json(R"([{"byteLength":)" + std::to_string(f.bin.size()) + R"(},{"byteLength":3,"uri":"data:application/octet-stream;base64,AAAA"}])",
                         f.views(), f.accessors(), f.images()),
                  f.bin);
    std::string err;
    // Four base64 characters carry three bytes, which matches the byteLength of the second buffer.
    // No view uses it; it only has to be accepted.
    EXPECT_TRUE(GltfModel::load_from_memory(b.data(), b.size(), &err)) << err;
}

TEST(GltfUntrusted, DamagedContainersAndDeepJsonAreRefused) {
    Fixture f;
    Bytes good = glb(f.json(f.buffers(), f.views(), f.accessors(), f.images()), f.bin);
    // Takes its bytes by value and starts with an empty error, so one call cannot affect the next.
    // It asks for some reason but not for particular words.
    auto refused = [](Bytes b, const char* what) {
        std::string err;
        EXPECT_EQ(GltfModel::load_from_memory(b.data(), b.size(), &err), nullptr) << what;
        EXPECT_FALSE(err.empty()) << what;
    };
    Bytes b = good;
    // Bytes 4 to 7 hold the container version, low byte first, so this turns 2 into 1.
    b[4] = 1;
    refused(b, "version 1");
    b = good;
    // Byte 8 is the low byte of the total length, changed here while no data is added. Byte 12,
    // used below, starts the length of the JSON chunk.
    b[8] += 4;
    refused(b, "total length past the end");
    b = good;
    b[12] += 200;
    refused(b, "JSON chunk past the end");
    b = good;
    // The JSON text starts at 20, after the 12-byte header and the 8-byte chunk header, so the
    // binary chunk's length field follows at 20 plus the JSON length. Two bytes of that length are
    // enough for text under 65536 bytes. It has to be read from a fresh copy, as the case before
    // damaged it.
    size_t bin_at = 20 + (b[12] | b[13] << 8);
    // Raises the second byte of the length, which claims 256 bytes more than the chunk has.
    b[bin_at + 1] += 1;
    refused(b, "binary chunk past the end");
    // Nesting that the glTF library would follow one stack frame per level.
    std::string deep = f.json(f.buffers(), f.views(), f.accessors(), f.images());
    // Inserted just after the opening brace as a first member. The brackets balance, so the text
    // is valid JSON and only its depth can be the reason for refusal.
    deep.insert(1, R"("extras":)" + std::string(200000, '[') + std::string(200000, ']') + ",");
    refused(glb(deep, f.bin), "JSON nested 200000 deep");
    // A picture that is not PNG or JPEG, or too large, leaves the model unloaded as before.
    Bytes bin = f.bin;
    // Overwrites the P of the PNG signature. Sizes and offsets stay right, so the view checks pass
    // and the picture itself has to be rejected.
    bin[f.png_at + 1] = 'X';
    refused(glb(f.json(f.buffers(), f.views(), f.accessors(), f.images()), bin), "damaged picture");
}

}  // namespace
}  // namespace velmora
