// The bridge to the page that hosts the web build. On desktop there is no page: every query answers
// "not the web build" and writes go nowhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/json.h"

namespace velmora {

class WebBridge {
public:
    virtual ~WebBridge() = default;

    virtual bool is_web() const = 0;
    virtual bool has_page() const = 0;
    // The page's origin ("https://host:port"), or "" without a page.
    virtual std::string origin() const = 0;
    // The page's query string without the "?", or "" without a page.
    virtual std::string query() const = 0;
    virtual double device_pixel_ratio() const = 0;
    // Sets window[name] to a JSON value. The name must be a plain identifier; the value is written as
    // JSON text, so nothing from outside ever becomes page script. False when there is no page.
    virtual bool set_global(std::string_view name, const Json& value) = 0;

    // Whether the page's query holds a key ("prof", with any value or none) or exactly a key=value
    // pair ("online_auto=1"); keys and values are compared whole, after form decoding.
    bool query_has(std::string_view flag) const;
    static bool query_has_in(std::string_view query, std::string_view flag);
    // A query ("a=1&b", with or without its "?") as decoded key/value pairs in order.
    static std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query);
    // The identifiers accepted by set_global.
    static bool valid_global_name(std::string_view name);

    // The bridge of this build (the desktop form here).
    static WebBridge& instance();
};

}  // namespace velmora
