// JSON values, and reading and writing them safely: size and depth limits, no exceptions, sorted keys.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmora {

// nlohmann's default object type is a std::map, so every object writes its keys in sorted order.
using Json = nlohmann::json;

// Limits for text from outside (network, page, files a user may have edited).
struct JsonLimits {
    std::size_t max_bytes = 4u << 20;
    int max_depth = 64;
};

class JsonText {
public:
    // Parses text into out. On failure returns false, leaves out null and, when err is given, says why.
    static bool parse(std::string_view text, Json& out, std::string* err = nullptr, const JsonLimits& limits = {});
    // Parses text; a failure gives null.
    static Json parse_or_null(std::string_view text, const JsonLimits& limits = {});
    // Writes compact JSON, or indented by two spaces. Keys are sorted; invalid UTF-8 is replaced, never thrown.
    static std::string dump(const Json& value, bool indent = false);
    // The nesting depth of the arrays and objects in a JSON text (strings are skipped).
    static int depth_of(std::string_view text);
};

}  // namespace velmora
