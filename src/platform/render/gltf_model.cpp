// A glTF binary (.glb) model: meshes, materials, textures, skins, blend shapes and clips; instanced as node trees.
// The tinygltf implementation lives here (its stb dependencies are compiled in stb_*_impl.cpp).
#define TINYGLTF_IMPLEMENTATION
#include "platform/render/gltf_model.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "platform/io/files.h"
#include "platform/io/image.h"
#include "platform/io/json.h"
#include "platform/render/material.h"
#include "platform/render/mesh_instance.h"

namespace velmora {

namespace {

// Where an accessor's elements lie in its buffer, checked against the buffer's size; null when the
// accessor does not exist, has another component count or reaches past its buffer (a damaged file).
struct AccessorSpan {
    const tinygltf::Accessor* a = nullptr;
    const uint8_t* base = nullptr;
    size_t stride = 0, count = 0;
    int comps = 0, csize = 0;
    // Address of component c of element i: with a stride of 16 and 4-byte components, element 2,
    // component 1 lies 36 bytes after base.
    const uint8_t* at(size_t i, int c) const { return base + stride * i + size_t(c) * csize; }
};

// Checks against the bytes really loaded, where GlbCheck checked the lengths the file declares. An
// accessor with no elements succeeds, and callers then loop zero times.
bool accessor_span(const tinygltf::Model& m, int idx, int comps, AccessorSpan& out) {
    if (idx < 0 || idx >= int(m.accessors.size())) return false;
    const auto& a = m.accessors[idx];
    int n = tinygltf::GetNumComponentsInType(a.type);
    if (n != comps || a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size())) return false;
    const auto& bv = m.bufferViews[a.bufferView];
    if (bv.buffer < 0 || bv.buffer >= int(m.buffers.size())) return false;
    const auto& buf = m.buffers[bv.buffer].data;
    int csize = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (csize <= 0) return false;
    // No stride in the file means packed elements: a VEC3 of floats then steps by 12 bytes.
    size_t stride = bv.byteStride ? bv.byteStride : size_t(csize) * n;
    size_t base = bv.byteOffset + a.byteOffset;
    out = {&a, buf.data(), stride, a.count, n, csize};
    if (a.count == 0) return true;
    // Every element takes at least a byte: a count beyond the buffer is a damaged file (and would overflow below).
    if (a.count > buf.size() || stride > buf.size() || base > buf.size()) return false;
    // The last element needs its own size and not a full stride. Three 12-byte elements at stride
    // 16 take 16 * 2 + 12 = 44 bytes, not 48.
    if (base + stride * (a.count - 1) + size_t(csize) * n > buf.size()) return false;
    out.base = buf.data() + base;
    return true;
}

// Reads an accessor as floats (normalised integers mapped to 0..1 or -1..1), `comps` per element.
bool read_floats(const tinygltf::Model& m, int idx, int comps, std::vector<float>& out) {
    // Cleared first, so a failed read leaves nothing behind from an earlier one. _read() reuses
    // one vector for many attributes.
    out.clear();
    AccessorSpan sp;
    if (!accessor_span(m, idx, comps, sp)) return false;
    const auto& a = *sp.a;
    out.resize(sp.count * comps);
    for (size_t i = 0; i < sp.count; ++i) {
        for (int c = 0; c < comps; ++c) {
            const uint8_t* q = sp.at(i, c);
            float v = 0;
            switch (a.componentType) {
                // Copied with memcpy because the data may not be aligned for a float.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.f : *q; break;
                // -128 / 127 falls just below -1, hence the clamp; the 16-bit case below needs the
                // same.
                case TINYGLTF_COMPONENT_TYPE_BYTE: v = a.normalized ? std::max(int8_t(*q) / 127.f, -1.f) : int8_t(*q); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, q, 2); v = a.normalized ? s / 65535.f : s; break; }
                case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t s; std::memcpy(&s, q, 2); v = a.normalized ? std::max(s / 32767.f, -1.f) : s; break; }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t s; std::memcpy(&s, q, 4); v = float(s); break; }
                default: out.clear(); return false;
            }
            out[i * comps + c] = v;
        }
    }
    return true;
}

bool read_uints(const tinygltf::Model& m, int idx, int comps, std::vector<uint32_t>& out) {
    out.clear();
    AccessorSpan s;
    if (!accessor_span(m, idx, comps, s)) return false;
    out.resize(s.count * comps);
    for (size_t i = 0; i < s.count; ++i)
        for (int c = 0; c < comps; ++c) {
            const uint8_t* q = s.at(i, c);
            uint32_t v = 0;
            // The width alone picks how to read. GlbCheck refuses 8-byte components, so what is
            // left for the last branch is four bytes.
            if (s.csize == 1) v = *q;
            else if (s.csize == 2) { uint16_t h; std::memcpy(&h, q, 2); v = h; }
            else std::memcpy(&v, q, 4);
            out[i * comps + c] = v;
        }
    return true;
}

