// Writes the fighter-model fixture tree: small skinned rigs in every naming the model views know, the
// motion clip bank, looks, and damaged files, so tests and shots reach every model path without any
// real model. The tree mirrors the packaged one (fighters/, anims/, props/); broken/ holds damaged
// banks. Plain rigs: kapi, wu; finer: yong; third generation: lin (long lacks spine_04); tai has no
// skeleton; ba's file is cut short; auto-rigged: mei, wu (and mei's one look). Props: weapons, the
// scabbards and the katana's saya, the gourd's cord, a staff, bracers and a shade's headgear.
// Usage: make_model_fixtures OUT_DIR [ASSET_DIR]   (ASSET_DIR's other folders are linked into OUT_DIR)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/scene_math.h"
#include "glb_writer.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the rig

struct BoneDef {
    std::string name;
    // Must name a bone that stands earlier in the list: rest_turns copies a parent's turn while
    // walking forward through it.
    std::string parent;   // "" for the root
    Vec3 pos;             // rest position in model space (T-pose, front +z, the character's left +x)
    // A component may be 0 where the span to the next bone already gives the box its extent, as
    // the pelvis does in y. The box is left out when all three are 0.
    Vec3 half{0, 0, 0};   // half size of the box around the bone and its segment; 0: no box
    // May name a bone that is added later, because it is looked up once the list is complete; an
    // unknown name makes that lookup throw.
    std::string to{};     // the bone the box reaches toward ("" for a box at the bone)
    // Also the index of the surface in write_rig that receives the box; the eye bones use 3, the
    // fourth surface.
    int garment = 0;      // 0 skin, 1 jacket, 2 trousers
    int flex = -1;        // 0 arms, 1 legs, 2 core: the blend shape that widens its box
};

// Finer adds two more spine bones, a second neck bone, the metacarpals and the twist bones. Third
// keeps these and adds the face, corrective and px_ bones.
enum class Gen { plain, finer, third };

struct RigOpts {
    Gen gen = Gen::plain;
    bool outside_names = false;   // the auto-rig's prefixed names
    bool face = false;            // jaw and mouth corners under the head (auto-rigged face)
    // Read only for the finer and third rigs. Without it spine_05 goes too, and neck and clavicles
    // hang from spine_03 as on the plain rig.
    bool spine04 = true;          // a third-generation rig may lack it (a damaged fixture)
    // The bones are laid out for 1.68 and then scaled as a whole: 1.6 shrinks positions and boxes
    // by about 0.952.
    float head_y = 1.68f;         // Head bone height; the rig is scaled to it
    std::string tex_prefix = "fx";
};

std::vector<BoneDef> rig_bones(const RigOpts& o) {
    std::vector<BoneDef> b;
    // Bones go into the list parents first, and their position in it becomes the joint number used
    // by the mesh, the skin and the nodes.
    auto add = [&](BoneDef d) { b.push_back(std::move(d)); };
    const bool fine = o.gen != Gen::plain;
    add({"pelvis", "", {0, 1.0f, 0}, {0.16f, 0.0f, 0.1f}, "spine_01", 2, 2});
    add({"spine_01", "pelvis", {0, 1.1f, 0}, {0.15f, 0, 0.1f}, "spine_02", 1, 2});
    add({"spine_02", "spine_01", {0, 1.22f, 0}, {0.16f, 0, 0.1f}, "spine_03", 1, 2});
    // The topmost spine bone of this variant; neck and clavicles attach to whatever it names.
    std::string top = "spine_03";
    if (fine && o.spine04) {
        add({"spine_03", "spine_02", {0, 1.34f, 0}, {0.17f, 0, 0.1f}, "spine_04", 1, 2});
        add({"spine_04", "spine_03", {0, 1.42f, 0}, {0.18f, 0, 0.11f}, "spine_05", 1, 2});
        add({"spine_05", "spine_04", {0, 1.5f, 0}, {0.18f, 0, 0.11f}, "neck_01", 1, 2});
        top = "spine_05";
    } else {
        add({"spine_03", "spine_02", {0, 1.34f, 0}, {0.18f, 0, 0.11f}, "neck_01", 1, 2});
    }
    add({"neck_01", top, {0, 1.56f, 0}, {0.05f, 0, 0.05f}, fine ? "neck_02" : "Head", 0});
    std::string head_parent = "neck_01";
    if (fine) {
        add({"neck_02", "neck_01", {0, 1.62f, 0}, {0.05f, 0, 0.05f}, "Head", 0});
        head_parent = "neck_02";
    }
    add({"Head", head_parent, {0, 1.68f, 0}, {0.1f, 0, 0.11f}, "head_end", 0});
    add({"head_end", "Head", {0, 2.0f, 0}});
    if (o.face || o.gen == Gen::third) {
        add({"jaw", "Head", {0, 1.72f, 0.06f}, {0.05f, 0.02f, 0.03f}, "", 0});
        add({"mouth_l", "Head", {0.03f, 1.74f, 0.1f}});
        add({"mouth_r", "Head", {-0.03f, 1.74f, 0.1f}});
    }
    if (o.gen == Gen::third) {
        const char* face[] = {"lid_up_l", "lid_up_r", "lid_lo_l", "lid_lo_r", "brow_in_l", "brow_in_r", "brow_out_l",
                              "brow_out_r", "lip_up", "lip_lo", "cheek_l", "cheek_r"};
        for (const char* n : face) {
            // The side comes from the last letter: lid_up_l lies at +x, lid_up_r at -x, and names
            // that end in neither, such as lip_up, land on the middle line.
            const float s = std::string(n).back() == 'l' ? 1.f : (std::string(n).back() == 'r' ? -1.f : 0.f);
            add({n, "Head", {s * 0.035f, 1.82f, 0.1f}});
        }
        add({"eye_l", "Head", {0.035f, 1.8f, 0.09f}, {0.018f, 0.018f, 0.018f}, "", 3});
        add({"eye_r", "Head", {-0.035f, 1.8f, 0.09f}, {0.018f, 0.018f, 0.018f}, "", 3});
        // The bun is modelled floating 0.05 above the scalp, as exports often leave it.
        add({"px_bun_01", "Head", {0, 2.09f, -0.04f}, {0.04f, 0.04f, 0.04f}, "", 0});
        add({"px_bun_02", "px_bun_01", {0, 2.12f, -0.08f}});
    }
    for (int side = 0; side < 2; ++side) {
        const float s = side == 0 ? 1.f : -1.f;
        const std::string x = side == 0 ? "_l" : "_r";
        add({"clavicle" + x, top, {s * 0.04f, 1.5f, 0}, {0, 0.04f, 0.05f}, "upperarm" + x, 1});
        add({"upperarm" + x, "clavicle" + x, {s * 0.18f, 1.5f, 0}, {0, 0.05f, 0.05f}, "lowerarm" + x, 1, 0});
        add({"lowerarm" + x, "upperarm" + x, {s * 0.46f, 1.5f, 0}, {0, 0.04f, 0.04f}, "hand" + x, 1, 0});
        add({"hand" + x, "lowerarm" + x, {s * 0.72f, 1.5f, 0}, {0, 0.02f, 0.045f}, "middle_01" + x, 0});
        const char* fingers[] = {"index", "middle", "ring", "pinky"};
        for (int k = 0; k < 4; ++k) {
            // The four fingers lie 0.02 apart across the hand, from 0.03 for the index to -0.03
            // for the pinky.
            const float z = 0.03f - 0.02f * k;
            std::string parent = "hand" + x;
            if (o.gen != Gen::plain) {
                add({std::string(fingers[k]) + "_metacarpal" + x, parent, {s * 0.75f, 1.5f, z}});
                // The first finger joint hangs from the metacarpal where there is one, otherwise
                // from the hand; the loop below then chains each joint to the one before it.
                parent = std::string(fingers[k]) + "_metacarpal" + x;
            }
            for (int j = 1; j <= 3; ++j) {
                const std::string n = std::string(fingers[k]) + "_0" + std::to_string(j) + x;
                add({n, parent, {s * (0.79f + 0.03f * (j - 1)), 1.5f, z}, {0, 0.008f, 0.008f},
                     j < 3 ? std::string(fingers[k]) + "_0" + std::to_string(j + 1) + x : "", 0});
                parent = n;
            }
        }
        add({"thumb_01" + x, "hand" + x, {s * 0.74f, 1.49f, 0.05f}, {0, 0.01f, 0.01f}, "thumb_02" + x, 0});
        add({"thumb_02" + x, "thumb_01" + x, {s * 0.77f, 1.485f, 0.075f}, {0, 0.01f, 0.01f}, "thumb_03" + x, 0});
        add({"thumb_03" + x, "thumb_02" + x, {s * 0.8f, 1.48f, 0.095f}});
        add({"thigh" + x, "pelvis", {s * 0.1f, 0.95f, 0}, {0.07f, 0, 0.07f}, "calf" + x, 2, 1});
        add({"calf" + x, "thigh" + x, {s * 0.1f, 0.52f, 0}, {0.055f, 0, 0.055f}, "foot" + x, 2, 1});
        add({"foot" + x, "calf" + x, {s * 0.1f, 0.09f, 0}, {0.05f, 0.045f, 0.0f}, "ball" + x, 0});
        add({"ball" + x, "foot" + x, {s * 0.1f, 0.045f, 0.13f}, {0.05f, 0.045f, 0.0f}, "toe_end" + x, 0});
        add({"toe_end" + x, "ball" + x, {s * 0.1f, 0.045f, 0.2f}});
        if (o.gen != Gen::plain) {
            add({"upperarm_twist_01" + x, "upperarm" + x, {s * 0.32f, 1.5f, 0}});
            add({"lowerarm_twist_01" + x, "lowerarm" + x, {s * 0.6f, 1.5f, 0}});
            add({"thigh_twist_01" + x, "thigh" + x, {s * 0.1f, 0.74f, 0}});
            add({"calf_twist_01" + x, "calf" + x, {s * 0.1f, 0.3f, 0}});
        }
        if (o.gen == Gen::third) {
            add({"elbow_corr" + x, "upperarm" + x, {s * 0.45f, 1.5f, -0.04f}});
            add({"knee_corr" + x, "thigh" + x, {s * 0.1f, 0.53f, 0.05f}});
            add({"deltoid" + x, "clavicle" + x, {s * 0.2f, 1.53f, 0}});
            add({"glute" + x, "pelvis", {s * 0.08f, 0.95f, -0.08f}});
            add({"px_hem" + x + "_01", "pelvis", {s * 0.12f, 0.9f, 0.09f}, {0.05f, 0.06f, 0.01f}, "", 1});
            add({"px_hem" + x + "_02", "px_hem" + x + "_01", {s * 0.12f, 0.75f, 0.09f}});
            add({"px_sleeve" + x + "_01", "lowerarm" + x, {s * 0.62f, 1.46f, 0}, {0.04f, 0.03f, 0.05f}, "", 1});
            add({"px_sleeve" + x + "_02", "px_sleeve" + x + "_01", {s * 0.62f, 1.38f, 0}});
        }
    }
    // Scaling happens once at the end, so the numbers above can all be read at the 1.68 layout and
    // box sizes keep their proportion to the bones.
    const float k = o.head_y / 1.68f;
    for (BoneDef& d : b) {
        d.pos = d.pos * k;
        d.half = d.half * k;
    }
    return b;
}

