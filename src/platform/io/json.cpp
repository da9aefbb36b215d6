// JSON reading and writing over nlohmann-json, with limits for outside text.
#include "platform/io/json.h"

namespace velmora {

// Counts brackets in one pass without checking that they match: [{"a":[1]}] gives 3. Mismatched
// brackets can skew the count, but only past the point where the parser stops with an error.
int JsonText::depth_of(std::string_view text) {
    int depth = 0, max_depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') max_depth = std::max(max_depth, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return max_depth;
}

bool JsonText::parse(std::string_view text, Json& out, std::string* err, const JsonLimits& limits) {
    out = nullptr;
    auto fail = [&](const char* why) {
        if (err) *err = why;
        return false;
    };
    if (text.size() > limits.max_bytes) return fail("text too large");
    // The depth is checked before parsing so that deep nesting never reaches the recursive parser.
    if (depth_of(text) > limits.max_depth) return fail("nested too deeply");
    Json v = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error shows only as a discarded value.
    if (v.is_discarded()) return fail("not valid JSON");
    out = std::move(v);
    return true;
}

Json JsonText::parse_or_null(std::string_view text, const JsonLimits& limits) {
    Json v;
    // The result can be ignored because a failed parse leaves v null.
    parse(text, v, nullptr, limits);
    return v;
}

std::string JsonText::dump(const Json& value, bool indent) {
    // An indent of -1 writes everything on one line.
    return value.dump(indent ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace velmora
