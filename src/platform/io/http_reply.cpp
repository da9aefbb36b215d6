#include "platform/io/http_reply.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace velmora::http_reply {

bool address_ok(std::string_view url) {
    if (url.size() > MAX_URL) return false;
    auto starts = [&](std::string_view p) {
        return url.size() > p.size() && std::equal(p.begin(), p.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    return starts("http://") || starts("https://");
}

long timeout_ms(double timeout_s) {
    // clamp passes NaN through, and a NaN cast to long is undefined.
    if (std::isnan(timeout_s)) timeout_s = Http::DEFAULT_TIMEOUT_S;
    return static_cast<long>(std::clamp(timeout_s, 0.05, 600.0) * 1000.0);
}

HttpResponse finish(int status, std::string body, std::string error, bool too_large) {
    HttpResponse r;
    // A transfer cut short for its size fails as too large, whatever the transport made of the cut.
    if (too_large || body.size() > Http::MAX_REPLY) {
        r.error = "reply too large";
        return r;
    }
    if (status == 0) {
        r.error = error.empty() ? "request failed" : std::move(error);
        return r;
    }
    r.status = status;
    r.body = std::move(body);
    Json v;
    if (JsonText::parse(r.body, v, nullptr, JsonLimits{Http::MAX_REPLY, 64})) {
        r.is_json = true;
        r.json = std::move(v);
    }
    return r;
}

void fail_at_start(HttpCallback cb) {
    if (!cb) return;
    HttpResponse r;
    r.error = "cannot start the request";
    cb(r);
}

}  // namespace velmora::http_reply
