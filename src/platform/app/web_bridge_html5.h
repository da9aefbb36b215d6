// The page bridge of the web build: the page's origin, query and pixel ratio, and page globals set
// from JSON text.
#pragma once

#include "platform/app/web_bridge.h"

namespace velmora {

class WebBridgeHtml5 final : public WebBridge {
public:
    bool is_web() const override { return true; }
    bool has_page() const override;
    std::string origin() const override;
    std::string query() const override;
    double device_pixel_ratio() const override;
    bool set_global(std::string_view name, const Json& value) override;

    // The script that sets window[name] to value, or "" for a name that is not a plain identifier.
    // The value is JSON text with the two line separators JavaScript strings once refused escaped.
    static std::string global_script(std::string_view name, const Json& value);
};

}  // namespace velmora
