// The page bridge's shared helpers and the instance of this build.
#include "platform/app/web_bridge.h"

#include "platform/app/web_bridge_desktop.h"

namespace velmora {

bool WebBridge::query_has(std::string_view flag) const {
    std::string q = query();
    std::string_view rest(q);
    while (!rest.empty()) {
        std::size_t amp = rest.find('&');
        std::string_view part = rest.substr(0, amp);
        if (part == flag) return true;
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return false;
}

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
    static WebBridgeDesktop bridge;
    return bridge;
}

}  // namespace velmora
