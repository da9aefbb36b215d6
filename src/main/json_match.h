// Matching a scenario's expected values against the JSON a run printed.
#pragma once

#include <cmath>
#include <cstddef>

#include <nlohmann/json.hpp>

namespace velmora {

// Numbers within tol when either is a real (whole numbers exactly), objects by the expected keys
// only, arrays element by element, anything else equal.
inline bool json_matches(const nlohmann::json& want, const nlohmann::json& got, double tol) {
    if (want.is_number() && got.is_number()) {
        if (want.is_number_float() || got.is_number_float())
            return std::abs(want.get<double>() - got.get<double>()) <= tol;
        return want == got;
    }
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (const auto& [k, v] : want.items())
            if (!got.contains(k) || !json_matches(v, got[k], tol)) return false;
        return true;
    }
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (!json_matches(want[i], got[i], tol)) return false;
        return true;
    }
    return want == got;
}

}  // namespace velmora
