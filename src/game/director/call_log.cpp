// The stand-ins' call record.
#include "game/director/call_log.h"

namespace velmora {

Json Call::to_json() const { return Json{{"service", service}, {"op", op}, {"args", args}}; }

void CallLog::add(std::string service, std::string op, Json args) {
    if (!enabled) return;
    calls_.push_back({std::move(service), std::move(op), std::move(args)});
}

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
