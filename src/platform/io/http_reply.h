// The rules both HTTP clients (curl on desktop, fetch in the page) apply to what they send and what
// comes back, kept in one place so the two builds cannot drift apart.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace velmora::http_reply
