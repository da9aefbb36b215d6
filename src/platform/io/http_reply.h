// The rules both HTTP clients (curl on desktop, fetch in the page) apply to what they send and what
// comes back, kept in one place so the two builds cannot drift apart.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/http.h"

namespace velmora::http_reply {

// Whether a client may post to this address: http:// or https:// in any case, with something after
// the scheme, at most MAX_URL bytes.
constexpr std::size_t MAX_URL = 4096;
bool address_ok(std::string_view url);

// A request's time limit in milliseconds: NaN takes the default, then held within 0.05 .. 600 s.
long timeout_ms(double timeout_s);

// What a finished transfer hands its callback. A reply over Http::MAX_REPLY (or cut short for being
// over it) fails with "reply too large"; status 0 is a failure whose error says why ("request failed"
// when the transport said nothing); otherwise the status and body are kept, the body parsed when it
// is JSON.
HttpResponse finish(int status, std::string body, std::string error, bool too_large);

// A request that could not even start: its callback hears "cannot start the request" at once.
void fail_at_start(HttpCallback cb);

// Runs the finished requests' callbacks in the order of their ids, after the client's bookkeeping: a
// callback may start new requests, cancel a later one (it leaves `finishing`) or destroy the client
// (`alive` turns false, and the rest are dropped with it).
template <class Request>
void deliver(std::vector<std::pair<std::unique_ptr<Request>, HttpResponse>>& done, std::vector<int>& finishing,
             const std::shared_ptr<bool>& alive) {
    std::sort(done.begin(), done.end(), [](auto& a, auto& b) { return a.first->id < b.first->id; });
    for (auto& d : done) finishing.push_back(d.first->id);
    for (auto& [req, resp] : done) {
        if (!*alive) break;
        auto it = std::find(finishing.begin(), finishing.end(), req->id);
        if (it == finishing.end()) continue;
        finishing.erase(it);
        if (req->callback) req->callback(resp);
    }
}

}  // namespace velmora::http_reply
