// Option parsing shared by the drivers.
#include "main/driver_options.h"

#include <cerrno>
#include <cstdlib>

#include "sim/moves.h"

namespace velmora {

namespace {

// Turns raw arguments into keyed options, and option texts into checked numbers, teams and levels.
// DriverOptions::of drops the arguments that pick the driver and splits the rest at the first =; a
// driver then hands each value to whole, real, teams or levels. These return nullopt for malformed
// or out-of-range text instead of clamping it, and print nothing, so the wording of the error is
// left to the caller.
bool selects_driver(std::string_view a) { return a == "--duel-test" || a == "--net-test" || a.rfind("--run=", 0) == 0; }

}  // namespace

std::optional<std::string_view> DriverOptions::Option::value_of(std::string_view k) const {
    // The view returned below points into this Option and is valid only while it lives. has_value
    // keeps a bare --x apart from --x=, whose value is empty.
    if (!has_value || key != k) return std::nullopt;
    return std::string_view(value);
}

std::vector<DriverOptions::Option> DriverOptions::of(const std::vector<std::string>& args) {
    std::vector<Option> out;
    for (const std::string& a : args) {
        if (selects_driver(a)) continue;
        Option o;
        o.text = a;
        const size_t eq = a.find('=');
        // Without = eq is npos and the whole text becomes the key; --a=b=c gives the key --a and
        // the value b=c.
        o.key = a.substr(0, eq);
        if (eq != std::string::npos) {
            o.value = a.substr(eq + 1);
            o.has_value = true;
        }
        out.push_back(std::move(o));
    }
    return out;
}

std::optional<std::string> DriverOptions::positional(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a.rfind("--", 0) != 0) return a;
    return std::nullopt;
}

std::optional<int64_t> DriverOptions::whole(std::string_view s, int64_t lo, int64_t hi) {
    bool negative = false;
    if (lo < 0 && !s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    // Accumulated as a negative number so that INT64_MIN fits too.
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const int64_t d = c - '0';
        // The division truncates toward zero, which makes the test exact: with v at
        // -922337203685477580 a digit 8 still fits and gives INT64_MIN, while a 9 is refused
        // before v * 10 - d could overflow.
        if (v < (INT64_MIN + d) / 10) return std::nullopt;   // would overflow: outside every range
        v = v * 10 - d;
    }
    if (!negative) {
        if (v == INT64_MIN) return std::nullopt;
        v = -v;
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> DriverOptions::real(std::string_view s, double lo, double hi) {
    // strtod would skip leading blanks and needs a terminated string.
    if (s.empty() || s.size() > 64 || s[0] == ' ' || s[0] == '\t') return std::nullopt;
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The end check catches trailing text such as 5ms. The range test is written as a negation so
    // that NaN, for which both comparisons are false, is refused too.
    if (*end != '\0' || errno == ERANGE || !(v >= lo && v <= hi)) return std::nullopt;
    return v;
}

std::vector<std::string> DriverOptions::split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        const size_t at = s.find(sep, from);
        // Empty pieces are kept, so the result has at least one element: a,,b gives a, an empty
        // text and b.
        out.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

std::optional<std::array<std::vector<std::string>, 2>> DriverOptions::teams(std::string_view value,
                                                                            size_t max_per_side, TeamsError* err) {
    TeamsError local;
    TeamsError& e = err ? *err : local;
    const auto sides = split(value, ':');
    if (sides.size() != 2) {
        e.fault = TeamsFault::shape;
        return std::nullopt;
    }
    std::array<std::vector<std::string>, 2> out;
    for (int s = 0; s < 2; ++s) {
        out[s] = split(sides[s], ',');
        for (const auto& id : out[s]) {
            // Ids are checked before the count, so a side that is too long and also has an unknown
            // id reports the id.
            if (!Moves::fighter(id)) {
                e.fault = TeamsFault::unknown_id;
                e.id = id;
                return std::nullopt;
            }
        }
        if (out[s].size() > max_per_side) {
            e.fault = TeamsFault::too_many;
            e.side = s;
            e.count = out[s].size();
            return std::nullopt;
        }
    }
    return out;
}

std::optional<std::array<int64_t, 2>> DriverOptions::levels(std::string_view value) {
    const auto parts = split(value, ':');
    if (parts.size() != 2) return std::nullopt;
    // The lower bound of 0 also makes whole refuse a minus sign, even in -0.
    const auto l0 = whole(parts[0], 0, 2);
    const auto l1 = whole(parts[1], 0, 2);
    if (!l0 || !l1) return std::nullopt;
    return std::array<int64_t, 2>{*l0, *l1};
}

}  // namespace velmora