// The outside rig's name of a game bone ("" when it has none: it keeps its game name).
std::string outside_name(const std::string& g) {
    static const std::map<std::string, std::string> plain = {
        {"pelvis", "Hips"}, {"spine_01", "Spine"}, {"spine_02", "Spine1"}, {"spine_03", "Spine2"},
        {"neck_01", "Neck"}, {"Head", "Head"}, {"head_end", "HeadTop_End"}};
    static const std::map<std::string, std::string> side = {
        {"clavicle", "Shoulder"}, {"upperarm", "Arm"}, {"lowerarm", "ForeArm"}, {"hand", "Hand"}, {"thigh", "UpLeg"},
        {"calf", "Leg"}, {"foot", "Foot"}, {"ball", "ToeBase"}, {"toe_end", "Toe_End"}};
    static const std::map<std::string, std::string> fingers = {
        {"index", "Index"}, {"middle", "Middle"}, {"ring", "Ring"}, {"pinky", "Pinky"}, {"thumb", "Thumb"}};
    if (auto it = plain.find(g); it != plain.end()) return it->second;
    // Names such as spine_04 or px_hem_l_01 do not end in _l or _r and get no outside name. The
    // length test keeps the substr calls below from starting before the string.
    if (g.size() < 3 || (g.substr(g.size() - 2) != "_l" && g.substr(g.size() - 2) != "_r")) return "";
    const std::string lr = g.substr(g.size() - 2) == "_l" ? "Left" : "Right";
    const std::string stem = g.substr(0, g.size() - 2);
    if (auto it = side.find(stem); it != side.end()) return lr + it->second;
    // Finger joints: index_01_r has the stem index_01 with "_0" at 5, so the result is Right +
    // Hand + Index + 1. The check against the stem's end requires exactly one digit after the
    // zero; twist bones pass it but find no finger of that name.
    const size_t us = stem.find("_0");
    if (us != std::string::npos && us + 3 == stem.size())
        if (auto it = fingers.find(stem.substr(0, us)); it != fingers.end()) return lr + "Hand" + it->second + stem.substr(us + 2);
    return "";
}

// ---------------------------------------------------------------- glTF writing

// The shared writer, with this tool's checkered garment pictures.
struct Writer : tools::GlbWriter {
    Writer() : GlbWriter("make_model_fixtures") {}
    int texture(const std::string& name, uint8_t r, uint8_t g, uint8_t b, bool uri_name = false) {
        unsigned char px[8 * 8 * 4];
        for (int i = 0; i < 64; ++i) {
            // Halving the column and the row makes squares of two pixels, and the parity of their
            // sum alternates them: four by four squares on the 8 by 8 picture.
            const bool on = ((i % 8) / 2 + (i / 8) / 2) % 2;
            px[i * 4 + 0] = uint8_t(on ? r : r * 0.85);
            px[i * 4 + 1] = uint8_t(on ? g : g * 0.85);
            px[i * 4 + 2] = uint8_t(on ? b : b * 0.85);
            px[i * 4 + 3] = 255;
        }
        return png_texture(uri_name ? "" : name, 8, 8, px);
    }
    bool save(const fs::path& p) { return GlbWriter::save(p.string()); }
};

constexpr int ARRAY = tools::GLB_ARRAY, ELEM = tools::GLB_ELEM;
constexpr int F32 = tools::GLB_F32, U16 = tools::GLB_U16;

// One surface's arrays under construction.
struct Surf {
    // Parallel arrays with one entry per vertex: 3 floats of position and normal, 2 per uv set, 4
    // weights and 4 joints per set. They must grow together, since all accessors of a primitive
    // share one vertex count.
    std::vector<float> pos, nrm, uv0, uv1, w0, w1;
    // Indices are 16 bits wide and a box has 24 vertices, so one surface can hold 2730 boxes
    // before they wrap.
    std::vector<uint16_t> j0, j1, idx;
    std::array<std::vector<float>, 3> flex;
};

