// Stand-ins for the models of the sea-floor palace, the volcano ledge, the snow monastery, the pier and
// the great wall: the boat kit's hulls and cargo (a size of their own, larger than the camp kit's),
// a fish, rocks, pines, a statue column and a folding screen, each about the model's size at scale 1.
#include <cmath>
#include <functional>
#include <map>

#include "game/arena/kit_stand_in_builder.h"
#include "game/arena/kit_stand_ins.h"

namespace velmora {

namespace {

using Recipe = std::function<void(StandInBuilder&)>;

// A hull along x of the given length: a keel box, two flared sides, a deck, and masts.
void hull(StandInBuilder& k, float len, int masts, bool wrecked) {
    auto wood = k.s._tm("weathered_planks", 0.8, {0.62f, 0.48f, 0.36f, 1}, 0.85);
    auto dark = k.s._cm({0.25f, 0.17f, 0.11f, 1}, 0.85);
    auto sail = k.s._cm({0.9f, 0.86f, 0.76f, 1}, 0.9);
    // Everything scales from the length: at 4.5 the hull is 1.26 wide and 0.72 high.
    const float w = len * 0.28f, h = len * 0.16f;
    // An angle in radians, passed as pitch, which turns the box about x, the hull's long axis.
    const float list = wrecked ? 0.35f : 0.f;   // a wreck lies on its side
    k.box({0, h * 0.35f, 0}, {len * 0.8f, h * 0.7f, w * 0.6f}, wood, 0, 0, list);
    // The extra 0.25 rad changes sign with the side, so both tops lean outward; the wreck's list
    // is added to both alike and keeps the flare.
    for (int s : {-1, 1}) k.box({0, h * 0.75f, float(s) * w * 0.38f}, {len, h * 0.5f, w * 0.14f}, wood, 0, 0, list + 0.25f * float(s));
    // A raised deck at the +x end, reaching 0.53 of the length, slightly past the sides, which end
    // at 0.5. On a wreck it is tipped about z instead of following the list.
    k.box({len * 0.42f, h * 0.9f, 0}, {len * 0.22f, h * 0.35f, w * 0.5f}, dark, 0, wrecked ? 0.3f : 0.f);
    for (int m = 0; m < masts; ++m) {
        // Masts are spread evenly from -0.25 to +0.25 of the length: three on a hull of 9 stand at
        // -2.25, 0 and 2.25. A single mast is handled apart, since masts - 1 would then be a zero
        // divisor.
        const float x = len * (masts == 1 ? 0.f : -0.25f + 0.5f * float(m) / float(masts - 1));
        if (wrecked) {
            // A wreck keeps only a short leaning stump for each mast, with no sail.
            k.box({x, h * 1.2f, 0}, {0.08f * len, h * 0.9f, 0.08f * len * 0.5f}, dark, 0, 0.5f);
            continue;
        }
        k.cyl({x, h * 0.8f, 0}, len * 0.02f, len * 0.75f, dark, -1, 6);
        // The sail is thin along x and wide along z, so it hangs across the hull. It covers 0.26
        // to 0.64 of the length above the mast's foot, and the mast goes on to 0.75.
        k.box({x, h * 0.8f + len * 0.45f, 0}, {len * 0.03f, len * 0.38f, w * 0.9f}, sail);
    }
}

// The boat kit's barrel and crate.
constexpr StandInBarrel BARREL{{0.85f, 0.68f, 0.5f, 1}, {0.2f, 0.18f, 0.17f, 1}, 0.36f, 0.42f, 0.5f, 0.405f, 0.05f, 0.12f, 0.85f, 12};
constexpr StandInCrate CRATE{"weathered_planks", 0.5, {0.9f, 0.75f, 0.55f, 1}, {0.35f, 0.24f, 0.14f, 1}, 0.9f, 0.44f, 0.08f, 0.92f};

// Two sorts of key live here: "kit/name" for a model whose look depends on its kit, and a bare
// name that serves any kit. A bare name added here also hides an entry of the same name in
// kit_stand_ins.cpp, because KitStandIns::parts() tries this table first.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> r = {
        // The boat kit.
        {"pirate/barrel", [](StandInBuilder& k) { stand_in_barrel(k, BARREL); }},
        {"pirate/crate", [](StandInBuilder& k) { stand_in_crate(k, CRATE); }},
        {"pirate/crate-bottles",
         [](StandInBuilder& k) {
             auto wood = k.s._tm("weathered_planks", 0.5, {0.9f, 0.75f, 0.55f, 1}, 0.85);
             auto glass = k.s._cm({0.2f, 0.45f, 0.3f, 1}, 0.2);
             k.box({0, 0.3f, 0}, {0.9f, 0.6f, 0.7f}, wood);
             // The bottles stand on the box's top at 0.6, at x -0.3, -0.1, 0.1 and 0.3, and narrow
             // to half their radius upward.
             for (int i = 0; i < 4; ++i) k.cyl({-0.3f + 0.2f * float(i), 0.6f, 0}, 0.06f, 0.3f, glass, 0.03f, 6);
         }},
        {"pirate/chest",
         [](StandInBuilder& k) {
             auto wood = k.s._tm("dark_wooden_planks", 0.5, {0.8f, 0.55f, 0.35f, 1}, 0.7);
             auto gold = k.s._cm({0.85f, 0.65f, 0.2f, 1}, 0.35, 0.8);
             k.box({0, 0.25f, 0}, {0.9f, 0.5f, 0.6f}, wood);
             // The lid rests on the body's top at 0.5 and overhangs it by 0.01 on each side, which
             // keeps their side faces apart.
             k.box({0, 0.58f, 0}, {0.92f, 0.16f, 0.62f}, wood);
             // The clasp's back touches the body's front face at z 0.3.
             k.box({0, 0.42f, 0.31f}, {0.12f, 0.16f, 0.02f}, gold);
         }},
        {"pirate/tool-paddle",
         [](StandInBuilder& k) {
             auto wood = k.s._cm({0.55f, 0.4f, 0.25f, 1}, 0.8);
             k.box({0, 0.04f, 0}, {1.2f, 0.05f, 0.06f}, wood);
             // The blade begins at x 0.55, inside the shaft's end at 0.6, so the two join.
             k.box({0.75f, 0.04f, 0}, {0.4f, 0.03f, 0.2f}, wood);
         }},
        {"pirate/ship-small", [](StandInBuilder& k) { hull(k, 4.5f, 1, false); }},
        {"pirate/ship-medium", [](StandInBuilder& k) { hull(k, 6.5f, 2, false); }},
        {"pirate/ship-large", [](StandInBuilder& k) { hull(k, 9.0f, 3, false); }},
        {"pirate/ship-wreck", [](StandInBuilder& k) { hull(k, 6.0f, 2, true); }},
        {"pirate/boat-row-large",
         [](StandInBuilder& k) {
             auto wood = k.s._tm("weathered_planks", 0.6, {0.7f, 0.55f, 0.4f, 1}, 0.85);
             k.box({0, 0.12f, 0}, {2.2f, 0.24f, 0.7f}, wood);
             // The sides lean outward by 0.2 rad, mirrored by the sign of s, and start at 0.16,
             // below the body's top at 0.24.
             for (int s : {-1, 1}) k.box({0, 0.3f, float(s) * 0.36f}, {2.3f, 0.28f, 0.06f}, wood, 0, 0, 0.2f * float(s));
             k.box({0.2f, 0.34f, 0}, {0.25f, 0.05f, 0.7f}, wood);
         }},
        // The camp kit's fish: nose along +x.
        {"survival/fish",
         [](StandInBuilder& k) {
             auto body = k.s._cm({0.85f, 0.55f, 0.25f, 1}, 0.45, 0.2);
             k.sph({0, 0, 0}, {0.14f, 0.06f, 0.035f}, body, 8);
             // The tail fin reaches forward to x -0.125, into the body's tip at -0.14. The fish is
             // centred on its origin rather than standing on it.
             k.box({-0.16f, 0, 0}, {0.07f, 0.09f, 0.01f}, body);
         }},
        // Nature rocks, pines, stumps and the statue column.
        {"rock_largeA", [](StandInBuilder& k) { k.sph({0, 0.2f, 0}, {0.5f, 0.36f, 0.42f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 7); }},
        {"rock_largeB", [](StandInBuilder& k) { k.sph({0, 0.22f, 0}, {0.45f, 0.4f, 0.5f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 6); }},
        {"rock_largeC", [](StandInBuilder& k) { k.sph({0, 0.18f, 0}, {0.55f, 0.3f, 0.4f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 7); }},
        {"rock_largeD", [](StandInBuilder& k) { k.sph({0, 0.2f, 0}, {0.42f, 0.34f, 0.46f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 6); }},
        {"rock_largeF", [](StandInBuilder& k) { k.sph({0, 0.24f, 0}, {0.5f, 0.42f, 0.44f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 7); }},
        {"stone_largeA", [](StandInBuilder& k) { k.sph({0, 0.16f, 0}, {0.45f, 0.28f, 0.38f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"stone_largeD", [](StandInBuilder& k) { k.sph({0, 0.18f, 0}, {0.4f, 0.3f, 0.45f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"rock_tallB",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9);
             // The lower ball sinks 0.1 into the ground and ends at 0.9; the upper one starts at
             // 0.63, so the two read as one rock.
             k.sph({0, 0.4f, 0}, {0.26f, 0.5f, 0.28f}, m, 7);
             k.sph({0.05f, 0.85f, 0}, {0.15f, 0.22f, 0.16f}, m, 6);
         }},
        {"rock_tallE", [](StandInBuilder& k) { k.sph({0, 0.45f, 0}, {0.3f, 0.5f, 0.26f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 7); }},
        {"rock_tallG", [](StandInBuilder& k) { k.sph({0, 0.5f, 0}, {0.24f, 0.55f, 0.26f}, k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9), 7); }},
        {"stone_tallD", [](StandInBuilder& k) { k.sph({0, 0.42f, 0}, {0.22f, 0.46f, 0.24f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"stone_tallH", [](StandInBuilder& k) { k.sph({0, 0.48f, 0}, {0.25f, 0.52f, 0.22f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"rock_smallA", [](StandInBuilder& k) { k.sph({0, 0.07f, 0}, {0.16f, 0.1f, 0.13f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"stump_old",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.17f, 0.2f, k.s._tm("tree_bark", 0.5, {0.45f, 0.36f, 0.28f, 1}, 0.95), 0.13f, 9);
         }},
        {"tree_pineTallD",
         [](StandInBuilder& k) {
             auto bark = k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95);
             auto needles = k.s._tm("tree_leaves", 0.7, {0.3f, 0.48f, 0.34f, 1}, 0.9);
             k.cyl({0, 0, 0}, 0.045f, 0.6f, bark, 0.03f, 8);
             // Cone bases rise from 0.3 to 1.2 and radii fall from 0.27 to 0.12, with the tip at
             // 1.9. The radius drops by a fixed 0.05 a tier, so a seventh tier would make it
             // negative.
             for (int t = 0; t < 4; ++t) k.cyl({0, 0.3f + 0.3f * float(t), 0}, 0.27f - 0.05f * float(t), 0.7f, needles, 0.f, 9);
         }},
        {"tree_pineRoundA",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.05f, 0.4f, k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95), 0.035f, 8);
             // The crown spans 0.25 to 1.35, so the trunk's top at 0.4 is hidden inside it.
             k.sph({0, 0.8f, 0}, {0.32f, 0.55f, 0.32f}, k.s._tm("tree_leaves", 0.7, {0.3f, 0.5f, 0.32f, 1}, 0.9), 9);
         }},
        {"tree_pineRoundC",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.05f, 0.35f, k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95), 0.035f, 8);
             k.sph({0, 0.7f, 0}, {0.36f, 0.48f, 0.36f}, k.s._tm("tree_leaves", 0.7, {0.34f, 0.52f, 0.34f, 1}, 0.9), 9);
         }},
        {"tree_pineSmallA",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.03f, 0.2f, k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95), 0.02f, 6);
             k.cyl({0, 0.15f, 0}, 0.2f, 0.6f, k.s._tm("tree_leaves", 0.7, {0.32f, 0.5f, 0.34f, 1}, 0.9), 0.f, 8);
         }},
        {"tree_pineSmallB",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.03f, 0.2f, k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95), 0.02f, 6);
             k.cyl({0, 0.12f, 0}, 0.24f, 0.45f, k.s._tm("tree_leaves", 0.7, {0.3f, 0.48f, 0.32f, 1}, 0.9), 0.f, 8);
             // The second cone starts at 0.42, below the first one's tip at 0.57, so the trunk
             // never shows between them.
             k.cyl({0, 0.42f, 0}, 0.16f, 0.4f, k.s._tm("tree_leaves", 0.7, {0.3f, 0.48f, 0.32f, 1}, 0.9), 0.f, 8);
         }},
        {"statue_column",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.75f, 0.74f, 0.7f, 1}, 0.8);
             k.box({0, 0.06f, 0}, {0.4f, 0.12f, 0.4f}, m);
             k.cyl({0, 0.12f, 0}, 0.14f, 0.7f, m, 0.12f, 10);
             k.box({0, 0.88f, 0}, {0.36f, 0.1f, 0.36f}, m);
             // The ball starts at 0.91, slightly sunk into the slab below, whose top is at 0.93.
             k.sph({0, 1.05f, 0}, {0.12f, 0.14f, 0.12f}, m, 8);
         }},
        // The props kit's folding screen: three panels in a zigzag, 1 m tall.
        {"ph/chinese_screen_panels",
         [](StandInBuilder& k) {
             auto frame = k.s._cm({0.35f, 0.08f, 0.05f, 1}, 0.4);
             auto paper = k.s._cm({0.92f, 0.85f, 0.7f, 1}, 0.9);
             for (int i = 0; i < 3; ++i) {
                 // Turning the middle panel the other way makes the zigzag. A panel 0.4 wide
                 // turned by 0.35 rad covers about 0.376 along x, close to the 0.38 spacing, so
                 // neighbouring edges nearly meet.
                 const float x = -0.38f + 0.38f * float(i), yaw = i == 1 ? -0.35f : 0.35f;
                 k.box({x, 0.5f, 0}, {0.4f, 1.0f, 0.03f}, frame, yaw);
                 // The paper is 0.01 thicker than the frame, so it shows on both faces from one
                 // box. Being smaller, it leaves a border of 0.03 at the sides, 0.15 below and
                 // 0.05 above.
                 k.box({x, 0.55f, 0}, {0.34f, 0.8f, 0.04f}, paper, yaw);
             }
         }},
    };
    return r;
}

// Tries the kit's own key, then the bare name; null means neither exists. The pointer leads into
// the static table, so it stays valid and the caller must not delete it.
const Recipe* find(const std::string& kit, const std::string& name) {
    const auto& r = recipes();
    if (auto it = r.find(kit + "/" + name); it != r.end()) return &it->second;
    if (auto it = r.find(name); it != r.end()) return &it->second;
    return nullptr;
}

}  // namespace

// Shares find() with more_parts(), so the two cannot disagree about which names exist.
bool KitStandIns::knows_more(const std::string& kit, const std::string& name) { return find(kit, name) != nullptr; }

std::vector<ModelPart> KitStandIns::more_parts(Stage& stage, const std::string& kit, const std::string& name) {
    std::vector<ModelPart> out;
    // With no recipe the vector stays empty, which is what sends KitStandIns::parts() on to its
    // own table.
    if (const Recipe* r = find(kit, name)) {
        StandInBuilder p{stage, out};
        (*r)(p);
    }
    return out;
}

}  // namespace velmora
