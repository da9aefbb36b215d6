// Move effect recipes: which effect parts a move effect name spawns when the move starts and when it
// lands, the defaults for grapples, reversals and weapon moves, and the hit impact's sizes by tier.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// The sizes of a hit impact of one tier.
struct TierLook {
    double impact = 0.8;   // IMPACT_SIZE
    double star = 0.85;    // STAR_SIZE
    double ring = 1.0;     // RING_SIZE; 0: no ring
    int sparks = 20;       // whole part of 8 + 16 impact
    double speed = 5.6;    // 7 impact
};

class VfxRecipes {
public:
    // The effect parts, by token.
    static constexpr std::array<std::string_view, 26> PARTS = {
        "sparks", "embers", "droplets", "leaves", "feathers", "dust", "burst_up", "ring", "ring_small",
        "ring_v", "pillar", "arc", "claws", "fists", "clones", "cloud", "spiral", "charge", "sphere",
        "taiji", "moon", "hands", "bolt", "quake", "mountain", "flash"};

    // Every move effect name with its recipe text, "start-up tokens | impact tokens", in table order.
    static const std::vector<std::pair<std::string_view, std::string_view>>& RECIPES();
    // The tokens of half `phase` (0 start-up, 1 impact) of the name's recipe, or of its default; any
    // other phase gives none. The list lives for the run.
    static const std::vector<std::string>& parts(std::string_view name, int phase);
    // Splits one recipe text into its two halves.
    static std::array<std::vector<std::string>, 2> parse(std::string_view recipe);
    static TierLook tier(std::string_view tier);
    static bool is_part(std::string_view token);
};

}  // namespace velmora