// A box from lo to hi, every vertex on `joint` (eight influences: most on the bone, a share on its parent).
void add_box(Surf& s, Vec3 lo, Vec3 hi, int joint, int parent, int flex, Vec3 axis_lo, Vec3 axis_hi) {
    const Vec3 c = (lo + hi) * 0.5f;
    // Corner numbers are bit masks: 4 takes the high x, 2 the high y, 1 the high z, so corner 5 is
    // high x, low y, high z. Each face lists its corners counter-clockwise seen from outside,
    // which glTF takes as the front.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    static const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    auto corner = [&](int i) { return Vec3{i & 4 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 1 ? hi.z : lo.z}; };
    // The two axis points must differ, as their difference is normalized to give the direction
    // that widening leaves alone.
    const Vec3 ax = (axis_hi - axis_lo).normalized();
    for (int f = 0; f < 6; ++f) {
        // Taken before the four vertices are added, so the face's indices start at its own first
        // vertex. Faces share no vertices, which keeps their normals flat.
        const uint16_t base = uint16_t(s.pos.size() / 3);
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = corner(faces[f][k]);
            s.pos.insert(s.pos.end(), {p.x, p.y, p.z});
            s.nrm.insert(s.nrm.end(), {normals[f].x, normals[f].y, normals[f].z});
            s.uv0.insert(s.uv0.end(), {float(k & 1), float(k >> 1)});
            s.uv1.insert(s.uv1.end(), {(p.x + 1.f) * 0.5f, p.y * 0.5f});
            // The root has no parent and takes its own joint for the last influence, so the
            // weights still add up.
            const uint16_t pj = uint16_t(parent < 0 ? joint : parent);
            s.j0.insert(s.j0.end(), {uint16_t(joint), uint16_t(joint), uint16_t(joint), uint16_t(joint)});
            s.j1.insert(s.j1.end(), {uint16_t(joint), uint16_t(joint), uint16_t(joint), pj});
            // The eight weights add up to 1. The bone appears seven times and gets 0.96 in total;
            // its parent gets the last 0.04.
            s.w0.insert(s.w0.end(), {0.72f, 0.04f, 0.04f, 0.04f});
            s.w1.insert(s.w1.end(), {0.04f, 0.04f, 0.04f, 0.04f});
            // Widening: the offset from the box's centre line, across it.
            Vec3 off = p - c;
            // Removing the part along the bone leaves a purely sideways offset, so the blend shape
            // thickens a limb without lengthening it. At full weight a vertex moves out by 0.35 of
            // that offset.
            off = off - ax * dot(off, ax);
            // Zeros are stored for the shapes the box does not belong to, because a morph target
            // needs an entry for each vertex of its primitive.
            for (int sh = 0; sh < 3; ++sh) {
                const Vec3 d = sh == flex ? off * 0.35f : Vec3{};
                s.flex[sh].insert(s.flex[sh].end(), {d.x, d.y, d.z});
            }
        }
        s.idx.insert(s.idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
    }
}

// Declared early: rest_turns needs it here, while its body stands further down with the clip bank.
Quat between(Vec3 a, Vec3 b);

// Each bone's y axis runs toward the bone it reaches for (or keeps its parent's turn), as exporters
// lay out their rigs: the rest turns are not the identity.
std::vector<Quat> rest_turns(const std::vector<BoneDef>& bones) {
    std::map<std::string, int> index;
    for (size_t i = 0; i < bones.size(); ++i) index[bones[i].name] = int(i);
    std::vector<Quat> glob(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneDef& d = bones[i];
        std::string to = d.to;
        // Without a named target the first child in list order that does not sit on the bone
        // itself gives the direction. The distance check avoids handing between a zero vector.
        if (to.empty())
            for (const BoneDef& c : bones)
                if (c.parent == d.name && (c.pos - d.pos).length() > 1e-4f) {
                    to = c.name;
                    break;
                }
        if (!to.empty()) glob[i] = between({0, 1, 0}, bones[size_t(index.at(to))].pos - d.pos);
        else glob[i] = d.parent.empty() ? Quat{} : glob[size_t(index.at(d.parent))];
    }
    return glob;
}

// A skinned rig: one mesh of up to four surfaces (skin, jacket, trousers, eyes), a skin, the joints.
bool write_rig(const fs::path& path, const RigOpts& o, bool with_skeleton = true) {
    const std::vector<BoneDef> bones = rig_bones(o);
    std::map<std::string, int> index;
    for (size_t i = 0; i < bones.size(); ++i) index[bones[i].name] = int(i);
    Writer w;

    std::array<Surf, 4> surf;
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneDef& d = bones[i];
        if (d.half == Vec3{}) continue;
        const Vec3 a = d.pos;
        const Vec3 b = d.to.empty() ? d.pos : bones[index.at(d.to)].pos;
        // The box encloses the bone and its target, whichever of the two is higher or further out,
        // and grows by the half size on each side.
        Vec3 lo{std::min(a.x, b.x) - d.half.x, std::min(a.y, b.y) - d.half.y, std::min(a.z, b.z) - d.half.z};
        Vec3 hi{std::max(a.x, b.x) + d.half.x, std::max(a.y, b.y) + d.half.y, std::max(a.z, b.z) + d.half.z};
        // The head's box has no half height, so it would start level with the bone; this lowers it
        // by 0.03 to overlap the neck.
        if (d.name.rfind("head_", 0) == 0 || d.name == "Head") lo.y = a.y - 0.03f;
        // Puts the soles on the floor at y = 0, whatever the rig's scale.
        if (d.name.rfind("foot", 0) == 0 || d.name.rfind("ball", 0) == 0) lo.y = 0;
        const int parent = d.parent.empty() ? -1 : index.at(d.parent);
        // A box without a target would have an axis of length zero, which cannot be normalized, so
        // it gets the upright axis instead.
        add_box(surf[size_t(d.garment)], lo, hi, int(i), parent, d.flex, a, b == a ? a + Vec3{0, 1, 0} : b);
    }

    const std::string pre = o.tex_prefix;
    const int mats[4] = {
        w.material("skin", {0.85, 0.66, 0.52, 1}, w.texture(pre + "_skin", 235, 190, 160)),
        w.material("jacket", {0.75, 0.2, 0.15, 1}, w.texture(pre + "_jacket", 230, 230, 230)),
        w.material("trousers", {0.2, 0.22, 0.3, 1}, w.texture(pre + "_pants0", 220, 220, 220)),
        w.material("eyes", {1, 1, 1, 1}, w.texture(pre + "_eyes", 250, 250, 250)),
    };

    tinygltf::Mesh mesh;
    mesh.name = "body";
    for (size_t k = 0; k < surf.size(); ++k) {
        Surf& s = surf[k];
        // Plain and finer rigs have no eye bones, so their fourth surface stays empty and gets no
        // primitive.
        if (s.pos.empty()) continue;
        const size_t nv = s.pos.size() / 3;
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.attributes["POSITION"] = w.accessor(s.pos, F32, TINYGLTF_TYPE_VEC3, nv, ARRAY, true);
        prim.attributes["NORMAL"] = w.accessor(s.nrm, F32, TINYGLTF_TYPE_VEC3, nv, ARRAY);
        prim.attributes["TEXCOORD_0"] = w.accessor(s.uv0, F32, TINYGLTF_TYPE_VEC2, nv, ARRAY);
        prim.attributes["TEXCOORD_1"] = w.accessor(s.uv1, F32, TINYGLTF_TYPE_VEC2, nv, ARRAY);
        // Without a skeleton the same boxes are written as a static mesh: no joints, weights, skin
        // or joint nodes.
        if (with_skeleton) {
            prim.attributes["JOINTS_0"] = w.accessor(s.j0, U16, TINYGLTF_TYPE_VEC4, nv, ARRAY);
            prim.attributes["JOINTS_1"] = w.accessor(s.j1, U16, TINYGLTF_TYPE_VEC4, nv, ARRAY);
            prim.attributes["WEIGHTS_0"] = w.accessor(s.w0, F32, TINYGLTF_TYPE_VEC4, nv, ARRAY);
            prim.attributes["WEIGHTS_1"] = w.accessor(s.w1, F32, TINYGLTF_TYPE_VEC4, nv, ARRAY);
        }
        prim.indices = w.accessor(s.idx, U16, TINYGLTF_TYPE_SCALAR, s.idx.size(), ELEM);
        // Each primitive gets the three shapes in the order of the names below, since glTF wants
        // the same number of targets on all primitives of a mesh.
        for (auto& f : s.flex) prim.targets.push_back({{"POSITION", w.accessor(f, F32, TINYGLTF_TYPE_VEC3, nv, ARRAY, true)}});
        prim.material = mats[k];
        mesh.primitives.push_back(prim);
    }
    mesh.weights = {0.0, 0.0, 0.0};
    tinygltf::Value::Array names{tinygltf::Value(std::string("flex_arms")), tinygltf::Value(std::string("flex_legs")),
                                 tinygltf::Value(std::string("flex_core"))};
    tinygltf::Value::Object extras;
    // glTF itself has no field for morph target names; targetNames in the mesh's extras is the
    // common convention for them.
    extras["targetNames"] = tinygltf::Value(names);
    mesh.extras = tinygltf::Value(extras);
    w.model.meshes.push_back(mesh);

    auto name_of = [&](const BoneDef& d) {
        if (!o.outside_names) return d.name;
        const std::string n = outside_name(d.name);
        return n.empty() ? d.name : "mixamorig:" + n;
    };
    // Nodes: 0 the mesh, 1 the armature, 2.. the joints in bone order (parents first).
    tinygltf::Node body;
    body.name = "Body";
    body.mesh = 0;
    if (with_skeleton) body.skin = 0;
    w.model.nodes.push_back(body);
    tinygltf::Node arm;
    arm.name = "Armature";
    // Node 2 is the first joint, the pelvis, and the others hang below it. The offset of 2 recurs
    // in the child links, the skin's joints and its skeleton root.
    if (with_skeleton) arm.children = {2};
    w.model.nodes.push_back(arm);
    if (with_skeleton) {
        const std::vector<Quat> glob = rest_turns(bones);
        for (size_t i = 0; i < bones.size(); ++i) {
            tinygltf::Node j;
            j.name = name_of(bones[i]);
            const int pi = bones[i].parent.empty() ? -1 : index.at(bones[i].parent);
            const Vec3 pp = pi < 0 ? Vec3{} : bones[size_t(pi)].pos;
            const Quat pr = pi < 0 ? Quat{} : glob[size_t(pi)];
            // rest_turns gives turns in model space, while a glTF node stores its offset and turn
            // relative to its parent. Undoing the parent's turn converts both; leaving it out
            // would misplace each bone below a turned parent.
            const Vec3 off = pr.inverse().rotate(bones[i].pos - pp);
            const Quat lr = (pr.inverse() * glob[i]).normalized();
            j.translation = {off.x, off.y, off.z};
            j.rotation = {lr.x, lr.y, lr.z, lr.w};
            for (size_t k = 0; k < bones.size(); ++k)
                if (bones[k].parent == bones[i].name) j.children.push_back(int(2 + k));
            w.model.nodes.push_back(j);
        }
        std::vector<float> ibm;
        tinygltf::Skin skin;
        skin.name = "body_skin";
        for (size_t i = 0; i < bones.size(); ++i) {
            // Keeps bone order, because the joint numbers in the vertices are positions in this
            // list and not node numbers.
            skin.joints.push_back(int(2 + i));
            // Takes a vertex from model space into the bone's rest frame. It must be built from
            // the same positions and turns as the nodes, or the mesh would be distorted already in
            // its rest pose.
            const Mat4 inv = (Mat4::translation(bones[i].pos) * Mat4::rotation(glob[i])).inverse();
            ibm.insert(ibm.end(), inv.m, inv.m + 16);
        }
        skin.inverseBindMatrices = w.accessor(ibm, F32, TINYGLTF_TYPE_MAT4, bones.size(), 0);
        skin.skeleton = 2;
        w.model.skins.push_back(skin);
    }
    tinygltf::Scene sc;
    sc.name = "Scene";
    sc.nodes = {0, 1};
    w.model.scenes.push_back(sc);
    w.model.defaultScene = 0;
    return w.save(path);
}