// A full matrix takes the place of separate translation, rotation and scale. Parts that are
// missing keep the defaults of Transform.
Transform node_transform(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) m.m[i] = float(n.matrix[i]);
        return to_transform(m);
    }
    Transform t;
    if (n.translation.size() == 3) t.origin = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    // Stored as x, y, z, w, and normalised because rounding in the file can leave a length
    // slightly off 1.
    if (n.rotation.size() == 4) t.rotation = Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}.normalized();
    if (n.scale.size() == 3) t.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    return t;
}

// glTF colour factors are linear, while the materials and vertex colours built here hold sRGB
// values: 0.5 becomes about 0.735. Alpha is not passed through this.
float to_srgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.f / 2.4f) - 0.055f; }

// ---------------------------------------------------------------------------------------------------
// The file is checked before tinygltf sees it: tinygltf trusts a buffer view's offset and length
// when it hands an embedded image to the decoder, and reads files named by URIs from wherever they
// point. Every view, accessor and image is held to its buffer here, and only embedded data is read.

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Indices, offsets and lengths: whole numbers from 0 to 2^32 - 1.
constexpr uint64_t MAX_FIELD = 0xFFFFFFFFull;

// run() stops at the first problem and leaves its text in why. Buffers are checked first, then
// views, accessors and images, because each step relies on lengths or counts gathered by an
// earlier one.
struct GlbCheck {
    std::string why;

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string w) {
        why = std::move(w);
        return false;
    }
    // A whole-number field of an object; `dflt` when absent (or -1: required).
    bool num(const Json& o, const char* key, int64_t dflt, uint64_t& out, const std::string& where) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (dflt < 0) return fail(where + ": no " + key);
            out = uint64_t(dflt);
            return true;
        }
        // The parser may hold a whole number as unsigned or signed, so both forms are tried.
        // Negative numbers and ones written like 3.0 match neither and are refused.
        if (it->is_number_unsigned() && it->get<uint64_t>() <= MAX_FIELD) {
            out = it->get<uint64_t>();
            return true;
        }
        if (it->is_number_integer() && it->get<int64_t>() >= 0 && uint64_t(it->get<int64_t>()) <= MAX_FIELD) {
            out = uint64_t(it->get<int64_t>());
            return true;
        }
        return fail(where + ": " + key + " is not a whole number from 0 to 2^32 - 1");
    }
    // An optional index into a list of n; -1 when absent.
    bool index(const Json& o, const char* key, size_t n, int64_t& out, const std::string& where, bool required = false) {
        // Stays -1 when the check fails as well, so a caller does not see a half-checked index.
        out = -1;
        if (!o.contains(key) && !required) return true;
        uint64_t v = 0;
        if (!num(o, key, -1, v, where)) return false;
        // Indices count from 0, so in a list of 3 the index 3 is already outside.
        if (v >= n) return fail(where + ": " + key + " " + std::to_string(v) + " does not exist");
        out = int64_t(v);
        return true;
    }
    static const Json& list(const Json& doc, const char* key) {
        // A static value, so the returned reference stays valid. A list that is missing or is not
        // an array counts as empty.
        static const Json empty = Json::array();
        auto it = doc.find(key);
        return it != doc.end() && it->is_array() ? *it : empty;
    }
    bool embedded_uri(const Json& o, const std::string& where) {
        auto it = o.find("uri");
        if (it == o.end()) return true;
        // Data inside the JSON itself ("data:") passes, and so does having no uri at all; a file
        // name or web address does not.
        if (!it->is_string() || it->get_ref<const std::string&>().rfind("data:", 0) != 0)
            return fail(where + ": refers to an outside file; a .glb must hold its data");
        return true;
    }

    bool run(const uint8_t* data, size_t size) {
        // 12 bytes of file header and 8 of the first chunk's header, which the reads below touch
        // without further checks.
        if (!data || size < 20) return fail("not a glb: too short");
        if (std::memcmp(data, "glTF", 4) != 0) return fail("not a glb: no glTF mark");
        if (le32(data + 4) != 2) return fail("glb version " + std::to_string(le32(data + 4)) + " is not 2");
        // The declared length may be shorter than the data but not longer. The chunk checks below
        // are held to it, not to size.
        uint64_t length = le32(data + 8);
        if (length > size || length < 20) return fail("glb length " + std::to_string(length) + " does not match the file");
        uint64_t json_len = le32(data + 12);
        if (le32(data + 16) != 0x4E4F534Au || 20 + json_len > length) return fail("glb: damaged JSON chunk");
        uint64_t bin_len = 0;
        uint64_t at = 20 + json_len;
        // The binary chunk is optional. Without one, or with another kind of chunk in its place,
        // bin_len stays 0 and a first buffer without a uri may not claim any bytes.
        if (at + 8 <= length) {
            uint64_t n = le32(data + at);
            if (le32(data + at + 4) == 0x004E4942u) {
                if (at + 8 + n > length) return fail("glb: BIN chunk runs past the end of the file");
                bin_len = n;
            }
        }
        Json doc;
        std::string err;
        JsonLimits limits;
        // The chunk's length becomes the parser's byte limit, in place of the default one.
        limits.max_bytes = size_t(json_len);
        if (!JsonText::parse(std::string_view(reinterpret_cast<const char*>(data + 20), size_t(json_len)), doc, &err, limits))
            return fail("glb JSON: " + err);
        if (!doc.is_object()) return fail("glb JSON is not an object");

        std::vector<uint64_t> buffer_len;
        const Json& buffers = list(doc, "buffers");
        for (size_t i = 0; i < buffers.size(); ++i) {
            const Json& b = buffers[i];
            std::string where = "buffer " + std::to_string(i);
            uint64_t n = 0;
            if (!b.is_object()) return fail(where + ": not an object");
            if (!num(b, "byteLength", -1, n, where) || !embedded_uri(b, where)) return false;
            // The binary chunk belongs to buffer 0 alone. It may be longer than the buffer because
            // chunks are padded: a buffer of 98 bytes fits a chunk of 100, one of 101 does not.
            if (!b.contains("uri") && (i != 0 || n > bin_len))
                return fail(where + ": " + std::to_string(n) + " bytes but the file holds " + std::to_string(i == 0 ? bin_len : 0));
            buffer_len.push_back(n);
        }
        std::vector<uint64_t> view_len, view_stride;
        const Json& views = list(doc, "bufferViews");
        for (size_t i = 0; i < views.size(); ++i) {
            const Json& v = views[i];
            std::string where = "buffer view " + std::to_string(i);
            if (!v.is_object()) return fail(where + ": not an object");
            int64_t buf = -1;
            uint64_t off = 0, len = 0, stride = 0;
            if (!index(v, "buffer", buffer_len.size(), buf, where, true) || !num(v, "byteOffset", 0, off, where) ||
                !num(v, "byteLength", -1, len, where) || !num(v, "byteStride", 0, stride, where))
                return false;
            // Both numbers are below 2^32, so their 64-bit sum cannot wrap and slip under the
            // limit.
            if (off + len > buffer_len[size_t(buf)])
                return fail(where + ": bytes " + std::to_string(off) + " to " + std::to_string(off + len) +
                            " lie outside its buffer of " + std::to_string(buffer_len[size_t(buf)]));
            if (stride != 0 && (stride < 4 || stride > 252)) return fail(where + ": byteStride out of 4..252");
            // Pushed once per view, in file order, so the accessor checks below can look lengths
            // up by view index.
            view_len.push_back(len);
            view_stride.push_back(stride);
        }
        const Json& accessors = list(doc, "accessors");
        for (size_t i = 0; i < accessors.size(); ++i) {
            const Json& a = accessors[i];
            std::string where = "accessor " + std::to_string(i);
            if (!a.is_object()) return fail(where + ": not an object");
            uint64_t ctype = 0, count = 0, off = 0;
            int64_t view = -1;
            if (!num(a, "componentType", -1, ctype, where) || !num(a, "count", -1, count, where) ||
                !num(a, "byteOffset", 0, off, where) || !index(a, "bufferView", views.size(), view, where))
                return false;
            int csize = tinygltf::GetComponentSizeInBytes(uint32_t(ctype));
            auto type = a.find("type");
            int comps = -1;
            if (type != a.end() && type->is_string()) {
                static const std::map<std::string, int> TYPES = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                                 {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
                auto t = TYPES.find(type->get<std::string>());
                if (t != TYPES.end()) comps = t->second;
            }
            // tinygltf knows the sizes of doubles and signed 32-bit integers, but glTF does not
            // allow them in accessors, so they are refused by name. Unknown types give a size
            // below zero.
            if (csize <= 0 || ctype == TINYGLTF_COMPONENT_TYPE_DOUBLE || ctype == TINYGLTF_COMPONENT_TYPE_INT || comps < 0)
                return fail(where + ": unknown component type or element type");
            uint64_t elem = uint64_t(csize) * uint64_t(comps);
            // An accessor without a view has no range to check. A count of 0 is left out because
            // count - 1 would wrap around.
            if (view >= 0 && count > 0) {
                uint64_t stride = view_stride[size_t(view)] ? view_stride[size_t(view)] : elem;
                // Ten packed VEC3 floats need 12 * 9 + 12 = 120 bytes. The stride is at most 252
                // and the count below 2^32, so the product stays far inside 64 bits.
                if (off + stride * (count - 1) + elem > view_len[size_t(view)])
                    return fail(where + ": " + std::to_string(count) + " elements reach past its buffer view");
            }
            if (auto sp = a.find("sparse"); sp != a.end()) {
                std::string sw = where + " sparse";
                if (!sp->is_object() || !sp->contains("indices") || !sp->contains("values") ||
                    !(*sp)["indices"].is_object() || !(*sp)["values"].is_object())
                    return fail(sw + ": damaged");
                const Json& ix = (*sp)["indices"];
                const Json& vals = (*sp)["values"];
                uint64_t n = 0, itype = 0, ioff = 0, voff = 0;
                int64_t iview = -1, vview = -1;
                if (!num(*sp, "count", -1, n, sw) || !num(ix, "componentType", -1, itype, sw) || !num(ix, "byteOffset", 0, ioff, sw) ||
                    !index(ix, "bufferView", views.size(), iview, sw, true) || !num(vals, "byteOffset", 0, voff, sw) ||
                    !index(vals, "bufferView", views.size(), vview, sw, true))
                    return false;
                int isize = tinygltf::GetComponentSizeInBytes(uint32_t(itype));
                // A sparse part replaces some of the accessor's elements, so it cannot have more
                // of them than the accessor.
                if (isize <= 0 || n > count) return fail(sw + ": damaged");
                // The indices and the replacement values are both packed, so their sizes are plain
                // products of the count.
                if (ioff + n * uint64_t(isize) > view_len[size_t(iview)] || voff + n * elem > view_len[size_t(vview)])
                    return fail(sw + ": reaches past its buffer view");
            }
        }
        const Json& images = list(doc, "images");
        for (size_t i = 0; i < images.size(); ++i) {
            const Json& im = images[i];
            std::string where = "image " + std::to_string(i);
            int64_t view = -1;
            if (!im.is_object()) return fail(where + ": not an object");
            // A view index that passes here points at a range already checked against its buffer,
            // so the image decoder is given bytes inside it.
            if (!index(im, "bufferView", views.size(), view, where) || !embedded_uri(im, where)) return false;
        }
        return true;
    }
};

