// The process's command-line user arguments: everything after an optional "--", else all arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class UserArgs {
public:
    // The user arguments of a raw argv (argv[0] is skipped).
    static std::vector<std::string> from_argv(int argc, char** argv);

    // The process-wide arguments, set once by the entry (tests may set their own).
    static void set(std::vector<std::string> args);
    static const std::vector<std::string>& get();

    // Whether an argument equals flag exactly ("--touch").
    static bool has(std::string_view flag);
    static bool has(const std::vector<std::string>& args, std::string_view flag);
    // The text after prefix of the last argument that begins with it ("--dpi=" gives "120").
    static std::optional<std::string> value(std::string_view prefix);
    static std::optional<std::string> value(const std::vector<std::string>& args, std::string_view prefix);
    // Whether any argument begins with prefix ("--run=").
    static bool has_prefix(std::string_view prefix);
};

}  // namespace velmora
