// A small binary glTF writer for the fixture tools: one buffer, views packed on 4-byte bounds,
// accessors (with position bounds where asked), PNG textures in the binary chunk, plain materials.
#pragma once

#include <tiny_gltf.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace velmora::tools {

constexpr int GLB_ARRAY = TINYGLTF_TARGET_ARRAY_BUFFER, GLB_ELEM = TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER;
constexpr int GLB_F32 = TINYGLTF_COMPONENT_TYPE_FLOAT, GLB_U16 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;

struct GlbWriter {
    tinygltf::Model model;
    std::string tool;   // names the files' generator and prefixes the tool's errors

    explicit GlbWriter(std::string tool_name) : tool(std::move(tool_name)) {
        model.buffers.resize(1);
        model.asset.version = "2.0";
        model.asset.generator = "velmora " + tool;
    }
    std::vector<unsigned char>& bin() { return model.buffers[0].data; }

    int view(const void* data, size_t bytes, int target) {
        while (bin().size() % 4) bin().push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = bin().size();
        v.byteLength = bytes;
        v.target = target;
        auto* p = static_cast<const unsigned char*>(data);
        bin().insert(bin().end(), p, p + bytes);
        model.bufferViews.push_back(v);
        return int(model.bufferViews.size()) - 1;
    }

    // minmax: the accessor carries the bounds of its first three components (positions).
    template <class T>
    int accessor(const std::vector<T>& data, int comp, int type, size_t count, int target, bool minmax = false) {
        tinygltf::Accessor a;
        a.bufferView = view(data.data(), data.size() * sizeof(T), target);
        a.componentType = comp;
        a.type = type;
        a.count = count;
        if (minmax) {
            a.minValues = {1e9, 1e9, 1e9};
            a.maxValues = {-1e9, -1e9, -1e9};
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < 3; ++c) {
                    a.minValues[c] = std::min(a.minValues[c], double(data[i * 3 + c]));
                    a.maxValues[c] = std::max(a.maxValues[c], double(data[i * 3 + c]));
                }
        }
        model.accessors.push_back(a);
        return int(model.accessors.size()) - 1;
    }

    // An RGBA picture stored as PNG in the binary chunk, and the texture that shows it. An image
    // without a name is found by its uri alone.
    int png_texture(const std::string& image_name, int w, int h, const unsigned char* rgba) {
        std::vector<unsigned char> png;
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* out = static_cast<std::vector<unsigned char>*>(ctx);
                out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
            },
            &png, w, h, 4, rgba, w * 4);
        tinygltf::Image img;
        img.name = image_name;
        img.mimeType = "image/png";
        img.bufferView = view(png.data(), png.size(), 0);
        model.bufferViews.back().target = 0;
        model.images.push_back(img);
        tinygltf::Texture tex;
        tex.source = int(model.images.size()) - 1;
        model.textures.push_back(tex);
        return int(model.textures.size()) - 1;
    }

    int material(const std::string& name, std::array<double, 4> col, int tex, double roughness = 0.75) {
        tinygltf::Material m;
        m.name = name;
        m.pbrMetallicRoughness.baseColorFactor = {col[0], col[1], col[2], col[3]};
        if (tex >= 0) m.pbrMetallicRoughness.baseColorTexture.index = tex;
        m.pbrMetallicRoughness.metallicFactor = 0.0;
        m.pbrMetallicRoughness.roughnessFactor = roughness;
        model.materials.push_back(m);
        return int(model.materials.size()) - 1;
    }

    bool save(const std::string& path) {
        tinygltf::TinyGLTF w;
        if (!w.WriteGltfSceneToFile(&model, path, true, true, true, true)) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool.c_str(), path.c_str());
            return false;
        }
        return true;
    }
};

}  // namespace velmora::tools
