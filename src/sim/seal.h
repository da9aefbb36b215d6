// The Legend Seal: the timing prompts after a deciding knockout, and the story's one-prompt soul ring.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/kinds.h"
#include "sim/rng.h"

namespace velmora {

// What one advance or press decided: empty (no result) or a grade for the prompt at `index`.
struct SealResult {
    SealGrade result = SealGrade::none;
    int64_t index = 0;
    bool empty() const { return result == SealGrade::none; }
    explicit operator bool() const { return !empty(); }
    bool operator==(const SealResult&) const = default;
};

// Plain rules without a clock: the director feeds it unscaled seconds and button presses.
class Seal {
public:
    static constexpr double SLOWMO = 0.2;
    static constexpr double WINDOW = 0.9;
    static constexpr double PERFECT = 0.12;
    static constexpr double GOOD = 0.3;
    static constexpr double GRACE = 0.15;
    static constexpr double SOUL_PERFECT = 0.06;
    static constexpr std::array<std::string_view, 4> BUTTONS = {"LP", "MP", "HP", "SP"};
    struct NameRow {
        Finisher kind;
        std::string_view name;
    };
    static constexpr std::array<NameRow, 3> NAMES = {{
        {Finisher::mountain, "MOUNTAIN SEAL"},
        {Finisher::gourd, "GOURD SEAL"},
        {Finisher::cloud, "CLOUD TOSS"},
    }};
    // Display name of a finisher kind.
    static std::string_view name_of(Finisher kind);

    std::vector<std::string> prompts;
    std::vector<SealGrade> results;
    int64_t i = 0;
    double t = 0.0;
    bool active = false;
    bool soul_ring = false;
    double perfect_w = PERFECT;
    double good_w = GOOD;

    // n prompts drawn from the caller's generator; n <= 0 gives an inactive seal with none.
    void start(int64_t n, Rng& rng);
    void start_soul(Rng& rng);

    SealResult advance(double real_dt);
    SealResult press(std::string_view btn);

    std::string current() const;
    double ring() const;
    bool done() const;
    bool captured() const;
    int64_t perfects() const;
    Finisher finisher() const;
    double perfect_at() const { return WINDOW; }

private:
    SealResult _resolve(SealGrade grade);
};

}  // namespace velmora