// A small unskinned prop (a box) under one node.
bool write_prop(const fs::path& path, Vec3 half, std::array<double, 4> col) {
    Writer w;
    Surf s;
    // The joint, parent and flex arguments matter only to arrays that are not written here. The
    // box is centred on the origin, so half is half its size along each axis.
    add_box(s, half * -1.f, half, 0, -1, -1, {0, 0, 0}, {0, 1, 0});
    const size_t nv = s.pos.size() / 3;
    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = w.accessor(s.pos, F32, TINYGLTF_TYPE_VEC3, nv, ARRAY, true);
    prim.attributes["NORMAL"] = w.accessor(s.nrm, F32, TINYGLTF_TYPE_VEC3, nv, ARRAY);
    prim.indices = w.accessor(s.idx, U16, TINYGLTF_TYPE_SCALAR, s.idx.size(), ELEM);
    prim.material = w.material("prop", col, -1);
    tinygltf::Mesh mesh;
    mesh.name = "prop";
    mesh.primitives.push_back(prim);
    w.model.meshes.push_back(mesh);
    tinygltf::Node n;
    n.name = "Prop";
    n.mesh = 0;
    w.model.nodes.push_back(n);
    tinygltf::Scene sc;
    sc.nodes = {0};
    w.model.scenes.push_back(sc);
    w.model.defaultScene = 0;
    return w.save(path);
}

// The plain rigs' walk clips: leg rotations (relative to the parent, in the plain rig's rest frames)
// for "walk_fwd" and "walk_back", and one track on the pelvis that a model must not take.
bool write_walk(const fs::path& path) {
    // The default options give the plain rig, whose rest turns the clips are computed against; a
    // change to its bones changes these tracks as well.
    const std::vector<BoneDef> all = rig_bones(RigOpts{});
    const std::vector<Quat> glob = rest_turns(all);
    // The position in this list is also the node number that the animation channels target, and
    // the pelvis comes first as the scene's root node 0.
    const char* names[] = {"pelvis", "thigh_l", "calf_l", "foot_l", "thigh_r", "calf_r", "foot_r"};
    std::map<std::string, int> at;
    for (size_t i = 0; i < all.size(); ++i) at[all[i].name] = int(i);
    Writer w;
    // Nodes: the pelvis and the legs, as in the plain rig.
    for (const char* n : names) {
        tinygltf::Node node;
        node.name = n;
        w.model.nodes.push_back(node);
    }
    for (size_t i = 0; i < std::size(names); ++i) {
        const BoneDef& d = all[size_t(at.at(names[i]))];
        for (size_t k = 0; k < std::size(names); ++k)
            if (all[size_t(at.at(names[k]))].parent == d.name) w.model.nodes[i].children.push_back(int(k));
    }
    // Turning about -x makes a positive angle swing a hanging leg toward +z, the front; the
    // negative knee angles therefore bend the calf backward.
    const Vec3 swing_axis{-1, 0, 0};
    auto add = [&](const char* name, float dir) {
        tinygltf::Animation an;
        an.name = name;
        // Seventeen keys at sixteenths of a second cover one second with both ends included, so
        // the last key repeats the first pose and the clip loops without a jump.
        const int keys = 17;
        std::vector<float> times;
        for (int k = 0; k < keys; ++k) times.push_back(k / 16.f);
        const int tacc = w.accessor(times, F32, TINYGLTF_TYPE_SCALAR, times.size(), 0);
        for (size_t bi = 0; bi < std::size(names); ++bi) {
            std::vector<float> vals;
            for (int k = 0; k < keys; ++k) {
                // Running the phase backward turns the forward walk into the backward one, with no
                // second set of numbers.
                const float ph = 6.2831853f * times[size_t(k)] * dir;
                auto leg = [&](float side, int seg) {   // absolute swing of a leg's segment
                    // The hips swing up to 0.4 rad either way, the right leg half a cycle behind
                    // the left.
                    const float hip = 0.4f * std::sin(ph + (side > 0 ? 0.f : 3.14159265f));
                    // The cut at 0 lets the knee bend one way and stay straight for the other half
                    // of the cycle. The phase 4.34 is 1.2 plus half a turn, for the other leg.
                    const float knee = -0.5f * std::max(0.f, std::sin(ph + (side > 0 ? 1.2f : 4.34f)));
                    // The foot follows the calf but takes back a fifth of the knee's bend. At a
                    // quarter cycle the left thigh is at 0.4, the calf near 0.22 and the foot near
                    // 0.255.
                    return seg == 0 ? hip : (seg == 1 ? hip + knee : hip + knee - 0.2f * knee);
                };
                const std::string n = names[bi];
                Quat g = glob[size_t(at.at(n))], gp;
                if (n == "pelvis") g = Quat::axis_angle({0, 1, 0}, 0.3f * std::sin(ph)) * g;
                else {
                    const float side = n.back() == 'l' ? 1.f : -1.f;
                    const int seg = n.rfind("thigh", 0) == 0 ? 0 : (n.rfind("calf", 0) == 0 ? 1 : 2);
                    g = Quat::axis_angle(swing_axis, leg(side, seg)) * g;
                    const std::string pn = all[size_t(at.at(n))].parent;
                    // The parent's turn at the same moment. For a thigh this is the pelvis at
                    // rest, without the yaw of the pelvis track, so the legs come out right in a
                    // model that ignores that track.
                    gp = glob[size_t(at.at(pn))];
                    if (seg > 0) gp = Quat::axis_angle(swing_axis, leg(side, seg - 1)) * gp;
                }
                // Both turns are in model space; undoing the parent's leaves the local rotation a
                // glTF channel expects.
                const Quat l = (gp.inverse() * g).normalized();
                vals.insert(vals.end(), {l.x, l.y, l.z, l.w});
            }
            tinygltf::AnimationSampler smp;
            smp.input = tacc;
            smp.output = w.accessor(vals, F32, TINYGLTF_TYPE_VEC4, size_t(keys), 0);
            smp.interpolation = "LINEAR";
            an.samplers.push_back(smp);
            tinygltf::AnimationChannel ch;
            ch.sampler = int(an.samplers.size()) - 1;
            // Works because the nodes were added in the order of names.
            ch.target_node = int(bi);
            ch.target_path = "rotation";
            an.channels.push_back(ch);
        }
        w.model.animations.push_back(an);
    };
    add("walk_fwd", 1.f);
    add("walk_back", -1.f);
    tinygltf::Scene sc;
    sc.nodes = {0};
    w.model.scenes.push_back(sc);
    w.model.defaultScene = 0;
    return w.save(path);
}

