// The page bridge's shared helpers and the instance of this build.
#include "platform/app/web_bridge.h"

#include "platform/app/web_bridge_desktop.h"
#include "platform/app/web_bridge_html5.h"

namespace velmora {

namespace {

// Splits and decodes query strings, checks names for page globals, and picks the bridge of the
// build. query_has() passes the bridge's own query() to query_has_in(), which walks the pairs of
// parse_query(), so the matching itself needs no page. The -1 for a character that is no hex digit
// is what lets decode() leave a broken escape alone.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte; a broken escape stays as it stands.
std::string decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 &&
                   hex_digit(s[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash. The result is not decoded again, so "%2B"
            // stays a plus.
            out += static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Splits before decoding, so an escaped "&" or "=" stays inside its key or value. "?a=1&&b=x=y"
// gives ("a", "1") and ("b", "x=y"): empty parts are skipped and only the first "=" separates.
std::vector<std::pair<std::string, std::string>> WebBridge::parse_query(std::string_view q) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!q.empty() && q[0] == '?') q.remove_prefix(1);
    while (!q.empty()) {
        std::size_t amp = q.find('&');
        std::string_view part = q.substr(0, amp);
        if (!part.empty()) {
            std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) pairs.emplace_back(decode(part), "");
            else pairs.emplace_back(decode(part.substr(0, eq)), decode(part.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return pairs;
}

bool WebBridge::query_has_in(std::string_view query, std::string_view flag) {
    std::size_t eq = flag.find('=');
    std::string_view key = flag.substr(0, eq);
    for (const auto& [k, v] : parse_query(query)) {
        // A repeated key is tried at each place: "a=1&a=2" holds "a=2".
        if (k != key) continue;
        // "prof" is there with any value; "online_auto=1" only with exactly that one.
        if (eq == std::string_view::npos || v == flag.substr(eq + 1)) return true;
    }
    return false;
}

bool WebBridge::query_has(std::string_view flag) const { return query_has_in(query(), flag); }

// Without quotes or backslashes, an accepted name can stand unescaped in the script that
// set_global() runs.
bool WebBridge::valid_global_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0))) return false;
    }
    return true;
}

WebBridge& WebBridge::instance() {
#ifdef __EMSCRIPTEN__
    // Built on the first call and shared by all later ones.
    static WebBridgeHtml5 bridge;
#else
    static WebBridgeDesktop bridge;
#endif
    return bridge;
}

}  // namespace velmora