// Embedded pictures decode through the image layer, with its formats and size limits.
bool load_image(tinygltf::Image* out, const int idx, std::string* err, std::string*, int, int, const unsigned char* bytes,
                int size, void*) {
    // Decodes to 8-bit RGBA whatever the picture held, and describes it that way to tinygltf.
    // _read() later takes exactly 8-bit images and drops others.
    Image im;
    if (size <= 0 || !im.load_from_memory(bytes, size_t(size))) {
        // Added to err rather than put in its place, since several pictures of one model may fail.
        if (err) *err += "image " + std::to_string(idx) + ": not a PNG or JPEG within 8192 pixels\n";
        return false;
    }
    out->width = im.width();
    out->height = im.height();
    out->component = 4;
    out->bits = 8;
    out->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    out->image.assign(im.data(), im.data() + size_t(im.width()) * im.height() * 4);
    return true;
}

// No file is ever read on a model's say-so (the checks above already refuse outside URIs).
bool no_file_exists(const std::string&, void*) { return false; }
// Hands the path back as it is, without expanding home folders or variables.
std::string same_path(const std::string& p, void*) { return p; }
bool no_file_read(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err) *err += "outside files are not read\n";
    return false;
}
bool no_file_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are not written\n";
    return false;
}

// Checks the bytes, then parses them; null with the reason in error.
bool parse_glb(const uint8_t* data, size_t size, tinygltf::Model& model, std::string* error) {
    // Has to come before the loader, which relies on the ranges proved here.
    GlbCheck check;
    if (!check.run(data, size)) {
        if (error) *error = check.why;
        return false;
    }
    tinygltf::TinyGLTF loader;
    // Both hooks are set before loading: pictures go through load_image, and requests for files
    // meet the refusing functions above.
    loader.SetImageLoader(load_image, nullptr);
    loader.SetFsCallbacks(tinygltf::FsCallbacks{no_file_exists, same_path, no_file_read, no_file_write, nullptr});
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn, data, unsigned(size))) {
        // The loader can fail without a message, so a general one stands in for it.
        if (error) *error = err.empty() ? "not a glb" : err;
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<GltfModel> GltfModel::load(const std::string& path, std::string* error) {
    std::string bytes;
    // MAX_FILE_BYTES bounds how much is read into memory.
    if (!Files::read(path, bytes, MAX_FILE_BYTES)) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    tinygltf::Model model;
    if (!parse_glb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), model, error)) return nullptr;
    auto out = std::make_shared<GltfModel>();
    auto slash = path.find_last_of('/');
    // The file name without folder and last extension: "models/rock.v2.glb" gives "rock.v2".
    out->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (auto dot = out->name.rfind('.'); dot != std::string::npos) out->name = out->name.substr(0, dot);
    if (!out->_read(&model, error)) return nullptr;
    return out;
}