// Two painted face pictures (a shout and pain) for the auto-rigged "mei", with transparent borders,
// and the face box file that places them on the head.
bool write_faces(const fs::path& dir, float head_y) {
    const int N = 64;
    auto paint = [&](const fs::path& p, bool kiai) {
        // Starts fully transparent; put makes just the painted pixels opaque.
        std::vector<unsigned char> px(size_t(N) * N * 4, 0);
        auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
            // Leaves two clear pixels along each edge, so filtering at the picture's border cannot
            // smear paint outward.
            if (x < 2 || y < 2 || x >= N - 2 || y >= N - 2) return;
            unsigned char* q = &px[(size_t(y) * N + size_t(x)) * 4];
            q[0] = r, q[1] = g, q[2] = b, q[3] = 255;
        };
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Coordinates from the picture's middle, -0.5 to 0.5, with v growing downward: the
                // eyes lie at v = -0.1 and the mouth at 0.18.
                const float u = (x + 0.5f) / N - 0.5f, v = (y + 0.5f) / N - 0.5f;
                // Eyes: open and fierce for the shout, shut lines in pain.
                for (float ex : {-0.16f, 0.16f}) {
                    const float dx = u - ex, dy = v + 0.1f;
                    // The shout's eyes are ellipses about 0.063 by 0.04 in half size; the pained
                    // ones are bars 0.07 to either side and less than one pixel above and below
                    // their line.
                    if (kiai ? dx * dx + dy * dy * 2.5f < 0.004f : std::abs(dy) < 0.012f && std::abs(dx) < 0.07f)
                        put(x, y, 20, 14, 12);
                    // Brows slanting down toward the nose.
                    if (std::abs(v + 0.2f - (kiai ? 0.35f : -0.25f) * std::abs(dx) * (ex < 0 ? 1 : 1)) < 0.012f &&
                        std::abs(dx) < 0.09f)
                        put(x, y, 30, 20, 16);
                }
                // Mouth: a wide dark shout, or a tight grimace.
                const float my = v - 0.18f;
                // The shout opens an ellipse with half sizes of 0.1 and about 0.06; the grimace is
                // a flat bar 0.12 to either side.
                if (kiai ? u * u * 6 + my * my * 16 < 0.06f : std::abs(my) < 0.015f && std::abs(u) < 0.12f)
                    put(x, y, kiai ? 110 : 60, 20, 22);
            }
        std::vector<unsigned char> png;
        // stb hands the encoded bytes to the callback, which appends them to png through the
        // context pointer, so the file can be written and checked in one go.
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* out = static_cast<std::vector<unsigned char>*>(ctx);
                out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
            },
            &png, N, N, 4, px.data(), N * 4);
        FILE* f = std::fopen(p.string().c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        // fclose is called first so that the file is closed even after a short write, and its
        // result counts because buffered bytes may fail only then.
        return std::fclose(f) == 0 && ok;
    };
    // The same factor rig_bones applies, so the box sits on the scaled head: for 1.6 the centre is
    // 1.7524, the size 0.2857 and the front 0.1048.
    const float k = head_y / 1.68f;
    char box[160];
    // cx, cy, size, zmax, zmid in the model's own frame: the head box's front.
    std::snprintf(box, sizeof box, "{\"mei\": [0.0, %.4f, %.4f, %.4f, 0.0]}\n", 1.84f * k, 0.3f * k, 0.11f * k);
    FILE* f = std::fopen((dir / "face_box.json").string().c_str(), "wb");
    if (!f) return false;
    std::fputs(box, f);
    std::fclose(f);
    return paint(dir / "mei_kiai.png", true) && paint(dir / "mei_hurt.png", false);
}

// ---------------------------------------------------------------- the clip bank

// Bank bones: the outside rig's names without the prefix, parents first.
struct BankBone {
    std::string name;
    Vec3 dir;   // rest direction toward the child, model space
};

// Twenty-two bones, six along the middle and eight on each side, built once. Their order is the
// order of Frame::rot and of the rotations in the bank file, so inserting a bone changes both.
const std::vector<BankBone>& bank_bones() {
    static const std::vector<BankBone> b = [] {
        std::vector<BankBone> v = {{"Hips", {0, 1, 0}}, {"Spine", {0, 1, 0}}, {"Spine1", {0, 1, 0}},
                                   {"Spine2", {0, 1, 0}}, {"Neck", {0, 1, 0}}, {"Head", {0, 1, 0}}};
        for (const char* lr : {"Left", "Right"}) {
            const float s = std::string(lr) == "Left" ? 1.f : -1.f;
            for (const char* p : {"Shoulder", "Arm", "ForeArm", "Hand"}) v.push_back({std::string(lr) + p, {s, 0, 0}});
            for (const char* p : {"UpLeg", "Leg"}) v.push_back({std::string(lr) + p, {0, -1, 0}});
            v.push_back({std::string(lr) + "Foot", Vec3{0, -0.3f, 1}.normalized()});
            v.push_back({std::string(lr) + "ToeBase", {0, 0, 1}});
        }
        return v;
    }();
    return b;
}
// Returns -1 for an unknown name. The pose code casts the result straight to an index, so it must
// be called there with names from the list.
int bank_index(const std::string& n) {
    const auto& b = bank_bones();
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i].name == n) return int(i);
    return -1;
}

