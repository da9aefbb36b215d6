// Option parsing shared by the drivers: whole numbers, reals, fighter teams and CPU levels, and which
// of the user arguments are a driver's own. Each driver words its own error lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class DriverOptions {
public:
    // One of a driver's options: "--key=value" or a bare "--flag" (value empty, has_value false).
    struct Option {
        std::string text;
        std::string key;
        std::string value;
        bool has_value = false;
        // The value of "--key=value" when the option is that key, else nullopt.
        std::optional<std::string_view> value_of(std::string_view k) const;
    };

    // The arguments that belong to the driver: all but the ones that choose a driver, which are
    // Main's (--duel-test, --net-test, --run=NAME), in their order.
    static std::vector<Option> of(const std::vector<std::string>& args);
    // The first argument that is not an option (a file or a fighter id), or nullopt.
    static std::optional<std::string> positional(const std::vector<std::string>& args);

    // A whole decimal number in [lo, hi] written as plain digits (a leading '-' when lo < 0).
    static std::optional<int64_t> whole(std::string_view text, int64_t lo, int64_t hi);
    // A real number in [lo, hi] (never NaN); the whole text must be the number.
    static std::optional<double> real(std::string_view text, double lo, double hi);
    static std::vector<std::string> split(std::string_view text, char sep);

    // "a,b:c,d": two sides of fighter ids. On failure nullopt, with why and the offending id.
    enum class TeamsFault { shape, unknown_id, too_many };
    struct TeamsError {
        TeamsFault fault = TeamsFault::shape;
        std::string id;      // the unknown id
        int side = 0;        // the side with too many fighters
        size_t count = 0;    // how many it names
    };
    static std::optional<std::array<std::vector<std::string>, 2>> teams(std::string_view value, size_t max_per_side,
                                                                        TeamsError* err = nullptr);
    // "L0:L1", each a CPU level 0 to 2.
    static std::optional<std::array<int64_t, 2>> levels(std::string_view value);
};

}  // namespace velmora