// Returns one shared model per path for the rest of the run, so a change made to it is seen by
// everyone who loaded that path.
std::shared_ptr<GltfModel> GltfModel::load_cached(const std::string& path) {
    static std::map<std::string, std::shared_ptr<GltfModel>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto m = load(path);
    // A failed load is stored as null, so a missing or damaged file is not read again on later
    // calls.
    cache.emplace(path, m);
    return m;
}

std::shared_ptr<GltfModel> GltfModel::load_from_memory(const uint8_t* data, size_t size, std::string* error) {
    tinygltf::Model model;
    if (!parse_glb(data, size, model, error)) return nullptr;
    auto out = std::make_shared<GltfModel>();
    out->name = "model";
    if (!out->_read(&model, error)) return nullptr;
    return out;
}

// mp must point to a tinygltf::Model. The order matters: materials look up textures, meshes look
// up materials, and skins, nodes and clips need the joint table. On false the model is half
// filled, and both callers throw it away.
bool GltfModel::_read(const void* mp, std::string* error) {
    const auto& m = *static_cast<const tinygltf::Model*>(mp);

    for (const auto& img : m.images) {
        Image im;
        if (img.width > 0 && img.height > 0 && img.component >= 1 && img.bits == 8 &&
            img.image.size() >= size_t(img.width) * img.height * img.component) {
            im = Image(img.width, img.height);
            for (int i = 0; i < img.width * img.height; ++i) {
                const uint8_t* s = &img.image[size_t(i) * img.component];
                uint8_t* d = im.data() + size_t(i) * 4;
                d[0] = s[0];
                d[1] = img.component > 1 ? s[1] : s[0];
                d[2] = img.component > 2 ? s[2] : s[0];
                // A picture without an alpha channel becomes opaque.
                d[3] = img.component > 3 ? s[3] : 255;
            }
            im.touch();
        }
        auto tex = im.empty() ? nullptr : Texture::from_image(std::move(im));
        // Known by the picture's name, else by its file name (an embedded picture has none).
        if (tex) tex->name = !img.name.empty() ? img.name : (img.uri.rfind("data:", 0) == 0 ? "" : img.uri);
        // A picture that could not be used still adds a null entry, so positions here keep
        // matching the file's image indices.
        textures.push_back(tex);
    }
    // Goes from a texture index to its image index and from there to our texture. A missing
    // texture has index -1 and gives null.
    auto tex_of = [&](int tex_index) -> std::shared_ptr<Texture> {
        if (tex_index < 0 || tex_index >= int(m.textures.size())) return nullptr;
        int src = m.textures[tex_index].source;
        return src >= 0 && src < int(textures.size()) ? textures[src] : nullptr;
    };

    for (const auto& gm : m.materials) {
        const auto& pbr = gm.pbrMetallicRoughness;
        // A packed roughness-metallic texture makes the ORM variant, as the format packs it.
        std::shared_ptr<StandardMaterial> sm;
        if (pbr.metallicRoughnessTexture.index >= 0) sm = std::make_shared<OrmMaterial>();
        else sm = std::make_shared<StandardMaterial>();
        sm->name = gm.name;
        sm->orm_texture = tex_of(pbr.metallicRoughnessTexture.index);
        // The three colour channels are converted to sRGB; the fourth is opacity and is taken as
        // it stands.
        if (pbr.baseColorFactor.size() == 4)
            sm->albedo = {to_srgb(float(pbr.baseColorFactor[0])), to_srgb(float(pbr.baseColorFactor[1])),
                          to_srgb(float(pbr.baseColorFactor[2])), float(pbr.baseColorFactor[3])};
        sm->albedo_texture = tex_of(pbr.baseColorTexture.index);
        // Texture coordinate set 1 is TEXCOORD_1, which the mesh code below stores as uv2.
        sm->use_uv2_for_albedo = pbr.baseColorTexture.texCoord == 1;
        sm->metallic = float(pbr.metallicFactor);
        sm->roughness = float(pbr.roughnessFactor);
        // glTF multiplies the emissive picture by this factor, so a factor of zero means no glow
        // even when a picture is set.
        if (gm.emissiveFactor.size() == 3 && (gm.emissiveFactor[0] > 0 || gm.emissiveFactor[1] > 0 || gm.emissiveFactor[2] > 0)) {
            sm->emission_enabled = true;
            sm->emission = {to_srgb(float(gm.emissiveFactor[0])), to_srgb(float(gm.emissiveFactor[1])), to_srgb(float(gm.emissiveFactor[2]))};
            sm->emission_texture = tex_of(gm.emissiveTexture.index);
        }
        sm->normal_texture = tex_of(gm.normalTexture.index);
        // Any other mode, such as OPAQUE, leaves the material's default transparency.
        if (gm.alphaMode == "BLEND") sm->transparency = Transparency::Alpha;
        else if (gm.alphaMode == "MASK") { sm->transparency = Transparency::AlphaScissor; sm->alpha_scissor = float(gm.alphaCutoff); }
        if (gm.doubleSided) sm->cull = CullMode::Disabled;
        materials.push_back(sm);
    }

    for (const auto& gmesh : m.meshes) {
        auto mesh = std::make_shared<Mesh>();
        // Shape names are not part of a mesh's regular fields; exporters commonly put them in its
        // extras. Without them names is an empty value and the shapes get numbered names below.
        auto names = gmesh.extras.Has("targetNames") ? gmesh.extras.Get("targetNames") : tinygltf::Value();
        for (const auto& prim : gmesh.primitives) {
            // Points, lines and triangle fans are skipped, which can leave a mesh with no surface.
            // A mode of -1 counts as plain triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != TINYGLTF_MODE_TRIANGLE_STRIP && prim.mode != -1) continue;
            SurfaceArrays a;
            std::vector<float> f;
            // A missing attribute gives -1, which the read functions refuse. Optional attributes
            // are tried that way, with no separate test for presence.
            auto attr = [&](const char* n) { auto it = prim.attributes.find(n); return it == prim.attributes.end() ? -1 : it->second; };
            if (!read_floats(m, attr("POSITION"), 3, f)) {
                if (error) *error = "mesh " + gmesh.name + ": no readable positions";
                return false;
            }
            for (size_t i = 0; i + 2 < f.size(); i += 3) a.vertices.push_back({f[i], f[i + 1], f[i + 2]});
            // The positions decide the vertex count. Another attribute with a different count is
            // ignored as if the file did not have it.
            size_t nv = a.vertices.size();
            if (read_floats(m, attr("NORMAL"), 3, f) && f.size() == nv * 3)
                for (size_t i = 0; i < nv; ++i) a.normals.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
            if (read_floats(m, attr("TANGENT"), 4, f) && f.size() == nv * 4)
                for (size_t i = 0; i < nv; ++i) a.tangents.push_back({f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3]});
            if (read_floats(m, attr("TEXCOORD_0"), 2, f) && f.size() == nv * 2)
                for (size_t i = 0; i < nv; ++i) a.uv.push_back({f[i * 2], f[i * 2 + 1]});
            if (read_floats(m, attr("TEXCOORD_1"), 2, f) && f.size() == nv * 2)
                for (size_t i = 0; i < nv; ++i) a.uv2.push_back({f[i * 2], f[i * 2 + 1]});
            // Colours may have four parts or three. The first read fails when the part count
            // differs, then three are tried and alpha is set to 1.
            if (read_floats(m, attr("COLOR_0"), 4, f) && f.size() == nv * 4) {
                for (size_t i = 0; i < nv; ++i) a.colors.push_back({to_srgb(f[i * 4]), to_srgb(f[i * 4 + 1]), to_srgb(f[i * 4 + 2]), f[i * 4 + 3]});
            } else if (read_floats(m, attr("COLOR_0"), 3, f) && f.size() == nv * 3) {
                for (size_t i = 0; i < nv; ++i) a.colors.push_back({to_srgb(f[i * 3]), to_srgb(f[i * 3 + 1]), to_srgb(f[i * 3 + 2]), 1});
            }
            std::vector<uint32_t> j0, j1;
            std::vector<float> w0, w1;
            // Joints are used together with weights or not at all; with one of them unusable the
            // surface has no skinning.
            if (read_uints(m, attr("JOINTS_0"), 4, j0) && read_floats(m, attr("WEIGHTS_0"), 4, w0) && j0.size() == nv * 4 && w0.size() == nv * 4) {
                // A second set of four influences is taken if it is complete, making 8 per vertex
                // instead of 4.
                bool eight = read_uints(m, attr("JOINTS_1"), 4, j1) && read_floats(m, attr("WEIGHTS_1"), 4, w1) && j1.size() == nv * 4 && w1.size() == nv * 4;
                int per = eight ? 8 : 4;
                a.bones_per_vertex = per;
                for (size_t i = 0; i < nv; ++i) {
                    // Both sets of one vertex are stored next to each other, so vertex i starts at
                    // i * per. These numbers are positions in a skin's joint list, not bones of
                    // the skeleton.
                    for (int k = 0; k < 4; ++k) { a.bones.push_back(int(j0[i * 4 + k])); a.weights.push_back(w0[i * 4 + k]); }
                    if (eight) for (int k = 0; k < 4; ++k) { a.bones.push_back(int(j1[i * 4 + k])); a.weights.push_back(w1[i * 4 + k]); }
                }
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                if (!read_uints(m, prim.indices, 1, idx)) {
                    if (error) *error = "mesh " + gmesh.name + ": bad indices";
                    return false;
                }
                // One index past the last vertex refuses the whole model, since drawing would read
                // outside the vertex data.
                for (uint32_t i : idx)
                    if (i >= nv) { if (error) *error = "mesh " + gmesh.name + ": index out of range"; return false; }
                a.indices = std::move(idx);
            }
            // Done after the indices are in place and before the arrays are moved into the mesh.
            // Unusable normals from the file count as missing here.
            if (a.normals.empty()) generate_normals(a);
            if (a.tangents.empty()) generate_tangents(a);
            std::vector<SurfaceArrays> shapes;
            for (const auto& target : prim.targets) {
                // Holds offsets from the base shape. A part that is absent or unreadable stays
                // empty, but the shape is still added so that shape numbers match the file's
                // weights.
                SurfaceArrays d;
                auto pit = target.find("POSITION");
                if (pit != target.end() && read_floats(m, pit->second, 3, f) && f.size() == nv * 3)
                    for (size_t i = 0; i < nv; ++i) d.vertices.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
                auto nit = target.find("NORMAL");
                if (nit != target.end() && read_floats(m, nit->second, 3, f) && f.size() == nv * 3)
                    for (size_t i = 0; i < nv; ++i) d.normals.push_back({f[i * 3], f[i * 3 + 1], f[i * 3 + 2]});
                shapes.push_back(std::move(d));
            }
            // Surfaces of one mesh share the names, so the list grows to the largest shape count
            // among them. With names for two shapes of three, the third is called "shape_2".
            if (mesh->blend_shape_names.size() < shapes.size()) {
                for (size_t i = mesh->blend_shape_names.size(); i < shapes.size(); ++i) {
                    std::string n = names.IsArray() && int(i) < int(names.ArrayLen()) && names.Get(int(i)).IsString()
                                        ? names.Get(int(i)).Get<std::string>() : "shape_" + std::to_string(i);
                    mesh->blend_shape_names.push_back(n);
                }
            }
            std::shared_ptr<Material> mat = prim.material >= 0 && prim.material < int(materials.size()) ? materials[prim.material] : nullptr;
            // The arrays are moved into the mesh, so a and shapes must not be used after this
            // call.
            int si = mesh->add_surface(prim.mode == TINYGLTF_MODE_TRIANGLE_STRIP ? PrimitiveType::TriangleStrip : PrimitiveType::Triangles,
                                       std::move(a), mat, std::move(shapes));
            mesh->surface_set_name(si, mat ? mat->name : gmesh.name);
        }
        // Added even when it has no surface, because nodes refer to meshes by their position.
        meshes.push_back(mesh);
    }

    // Joints of every skin become the bones of one skeleton, parents first.
    std::vector<int> joint_of(m.nodes.size(), -1);
    // Joints of different skins are marked in one table, so a node shared by two skins becomes a
    // single bone.
    std::vector<bool> is_joint(m.nodes.size(), false);
    for (const auto& s : m.skins)
        for (int j : s.joints)
            if (j >= 0 && j < int(m.nodes.size())) is_joint[j] = true;
    // glTF lists children, while the code below climbs upwards; this turns the lists round, with
    // -1 for a node at the top.
    std::vector<int> parent(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || c >= int(m.nodes.size())) continue;
            // Nodes form separate trees: a second parent (or a cycle, below) is a damaged file.
            if (parent[c] >= 0 || c == int(i)) {
                if (error) *error = "node " + std::to_string(c) + " has more than one parent";
                return false;
            }
            parent[c] = int(i);
        }
    // Deeper than any model needs is refused too: walking it costs the square of its length, and the
    // node tree built from it a stack frame per level.
    constexpr size_t MAX_DEPTH = 256;
    // Climbs from each node to its top. In a tree of n nodes that takes fewer than n steps, so
    // more than n proves a loop. In a file of over 256 nodes the depth limit is hit first, and a
    // loop is reported as too deep.
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        size_t steps = 0;
        for (int p = parent[i]; p >= 0; p = parent[p])
            if (++steps > std::min(m.nodes.size(), MAX_DEPTH)) {
                if (error) *error = steps > m.nodes.size() ? "node hierarchy has a cycle" : "node hierarchy deeper than 256";
                return false;
            }
    }
    // Adds the parent joint first, so a bone's parent has a lower number than the bone. The checks
    // above guarantee that both the climbing and the recursion end.
    std::function<void(int)> add_joint = [&](int n) {
        // joint_of also marks what is done: a joint already added as another's parent is skipped.
        if (joint_of[n] >= 0) return;
        // Finds the nearest joint above, passing over plain nodes in between.
        int p = parent[n];
        while (p >= 0 && !is_joint[p]) p = parent[p];
        if (p >= 0) add_joint(p);
        BoneDesc b;
        // A nameless joint gets a name from its node number, because animation tracks and
        // attachments find bones by name.
        b.name = m.nodes[n].name.empty() ? "bone_" + std::to_string(n) : m.nodes[n].name;
        b.parent = p >= 0 ? joint_of[p] : -1;
        // Non-joint nodes between joints fold into the rest.
        Transform rest = node_transform(m.nodes[n]);
        // For joint A, plain node X and joint B below it, the rest of B becomes X * B. A joint
        // with no joint above it takes in its whole chain up to the top node.
        for (int q = parent[n]; q >= 0 && q != p; q = parent[q]) rest = node_transform(m.nodes[q]) * rest;
        b.rest = rest;
        joint_of[n] = int(bones.size());
        bones.push_back(b);
    };
    for (size_t i = 0; i < m.nodes.size(); ++i)
        if (is_joint[i]) add_joint(int(i));

    for (const auto& s : m.skins) {
        auto skin = std::make_shared<Skin>();
        std::vector<float> ib;
        // The matrices count if there is one for each joint. Otherwise the binds keep their
        // default inverse_bind.
        bool has_ib = read_floats(m, s.inverseBindMatrices, 16, ib) && ib.size() == s.joints.size() * 16;
        // One bind per joint in the file's order, even for a bad joint, because vertices name
        // joints by their position in this list.
        for (size_t k = 0; k < s.joints.size(); ++k) {
            Skin::Bind b;
            int j = s.joints[k];
            // A joint that names no existing node gets bone -1 and no name.
            b.bone = j >= 0 && j < int(joint_of.size()) ? joint_of[j] : -1;
            b.name = b.bone >= 0 ? bones[b.bone].name : "";
            if (has_ib) for (int e = 0; e < 16; ++e) b.inverse_bind.m[e] = ib[k * 16 + e];
            skin->binds.push_back(b);
        }
        skins.push_back(skin);
    }

    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& gn = m.nodes[i];
        NodeDesc d;
        d.name = gn.name.empty() ? "node_" + std::to_string(i) : gn.name;
        d.xf = node_transform(gn);
        d.parent = parent[i];
        // A mesh or skin index outside its list becomes -1, so instance() can use any index of 0
        // or more without another check.
        d.mesh = gn.mesh >= 0 && gn.mesh < int(meshes.size()) ? gn.mesh : -1;
        d.skin = gn.skin >= 0 && gn.skin < int(skins.size()) ? gn.skin : -1;
        d.bone = joint_of[i];
        // Copied unchecked, so instance() tests each child index before following it.
        d.children = gn.children;
        nodes.push_back(d);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent < 0) roots.push_back(int(i));

    for (const auto& ga : m.animations) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = ga.name.empty() ? "clip_" + std::to_string(animations->clips.size()) : ga.name;
        for (const auto& ch : ga.channels) {
            // A channel with a bad sampler or node is skipped and the rest of the clip is kept.
            if (ch.sampler < 0 || ch.sampler >= int(ga.samplers.size()) || ch.target_node < 0 || ch.target_node >= int(nodes.size())) continue;
            const auto& smp = ga.samplers[ch.sampler];
            AnimationTrack t;
            int bone = joint_of[ch.target_node];
            // Tracks find their target by name: a joint's track carries the bone's name, another
            // node's track the name that instance() gives the node.
            t.target = bone >= 0 ? bones[bone].name : nodes[ch.target_node].name;
            using P = AnimationTrack::Property;
            // Numbers per element in the file. Weights are stored as single values, with one for
            // each shape at each key.
            int comps = 3;
            if (ch.target_path == "translation") t.property = P::Translation;
            else if (ch.target_path == "rotation") { t.property = P::Rotation; comps = 4; }
            else if (ch.target_path == "scale") t.property = P::Scale;
            else if (ch.target_path == "weights") { t.property = P::Weights; comps = 1; }
            else continue;
            // Cubic curves are played as straight lines between their keys.
            t.interp = smp.interpolation == "STEP" ? AnimationTrack::Interp::Step : AnimationTrack::Interp::Linear;
            if (!read_floats(m, smp.input, 1, t.times) || !read_floats(m, smp.output, comps, t.values)) continue;
            if (t.times.empty()) continue;
            // Values per key: 4 for a rotation, the number of shapes for weights, and three times
            // as many for cubic curves.
            size_t per = t.values.size() / t.times.size();
            if (smp.interpolation == "CUBICSPLINE" && per >= size_t(3) * (comps == 1 ? 1 : comps)) {
                // Keep the values, drop the tangents.
                size_t n = per / 3;
                std::vector<float> v;
                // A cubic key holds an incoming tangent, the value and an outgoing tangent. For a
                // rotation per is 12 and n is 4, so numbers 4 to 7 of each key are kept.
                for (size_t k = 0; k < t.times.size(); ++k)
                    for (size_t c = 0; c < n; ++c) v.push_back(t.values[k * per + n + c]);
                t.values = std::move(v);
            }
            // The clip lasts until the latest key of the tracks it keeps; skipped channels do not
            // lengthen it.
            for (float tm : t.times) clip->length = std::max(clip->length, tm);
            clip->tracks.push_back(std::move(t));
        }
        animations->clips.push_back(clip);
    }
    return true;
}