Quat between(Vec3 a, Vec3 b) {
    a = a.normalized();
    // For opposite directions the cross product vanishes and gives no axis, so a half turn about x
    // is used, or about z when a itself lies near x. Up to down thus becomes a half turn about x.
    if (dot(a, b.normalized()) < -0.9999f) return Quat::axis_angle(std::abs(a.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, 3.14159265f);
    b = b.normalized();
    const Vec3 c = cross(a, b);
    const float l = c.length();
    // Directions that nearly agree need no turn; dividing by their tiny cross product would give
    // an unreliable axis.
    if (l < 1e-4f) return {};
    return Quat::axis_angle(c / l, std::atan2(l, dot(a, b)));
}

// One frame of a clip: per bank bone a model-space turn from rest, and the hips offset in hip heights.
struct Frame {
    // One turn per bank bone in the order of bank_bones, measured in model space and not against
    // the parent.
    std::vector<Quat> rot;
    Vec3 hips;
};

// The float counterpart of an eased step, 0 up to a and 1 from b on. The edges must differ.
float smooth(float a, float b, float x) {
    float s = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return s * s * (3 - 2 * s);
}

// Directions of the guard: the model's right side leads (it is the lead arm's and leg's side).
Frame guard_frame(float breathe) {
    Frame f;
    const auto& bb = bank_bones();
    f.rot.assign(bb.size(), Quat{});
    // Sets the turn that carries the bone's rest direction onto d, which need not have unit
    // length. Since turns are in model space, a forearm does not follow its upper arm and has to
    // be aimed as well.
    auto aim = [&](const char* bone, Vec3 d) {
        const int i = bank_index(bone);
        f.rot[size_t(i)] = between(bb[size_t(i)].dir, d);
    };
    aim("RightArm", {-0.25f, -0.55f, 0.8f});
    aim("RightForeArm", {0.2f, 0.75f, 0.65f});
    aim("RightHand", {0.2f, 0.75f, 0.65f});
    aim("LeftArm", {0.3f, -0.75f, 0.45f});
    aim("LeftForeArm", {-0.3f, 0.8f, 0.55f});
    aim("LeftHand", {-0.3f, 0.8f, 0.55f});
    aim("RightUpLeg", {-0.05f, -0.95f, 0.3f});
    aim("RightLeg", {-0.05f, -0.98f, -0.05f});
    aim("LeftUpLeg", {0.08f, -0.95f, -0.25f});
    aim("LeftLeg", {0.05f, -0.95f, 0.1f});
    // A positive turn about x leans forward. With breathe between -1 and 1 this one moves between
    // 0.06 and 0.10 rad.
    f.rot[size_t(bank_index("Spine1"))] = Quat::axis_angle({1, 0, 0}, 0.08f + 0.02f * breathe);
    f.rot[size_t(bank_index("Spine2"))] = Quat::axis_angle({1, 0, 0}, 0.12f + 0.03f * breathe);
    f.rot[size_t(bank_index("Neck"))] = Quat::axis_angle({1, 0, 0}, 0.12f);
    f.rot[size_t(bank_index("Head"))] = Quat::axis_angle({1, 0, 0}, 0.12f);
    f.hips = {0, -0.04f + 0.01f * breathe, 0};
    return f;
}

enum class Kind { guard, punch, kick, react, fall, rise, walk, jump };

// Sorts a clip by parts of its id, and the first match wins, so the order of the tests carries
// meaning: slam_victim must be caught as a fall and hit_body as a reaction before the broader
// words are tried.
Kind kind_of(const std::string& id) {
    auto has = [&](const char* s) { return id.find(s) != std::string::npos; };
    if (id == "get_up2") return Kind::rise;
    if (id == "kd_flat" || id == "kd_liver" || has("victim") || id == "defeated") return Kind::fall;
    if (has("hit_") || id == "dazed") return Kind::react;
    if (has("walk") || has("run")) return Kind::walk;
    // Excludes jump_knee, which goes on to the kicks, and jump_attack, which matches nothing below
    // and ends as a punch.
    if (has("jump") && !has("knee") && id != "jump_attack") return Kind::jump;
    if (has("kick") || has("sweep") || has("knee") || has("rasteira") || has("armada") || has("meia") ||
        has("queshada") || has("martelo") || has("bencao") || id == "z_au" || id == "k_cartwheel")
        return Kind::kick;
    if (has("idle") || has("ginga") || has("block") || has("dodge") || id == "crouch") return Kind::guard;
    // Whatever matched no word: jabs, elbows, staff moves, throws and even z_drink all get the
    // punch's reach.
    return Kind::punch;
}

// A clip's pose at time t of dur seconds with its contact at ct.
Frame clip_frame(const std::string& id, float t, float dur, float ct) {
    const Kind k = kind_of(id);
    // The base pose for each kind, with one breath per clip so that the last frame meets the
    // first. The lower bound of 0.1 avoids a division by zero.
    Frame f = guard_frame(std::sin(6.2831853f * t / std::max(dur, 0.1f)));
    const auto& bb = bank_bones();
    // Blends from the pose built so far toward the aimed one: w = 0 leaves the guard, w = 1
    // reaches d.
    auto aim = [&](const char* bone, Vec3 d, float w) {
        const int i = bank_index(bone);
        f.rot[size_t(i)] = Quat::slerp(f.rot[size_t(i)], between(bb[size_t(i)].dir, d), w);
    };
    // Reach: rises to the contact, holds a little, eases back.
    const float reach = smooth(std::max(0.f, ct - 0.3f), ct, t) * (1 - smooth(ct + 0.15f, std::min(dur, ct + 0.6f), t));
    // reach has meaning only for a contact above 0. plain_clip gives guard, walk and jump clips a
    // contact of 0, and their cases do not read it.
    switch (k) {
        case Kind::guard:
            if (id == "crouch") f.hips.y = -0.3f;
            break;
        case Kind::punch:
            aim("RightArm", {-0.05f, 0.05f, 1}, reach);
            aim("RightForeArm", {-0.05f, 0.05f, 1}, reach);
            aim("RightHand", {-0.05f, 0.05f, 1}, reach);
            // Multiplied onto the guard's forward lean, so the punch adds a twist and keeps the
            // lean; a plain assignment would straighten the chest.
            f.rot[size_t(bank_index("Spine2"))] =
                f.rot[size_t(bank_index("Spine2"))] * Quat::axis_angle({0, 1, 0}, 0.35f * reach);
            break;
        case Kind::kick:
            aim("RightUpLeg", {-0.05f, -0.1f, 1}, reach);
            aim("RightLeg", {-0.05f, 0.05f, 1}, reach);
            f.rot[size_t(bank_index("Spine"))] = Quat::axis_angle({1, 0, 0}, -0.3f * reach);
            break;
        case Kind::react: {
            // Rises to 1 at the contact and eases off until the end. With a contact of 0.3 and a
            // length of 1.2 it is back at 0.5 by 0.75 s. The minimum of 0.05 keeps the first ramp
            // from having zero width.
            const float hit = smooth(0, std::max(ct, 0.05f), t) * (1 - smooth(ct, dur, t));
            f.rot[size_t(bank_index("Spine1"))] = Quat::axis_angle({1, 0, 0}, -0.35f * hit);
            f.rot[size_t(bank_index("Spine2"))] = Quat::axis_angle({1, 0, 0}, -0.3f * hit);
            f.rot[size_t(bank_index("Head"))] = Quat::axis_angle({1, 0, 0}, -0.4f * hit);
            f.hips.z = -0.15f * hit;
            break;
        }
        case Kind::fall:
        case Kind::rise: {
            // Fall and rise share one motion between 10 % and 70 % of the clip, 0.26 to 1.82 s of
            // 2.6; the rise runs it in reverse. At 1 the hips are tipped back by 1.45 rad, about
            // 83 degrees.
            float down = smooth(0.1f * dur, 0.7f * dur, t);
            if (k == Kind::rise) down = 1 - down;
            f.rot[size_t(bank_index("Hips"))] = Quat::axis_angle({1, 0, 0}, -1.45f * down);
            f.hips.y = -0.8f * down;
            f.hips.z = -0.3f * down;
            break;
        }
        case Kind::walk: {
            const float ph = std::sin(6.2831853f * t / std::max(dur, 0.1f));
            aim("RightUpLeg", {0, -0.95f, 0.35f * ph}, 1);
            aim("LeftUpLeg", {0, -0.95f, -0.35f * ph}, 1);
            aim("RightLeg", {0, -0.95f, 0.15f * ph - 0.1f}, 1);
            aim("LeftLeg", {0, -0.95f, -0.15f * ph - 0.1f}, 1);
            f.hips.z = 0.5f * t / std::max(dur, 0.1f);   // travel: the player cancels it
            break;
        }
        case Kind::jump: {
            // Half a sine wave, so the knees are tucked highest in mid-clip and the pose starts
            // and ends in the guard.
            const float up = std::sin(3.14159265f * std::clamp(t / std::max(dur, 0.1f), 0.f, 1.f));
            aim("RightUpLeg", {0, -0.2f, 1}, up);
            aim("LeftUpLeg", {0, -0.4f, 0.8f}, up);
            aim("RightLeg", {0, -1, -0.2f}, up);
            aim("LeftLeg", {0, -1, -0.4f}, up);
            f.hips.y = 0.2f * up;
            break;
        }
    }
    return f;
}

struct ClipOut {
    std::string id;
    // Counts both the first and the last frame, so a clip lasts (frames - 1) / fps seconds.
    uint16_t frames;
    float fps;
    float contact;
    // Called later by bank_clip for 0 to frames - 1, so the function must own what it needs and
    // not refer to locals.
    std::function<Frame(int)> frame;   // frame index -> pose
};

// Low byte first, on any host. Negative numbers keep their two's complement bits, and counts up to
// 65535 survive the casts unchanged as well.
void put16(std::string& out, int v) {
    const uint16_t u = uint16_t(int16_t(v));
    out.push_back(char(u & 0xff));
    out.push_back(char(u >> 8));
}
void putf(std::string& out, float f) {
    // Copies the float's bits into an integer, so the shifts below write them low byte first
    // whatever the host's own order.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xff));
}
// Clamps before rounding so that an extreme value sticks at the end of the 16-bit range instead of
// wrapping. At the hips' scale of 8192 the range is about 4 hip heights either way: 4 gives 32768
// and is stored as 32767.
int q(float v, float scale) { return int(std::lround(std::clamp(v * scale, -32768.f, 32767.f))); }

// The layout is the 4 magic bytes, the bone and clip counts, then the names and after them the
// rest directions. clip_count is only a promise; the caller must follow it with as many bank_clip
// calls.
std::string bank_header(uint16_t clip_count, const char* magic = "VLC1") {
    std::string out(magic, 4);
    const auto& bb = bank_bones();
    put16(out, int(bb.size()));
    put16(out, clip_count);
    for (const auto& b : bb) {
        // The length takes one byte, so a bone name may have at most 255 characters.
        out.push_back(char(b.name.size()));
        out += b.name;
    }
    for (const auto& b : bb) {
        const Vec3 d = b.dir.normalized();
        putf(out, d.x);
        putf(out, d.y);
        putf(out, d.z);
    }
    return out;
}

// Appends one clip: id with its length byte, frame count, rate and contact, then the frames. A
// frame takes 182 bytes, 6 for the hips and 8 for each of the 22 turns.
void bank_clip(std::string& out, const ClipOut& c) {
    out.push_back(char(c.id.size()));
    out += c.id;
    put16(out, c.frames);
    putf(out, c.fps);
    putf(out, c.contact);
    for (int i = 0; i < c.frames; ++i) {
        const Frame f = c.frame(i);
        put16(out, q(f.hips.x, 8192));
        put16(out, q(f.hips.y, 8192));
        put16(out, q(f.hips.z, 8192));
        for (const Quat& r : f.rot) {
            // Normalized so that each component lies within -1..1 and fits the scale of 32767.
            const Quat n = r.normalized();
            put16(out, q(n.x, 32767));
            put16(out, q(n.y, 32767));
            put16(out, q(n.z, 32767));
            put16(out, q(n.w, 32767));
        }
    }
}

// Every clip id the clip choice asks for.
const char* const CLIP_IDS[] = {
    "b_choke", "b_headbutt", "b_idle", "b_shoulder", "b_slam_a", "b_smash", "b_swipe", "b_takedown", "b_thump", "block",
    "block_b", "block_body", "combo_1", "combo_2", "combo_3", "cross", "crouch", "dazed", "defeated", "dodge_back",
    "dodge_l", "dodge_r", "elbow", "fireball", "get_up2", "grab_twist", "hit_big", "hit_body", "hit_face",
    "hit_face_alt", "hit_gut", "hit_head", "hit_legs", "hit_light", "hit_shove", "hit_side", "hit_upper", "hook",
    "hook_rear", "idle_fight", "jab", "jump", "jump_attack", "jump_back", "jump_fwd", "jump_knee", "k_cartwheel",
    "k_flip_kick", "k_flip_upper", "k_ginga", "k_rasteira", "k_staff_360h", "k_staff_360l", "k_staff_combo",
    "k_staff_down", "k_staff_horiz", "k_staff_thrust", "kd_flat", "kd_liver", "kick_crescent", "kick_fly",
    "kick_hurricane", "kick_low", "kick_mid", "kick_round", "kick_side", "kick_snap", "kick_spin", "knee",
    "knee_illegal", "m_body_jab", "m_elbow_combo", "m_jab_elbow", "m_knee_upper", "m_punch_elbow", "m_upper_jab",
    "melee_1", "melee_2", "melee_3", "palm_combo", "slam_victim", "sweep_360", "sweep_back", "sweep_front",
    "swing_combo", "swing_down", "swing_power", "swing_spin", "swing_thrust", "throw_victim", "uppercut", "walk_back",
    "walk_fwd", "z_armada", "z_au", "z_bencao", "z_drink", "z_esq1", "z_esq3", "z_ginga2", "z_idle", "z_martelo",
    "z_meia", "z_queshada", "z_rasteira", "z_run_x", "z_walk_back",
};

// Clip lengths: the tables' clip seconds must fall inside each clip.
ClipOut plain_clip(const std::string& id) {
    float fps = 30, dur = 1.6f, ct = 0.5f;
    // Fixed apart from the rules below: 37 frames at 30 a second are 1.2 s with both ends, contact
    // at 0.5.
    if (id == "jab") return {id, 37, 30.f, 0.5f, [id](int i) { return clip_frame(id, i / 30.f, 1.2f, 0.5f); }};
    const Kind k = kind_of(id);
    // From here on later lines override earlier ones, so the kind's defaults must come before the
    // exceptions by id. throw_victim first gets the fall's 2.6 s and is then set to 4.4.
    if (k == Kind::guard || k == Kind::walk) dur = 2.0f, ct = 0;
    if (id == "walk_fwd" || id == "walk_back" || id == "z_run_x" || id == "z_walk_back") dur = 1.0f;
    if (k == Kind::fall || k == Kind::rise) dur = 2.6f, ct = 1.2f;
    if (id == "throw_victim" || id == "b_shoulder") dur = 4.4f, ct = 3.75f;
    if (id == "slam_victim" || id == "b_slam_a") dur = 6.8f, ct = 6.2f;
    if (id == "surprise_upper") dur = 2.2f, ct = 1.6f;
    if (id == "knee_illegal") dur = 2.2f, ct = 1.73f;
    if (id == "hook" || id == "b_headbutt") ct = 1.17f, dur = 1.8f;
    if (id == "grab_twist") ct = 1.23f, dur = 1.8f;
    if (k == Kind::react) ct = 0.3f, dur = 1.2f;
    // Changes the contact of this one fall, which the kind's default had put at 1.2.
    if (id == "kd_liver") dur = 2.6f, ct = 0.62f;
    if (k == Kind::jump) dur = 1.5f, ct = 0;
    // The extra frame is the one at the clip's end: 1.6 s at 30 a second give 48 steps and 49
    // frames, the last at exactly 1.6 s.
    const uint16_t frames = uint16_t(std::lround(dur * fps)) + 1;
    // Captures by value because the frames are computed only when the bank is written, after this
    // call has returned.
    return {id, frames, fps, ct, [id, fps, dur, ct](int i) { return clip_frame(id, i / fps, dur, ct); }};
}

bool write_file(const fs::path& p, const std::string& data) {
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "make_model_fixtures: cannot write %s\n", p.string().c_str());
        return false;
    }
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Closes the file in either case and reports a failure that shows up only when the buffer is
    // flushed.
    return std::fclose(f) == 0 && ok;
}

