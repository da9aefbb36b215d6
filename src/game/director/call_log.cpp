// The stand-ins' call record.
#include "game/director/call_log.h"

#include <cmath>

namespace velmora {

// Keeps calls in the order they were added and turns scene values into JSON for their arguments,
// with vectors and colours going through the float version so that each component is rounded
// alike.
Json json_of(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }
Json json_of(Vec3 v) { return Json::array({json_of(v.x), json_of(v.y), json_of(v.z)}); }
Json json_of(Color c) { return Json::array({json_of(c.r), json_of(c.g), json_of(c.b), json_of(c.a)}); }

Json Call::to_json() const { return Json{{"service", service}, {"op", op}, {"args", args}}; }

void CallLog::add(std::string service, std::string op, Json args) {
    if (!enabled) return;
    calls_.push_back({std::move(service), std::move(op), std::move(args)});
}

// An empty op matches every operation of the service. The matches are copies, so they outlast
// clear(); count() applies the same test without copying.
std::vector<Call> CallLog::of(const std::string& service, const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.service == service && (op.empty() || c.op == op)) out.push_back(c);
    return out;
}

size_t CallLog::count(const std::string& service, const std::string& op) const {
    size_t n = 0;
    for (const auto& c : calls_)
        if (c.service == service && (op.empty() || c.op == op)) ++n;
    return n;
}

}  // namespace velmora