// Builds a new tree on each call, while meshes, skins and clips are shared with the model and with
// other instances.
std::unique_ptr<Node> GltfModel::instance() const {
    auto root = std::make_unique<Node>(name);
    Skeleton* sk = nullptr;
    if (!bones.empty()) {
        sk = root->add<Skeleton>("Skeleton");
        // Bones are added in stored order, parents first, so b.parent refers to a bone that is
        // already there.
        for (auto& b : bones) sk->add_bone(b.name, b.parent, b.rest);
    }
    // Calls itself once per level of the hierarchy, which _read() has limited to 256.
    std::function<void(int, Node*)> build = [&](int i, Node* parent_node) {
        const NodeDesc& d = nodes[i];
        Node* here = parent_node;
        if (d.bone >= 0) {
            // Joints live in the skeleton; what hangs under them follows the bone.
            for (int c : d.children) {
                if (c < 0 || c >= int(nodes.size())) continue;
                // A joint below a joint needs no node of its own, so its children are looked at
                // with the same parent node.
                if (nodes[c].bone >= 0) { build(c, parent_node); continue; }
                // Another child gets an attachment on the skeleton that follows the bone, and
                // keeps its own transform relative to it.
                auto* att = sk->add<BoneAttachment>(bones[d.bone].name + "_attach", bones[d.bone].name);
                build(c, att);
            }
            return;
        }
        std::unique_ptr<Node> n;
        if (d.mesh >= 0) {
            auto mi = std::make_unique<MeshInstance>(meshes[d.mesh], d.name);
            // Skinning needs both a valid skin and a skeleton; without them the mesh is placed by
            // its node alone.
            if (d.skin >= 0 && sk) {
                mi->set_skeleton(sk);
                mi->skin = skins[d.skin];
            }
            n = std::move(mi);
        } else {
            n = std::make_unique<Node>(d.name);
        }
        n->set_transform(d.xf);
        // add_child takes over the node, so the pointer it returns is used for the children from
        // here on.
        here = parent_node->add_child(std::move(n));
        for (int c : d.children)
            if (c >= 0 && c < int(nodes.size())) build(c, here);
    };
    for (int r : roots) build(r, root.get());
    // A model without clips gets no player node, so code that looks for one must expect to find
    // none.
    if (!animations->clips.empty()) {
        auto* ap = root->add<AnimationPlayer>("AnimationPlayer");
        ap->root_node = root.get();
        ap->add_library("", animations);
    }
    return root;
}

}  // namespace velmora