bool write_banks(const fs::path& out) {
    std::vector<ClipOut> clips;
    for (const char* id : CLIP_IDS) clips.push_back(plain_clip(id));
    // This id is not in CLIP_IDS, so the bank holds one clip more than that list.
    clips.push_back(plain_clip("surprise_upper"));
    // The quantised extremes of the hips offset, at frame 0.
    clips.push_back({"hips_extremes", 2, 30.f, 0.f, [](int i) {
                         Frame f = guard_frame(0);
                         // -4 lands exactly on -32768, while 4 would be 32768 and is clamped to
                         // 32767; the second frame returns to 0.
                         f.hips = i == 0 ? Vec3{-4.f, 4.f, 0} : Vec3{0, 0, 0};
                         return f;
                     }});
    // The count comes from the finished list, so clips must be added above this line to be
    // announced in the header.
    std::string bank = bank_header(uint16_t(clips.size()));
    for (const auto& c : clips) bank_clip(bank, c);
    if (!write_file(out / "anims" / "mixamo_clips.bin", bank)) return false;

    // Damaged banks.
    const fs::path br = out / "broken";
    const ClipOut jab = plain_clip("jab");
    // A well-formed bank apart from the magic, so a reader that rejects it does so for the version
    // mark alone.
    std::string wrong = bank_header(1, "VLC2");
    bank_clip(wrong, jab);
    std::string none = bank_header(0);
    std::string cut = bank_header(2);
    bank_clip(cut, jab);   // a second clip promised, never written
    std::string short_frames = bank_header(1);
    bank_clip(short_frames, jab);
    // Ten bytes are less than one frame of 182, so the header and the other frames stay whole and
    // the data ends inside the last frame.
    short_frames.resize(short_frames.size() - 10);
    // Two clips under one id that can be told apart: 4 frames with contact 0.2 first, then the
    // usual 37 with contact 0.5.
    std::string twice = bank_header(2);
    bank_clip(twice, {"jab", 4, 30.f, 0.2f, [](int) { return guard_frame(0); }});
    bank_clip(twice, jab);
    // The last file is the magic and a single byte, ending inside the bone count. Its length is
    // passed explicitly, so the string is not measured by its terminator.
    return write_file(br / "bank_vlc2.bin", wrong) && write_file(br / "bank_empty.bin", none) &&
           write_file(br / "bank_cut.bin", cut) && write_file(br / "bank_short.bin", short_frames) &&
           write_file(br / "bank_twice.bin", twice) && write_file(br / "bank_tiny.bin", std::string("VLC1\x01", 5));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_model_fixtures OUT_DIR [ASSET_DIR]\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    // Uses the error code so that nothing is thrown; a folder that could not be made shows up when
    // the first file inside it fails to open.
    for (const char* d : {"fighters/tripo/skins", "anims", "broken", "props", "faces"}) fs::create_directories(out / d, ec);

    RigOpts plain;
    plain.tex_prefix = "kapi";
    // Derived option sets are copies, so they must be made after the set they start from is
    // complete; a later change to plain would not reach this one.
    RigOpts wu_plain = plain;
    wu_plain.tex_prefix = "wu";
    RigOpts tripo;
    tripo.outside_names = true;
    tripo.face = true;
    tripo.head_y = 1.6f;
    tripo.tex_prefix = "mei";
    RigOpts wu_tripo = tripo;
    wu_tripo.tex_prefix = "wu";
    // Keeps the outside names and the face of the auto-rig, but bones that outside_name does not
    // know, such as the twist bones, keep their game names.
    wu_tripo.gen = Gen::finer;   // an auto-rigged face on a finer rig
    RigOpts finer;
    finer.gen = Gen::finer;
    finer.tex_prefix = "yong";
    RigOpts third;
    third.gen = Gen::third;
    third.tex_prefix = "lin";
    RigOpts third_flat = third;
    third_flat.spine04 = false;

    // The chain stops at the first file that cannot be written, so later ones are not attempted.
    // Both mei files come from the same options; tai has the plain rig's mesh with the skeleton
    // switched off.
    bool ok = write_rig(out / "fighters/kapi.glb", plain) && write_rig(out / "fighters/wu.glb", wu_plain) &&
              write_rig(out / "fighters/tripo/mei_rig.glb", tripo) &&
              write_rig(out / "fighters/tripo/wu_rig.glb", wu_tripo) &&
              write_rig(out / "fighters/tripo/skins/mei_redboat_rig.glb", tripo) &&
              write_rig(out / "fighters/yong.glb", finer) && write_rig(out / "fighters/lin.glb", third) &&
              write_rig(out / "fighters/long.glb", third_flat) &&
              write_rig(out / "fighters/tai.glb", plain, false) &&
              write_walk(out / "anims/kungfu_anims.glb") && write_faces(out / "faces", tripo.head_y) && write_prop(out / "props/gourd.glb", {0.05f, 0.08f, 0.05f}, {0.7, 0.5, 0.2, 1}) &&
              write_prop(out / "props/iron_fan.glb", {0.12f, 0.01f, 0.08f}, {0.8, 0.15, 0.1, 1}) &&
              write_prop(out / "props/bracer.glb", {0.045f, 0.06f, 0.045f}, {0.25, 0.2, 0.15, 1}) &&
              write_prop(out / "props/tanjak.glb", {0.1f, 0.04f, 0.1f}, {0.55, 0.1, 0.12, 1}) &&
              write_prop(out / "props/butterfly_sword.glb", {0.02f, 0.2f, 0.004f}, {0.8, 0.82, 0.86, 1}) &&
              // Scabbards, the katana's saya, the gourd's cord and a staff, each a box about its origin.
              write_prop(out / "props/bfs_scabbard.glb", {0.024f, 0.11f, 0.01f}, {0.22, 0.12, 0.06, 1}) &&
              write_prop(out / "props/val_scabbard.glb", {0.03f, 0.29f, 0.012f}, {0.16, 0.09, 0.05, 1}) &&
              write_prop(out / "props/katana_saya.glb", {0.02f, 0.4f, 0.014f}, {0.08, 0.06, 0.07, 1}) &&
              write_prop(out / "props/gourd_cord.glb", {0.005f, 0.11f, 0.005f}, {0.85, 0.75, 0.5, 1}) &&
              write_prop(out / "props/staff.glb", {0.022f, 0.9f, 0.022f}, {0.6, 0.14, 0.08, 1}) && write_banks(out);
    if (!ok) return 1;
    // A model file cut short: the view must fall back to the procedural body.
    {
        std::string glb;
        // Reads back the rig written above, so this step has to follow the chain. One buffer of
        // 4096 bytes is enough, as only the first 300 are kept.
        FILE* f = std::fopen((out / "fighters/kapi.glb").string().c_str(), "rb");
        if (f) {
            char buf[4096];
            size_t n = std::fread(buf, 1, sizeof buf, f);
            glb.assign(buf, n);
            std::fclose(f);
        }
        // The 12-byte GLB header survives the cut and still states the full length, so the file
        // looks valid until a loader compares that length with what is there.
        if (!write_file(out / "fighters/ba.glb", glb.substr(0, 300))) return 1;
    }

    // The rest of the packaged tree, linked in, so a run can use the fixture tree as its assets.
    if (argc == 3) {
        for (const auto& e : fs::directory_iterator(argv[2], ec)) {
            const fs::path dst = out / e.path().filename();
            // symlink_status looks at the entry itself and not at its target, so a link left by an
            // earlier run counts as present even when it points nowhere. The check also keeps the
            // fixture's own folders from being hidden by the real ones.
            if (fs::exists(fs::symlink_status(dst))) continue;
            // The target is made absolute because a relative one would be resolved from the folder
            // holding the link, not from the working directory.
            fs::create_directory_symlink(fs::absolute(e.path()), dst, ec);
        }
    }
    std::printf("MODEL_FIXTURES %s\n", out.string().c_str());
    return 0;
}
