// The command notation: tokens read left to right (action names, "+" together, ">" then, blank gaps,
// numpad digit strings, "@" scheme keys), the two control schemes' special commands, and what a
// command lights on the pad panel.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Notation {
public:
    using Tokens = std::vector<std::string>;
    static constexpr std::array<std::string_view, 6> SCHEME_KEYS = {"s1", "s2", "s3", "s4", "super", "evo"};
    // The scheme's command for a special slot; empty for an unknown key.
    static Tokens scheme(bool easy, std::string_view key);
    // Every "@" token replaced by its scheme's tokens (an unknown one is dropped).
    static Tokens resolve(const Tokens& tokens, bool easy);
    static bool is_motion(std::string_view t);   // digits 1 to 9 only
    static bool is_blank(std::string_view t);    // "" or blanks only
    static bool is_action(std::string_view t);
    // Whether a resolved strip holds only drawable tokens.
    static bool valid(const Tokens& tokens);
    // The controls a command uses: "lstick" once for any motion, then each action's bound pad control.
    static std::vector<std::string> lit(const Tokens& tokens,
                                        const std::function<std::string(const std::string&)>& control_for);
};

}  // namespace velmora
