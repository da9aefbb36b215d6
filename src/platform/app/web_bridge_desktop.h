// The desktop form of the page bridge: not the web build, no page.
#pragma once

#include "platform/app/web_bridge.h"

namespace velmora {

class WebBridgeDesktop final : public WebBridge {
public:
    bool is_web() const override { return false; }
    bool has_page() const override { return false; }
    std::string origin() const override { return ""; }
    std::string query() const override { return ""; }
    double device_pixel_ratio() const override { return 1.0; }
    bool set_global(std::string_view, const Json&) override { return false; }
};

}  // namespace velmora
