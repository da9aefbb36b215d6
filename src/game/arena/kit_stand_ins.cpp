// Stand-in models from kit primitives, sized like the kit models they replace (at scale 1).
#include "game/arena/kit_stand_ins.h"

#include <cmath>
#include <functional>
#include <map>

#include "game/arena/kit_stand_in_builder.h"

namespace velmora {

namespace {

using Recipe = std::function<void(StandInBuilder&)>;

// Builds a tapering trunk, one flattened crown ball and `lobes` smaller balls around it. The trunk
// runs 0.15 past trunk_h so that its top ends inside the crown: for tree_oak_fall (trunk_h 0.45,
// crown 0.42) it stops at 0.6, while the crown is centred at 0.681 and reaches down to about 0.34.
void broadleaf(StandInBuilder& k, Color leaf, int lobes, float trunk_h, float crown) {
    auto bark = k.s._tm("tree_bark", 0.6, {0.55f, 0.42f, 0.32f, 1}, 0.95);
    auto foliage = k.s._tm("tree_leaves", 0.9, leaf, 0.9);
    k.cyl({0, 0, 0}, 0.06f, trunk_h + 0.15f, bark, 0.04f, 8);
    const float y = trunk_h + crown * 0.55f;
    k.sph({0, y, 0}, {crown, crown * 0.82f, crown}, foliage, 10);
    // Lobe sizes alternate between 0.62 and 0.56 of the crown and their heights cycle through
    // three steps, so neighbours differ without any random numbers and the tree comes out the same
    // each time. Zero lobes leaves the plain crown ball.
    for (int i = 0; i < lobes; ++i) {
        const float a = 2.39996f * float(i) + 0.6f;  // golden-angle spread
        const float r = crown * (0.62f - 0.06f * float(i % 2));
        k.sph({std::cos(a) * crown * 0.55f, y + crown * (0.15f + 0.12f * float(i % 3)), std::sin(a) * crown * 0.55f},
              {r, r * 0.8f, r}, foliage, 8);
    }
}

// Stacks `tiers` overlapping cones on a short trunk; a top radius of 0 is what makes cyl() draw a
// cone. The trunk ends at 0.35 h, inside the lowest cone, which starts at 0.18 h.
void pine(StandInBuilder& k, float h, int tiers) {
    auto bark = k.s._tm("tree_bark", 0.6, {0.45f, 0.35f, 0.28f, 1}, 0.95);
    auto needles = k.s._tm("tree_leaves", 0.7, {0.32f, 0.5f, 0.34f, 1}, 0.9);
    k.cyl({0, 0, 0}, 0.045f, h * 0.35f, bark, 0.03f, 8);
    for (int t = 0; t < tiers; ++t) {
        // f stays below 1, so the top cone keeps some width. With h 1.6 and 4 tiers the bases
        // stand at 0.288, 0.536, 0.784 and 1.032 and the radii shrink from 0.26 to 0.143; each
        // cone is 0.672 tall, which puts the tip at 1.704, a little above h.
        const float f = float(t) / float(tiers);
        const float r = 0.26f * (1.f - 0.6f * f);
        k.cyl({0, h * (0.18f + 0.62f * f), 0}, r, h * 0.42f, needles, 0.f, 9);
    }
}

// Stacks foot, belly, neck and lip so that each part reaches into the next and no gap shows: the
// belly spans 0.01 to 0.31, the neck 0.27 to 0.36, the lip 0.355 to 0.38. Only the belly's width
// varies between vases; the foot and lip take the glaze darkened to 70%.
void vase(StandInBuilder& k, Color glaze, float belly) {
    auto m = k.s._cm(glaze, 0.3, 0.0);
    auto rim = k.s._cm({glaze.r * 0.7f, glaze.g * 0.7f, glaze.b * 0.7f, 1}, 0.3, 0.0);
    k.cyl({0, 0, 0}, 0.07f, 0.03f, rim, 0.08f, 12);
    k.sph({0, 0.16f, 0}, {belly, 0.15f, belly}, m, 12);
    k.cyl({0, 0.27f, 0}, 0.055f, 0.09f, m, 0.05f, 12);
    k.cyl({0, 0.355f, 0}, 0.075f, 0.025f, rim, 0.08f, 12);
}

// The camp kit's barrel and box, smaller than the boat kit's (kit_stand_ins_props.cpp).
constexpr StandInBarrel BARREL{{0.85f, 0.7f, 0.55f, 1}, {0.22f, 0.2f, 0.19f, 1}, 0.15f, 0.17f, 0.21f, 0.168f, 0.025f, 0.05f, 0.34f, 14};
// The posts stand proud of the planks, so their faces never share a plane: their outer faces lie
// at 0.14 + 0.0175 = 0.1575 against the cube's 0.15, and at 0.31 tall they pass its top and bottom
// by 0.005.
constexpr StandInCrate BOX{"dark_wooden_planks", 0.4, {1.0f, 0.85f, 0.62f, 1}, {0.32f, 0.22f, 0.12f, 1}, 0.3f, 0.14f, 0.035f, 0.31f};

// Keys here are bare model names, so an entry serves whatever kit asks for it. The table is built
// on the first call and kept for the rest of the run, which keeps references into it valid.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> r = {
        {"tree_oak_fall", [](StandInBuilder& k) { broadleaf(k, {0.95f, 0.52f, 0.16f, 1}, 3, 0.45f, 0.42f); }},
        {"tree_fat_fall", [](StandInBuilder& k) { broadleaf(k, {0.9f, 0.34f, 0.12f, 1}, 2, 0.35f, 0.5f); }},
        {"tree_default_fall", [](StandInBuilder& k) { broadleaf(k, {0.98f, 0.72f, 0.2f, 1}, 1, 0.55f, 0.36f); }},
        {"tree_detailed_fall", [](StandInBuilder& k) { broadleaf(k, {0.82f, 0.4f, 0.14f, 1}, 4, 0.5f, 0.4f); }},
        {"tree_pineTallA", [](StandInBuilder& k) { pine(k, 1.6f, 4); }},
        {"tree_pineTallB", [](StandInBuilder& k) { pine(k, 1.8f, 5); }},
        {"tree_pineTallC", [](StandInBuilder& k) { pine(k, 1.5f, 3); }},
        {"ceramic_vase_01", [](StandInBuilder& k) { vase(k, {0.78f, 0.82f, 0.9f, 1}, 0.14f); }},
        {"ceramic_vase_03", [](StandInBuilder& k) { vase(k, {0.5f, 0.68f, 0.58f, 1}, 0.16f); }},
        {"antique_ceramic_vase_01", [](StandInBuilder& k) { vase(k, {0.68f, 0.4f, 0.24f, 1}, 0.15f); }},
        {"barrel", [](StandInBuilder& k) { stand_in_barrel(k, BARREL); }},
        {"box", [](StandInBuilder& k) { stand_in_crate(k, BOX); }},
        {"rock_tallA",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.52f, 0.52f, 0.48f, 1}, 0.9);
             // The lower ball reaches 0.06 below the ground, so the rock looks bedded rather than
             // balanced; the upper one starts at 0.56, well inside it.
             k.sph({0, 0.42f, 0}, {0.32f, 0.48f, 0.28f}, m, 7);
             k.sph({0.06f, 0.82f, 0.02f}, {0.2f, 0.26f, 0.18f}, m, 6);
         }},
        {"rock_tallC",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.5f, 0.5f, 0.47f, 1}, 0.9);
             k.sph({0, 0.36f, 0}, {0.28f, 0.42f, 0.3f}, m, 7);
             k.sph({-0.05f, 0.7f, 0.03f}, {0.16f, 0.24f, 0.17f}, m, 6);
         }},
        {"plant_bush", [](StandInBuilder& k) { k.sph({0, 0.12f, 0}, {0.24f, 0.17f, 0.24f}, k.s._tm("tree_leaves", 0.6, {0.42f, 0.62f, 0.3f, 1}, 0.9), 8); }},
        {"plant_bushLarge",
         [](StandInBuilder& k) {
             auto m = k.s._tm("tree_leaves", 0.6, {0.36f, 0.56f, 0.28f, 1}, 0.9);
             k.sph({0, 0.18f, 0}, {0.34f, 0.24f, 0.34f}, m, 8);
             k.sph({0.18f, 0.14f, 0.08f}, {0.2f, 0.16f, 0.2f}, m, 7);
         }},
        {"plant_flatTall",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.3f, 0.55f, 0.22f, 1}, 0.8);
             // Five steps of 0.63 rad cover about half a turn, which is enough because a flat
             // blade looks the same after a half turn. The roll cycles through -0.18, 0 and 0.18
             // so the blades don't all stand straight.
             for (int i = 0; i < 5; ++i) k.box({0, 0.2f, 0}, {0.12f, 0.42f, 0.012f}, m, 0.63f * float(i), 0.18f * float(i % 3 - 1));
         }},
        {"grass_large",
         [](StandInBuilder& k) {
             auto m = k.s._cm({0.45f, 0.62f, 0.25f, 1}, 0.85);
             for (int i = 0; i < 7; ++i) {
                 const float a = 0.9f * float(i);
                 k.box({std::cos(a) * 0.05f, 0.11f, std::sin(a) * 0.05f}, {0.035f, 0.24f, 0.008f}, m, a, 0.25f * float(i % 3 - 1));
             }
         }},
        {"stone_smallA", [](StandInBuilder& k) { k.sph({0, 0.04f, 0}, {0.1f, 0.06f, 0.08f}, k.s._cm({0.55f, 0.55f, 0.52f, 1}, 0.9), 6); }},
        {"stone_smallB", [](StandInBuilder& k) { k.sph({0, 0.05f, 0}, {0.08f, 0.07f, 0.1f}, k.s._cm({0.5f, 0.49f, 0.46f, 1}, 0.9), 6); }},
        {"stump_round",
         [](StandInBuilder& k) {
             k.cyl({0, 0, 0}, 0.15f, 0.14f, k.s._tm("tree_bark", 0.5, {0.5f, 0.4f, 0.3f, 1}, 0.95), 0.13f, 10);
             // A thin pale disc as the cut face; its radius must match the stump's top radius of
             // 0.13.
             k.cyl({0, 0.14f, 0}, 0.13f, 0.006f, k.s._cm({0.72f, 0.58f, 0.4f, 1}, 0.9), -1, 10);
         }},
        {"log", [](StandInBuilder& k) { k.log({0, 0.08f, 0}, 0.08f, 0.6f, k.s._tm("tree_bark", 0.5, {0.5f, 0.4f, 0.3f, 1}, 0.95)); }},
        {"bridge_wood",
         [](StandInBuilder& k) {
             auto deck = k.s._tm("dark_wooden_planks", 0.6, {1.0f, 0.85f, 0.7f, 1}, 0.85);
             auto post = k.s._cm({0.3f, 0.2f, 0.12f, 1}, 0.8);
             // An arched footbridge along x, 2 wide at scale 1.
             for (int i = -5; i <= 5; ++i) {
                 // The deck follows a parabola: 0.27 high in the middle and 0.072 at the end
                 // planks, where x is 0.9. Its slope is -0.44x / 0.9, about -0.49x, and the atan
                 // of that tilts each plank along the curve. The posts and rails below repeat the
                 // formula, so a change to the arch has to be made in all three places.
                 const float x = 0.18f * float(i), y = 0.05f + 0.22f * (1.f - (x * x) / 0.9f);
                 k.box({x, y, 0}, {0.16f, 0.03f, 0.5f}, deck, 0, std::atan(-0.49f * x));
             }
             for (float z : {-0.24f, 0.24f}) {
                 for (int i = -2; i <= 2; ++i) {
                     const float x = 0.4f * float(i), y = 0.05f + 0.22f * (1.f - (x * x) / 0.9f);
                     k.box({x, y + 0.12f, z}, {0.03f, 0.24f, 0.03f}, post);
                 }
                 // Four rails bridge the gaps between five posts, hence the half step in x. Each
                 // is 0.42 long over a spacing of 0.4, so the ends overlap at the posts.
                 for (int i = -2; i < 2; ++i) {
                     const float x = 0.4f * (float(i) + 0.5f), y = 0.05f + 0.22f * (1.f - (x * x) / 0.9f);
                     k.box({x, y + 0.24f, z}, {0.42f, 0.025f, 0.025f}, post, 0, std::atan(-0.49f * x));
                 }
             }
         }},
        {"chinese_chandelier",
         [](StandInBuilder& k) {
             auto gold = k.s._cm({0.8f, 0.6f, 0.15f, 1}, 0.4, 0.6);
             auto glow = k.s._em({1.0f, 0.35f, 0.12f, 1}, 1.6);
             // Hangs from its origin.
             k.cyl({0, -0.2f, 0}, 0.008f, 0.2f, gold, -1, 6);
             // cyl() places the base, so each piece below the cord starts at the previous base
             // minus its own height: the cap spans -0.24 to -0.2 and the lantern -0.52 to -0.24.
             k.cyl({0, -0.24f, 0}, 0.09f, 0.04f, gold, 0.05f, 8);
             k.cyl({0, -0.52f, 0}, 0.14f, 0.28f, glow, 0.12f, 8);
             k.cyl({0, -0.56f, 0}, 0.1f, 0.04f, gold, 0.14f, 8);
             k.box({0, -0.66f, 0}, {0.015f, 0.12f, 0.015f}, k.s._cm({0.8f, 0.1f, 0.05f, 1}));
         }},
    };
    return r;
}

}  // namespace

// Looks only at this file's table; names held in the other table are answered by knows_more().
bool KitStandIns::knows(const std::string& name) { return recipes().count(name) > 0; }

// Asks the other table first, so that a kit's own entry wins over a bare name: "barrel" from the
// pirate kit gets the large barrel, from any other kit the small one here. An empty result is the
// sign for "unknown", so a recipe must add at least one part.
std::vector<ModelPart> KitStandIns::parts(Stage& stage, const std::string& kit, const std::string& name) {
    std::vector<ModelPart> out = more_parts(stage, kit, name);
    if (!out.empty()) return out;
    auto it = recipes().find(name);
    if (it == recipes().end()) return out;
    // The builder holds a reference to `out`, so the recipe appends straight into the vector
    // returned below.
    StandInBuilder k{stage, out};
    it->second(k);
    return out;
}

}  // namespace velmora
