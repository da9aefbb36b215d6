// The reply rules shared by the desktop and page HTTP clients (the page build runs this file too).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/io/http_reply.h"

namespace velmora {
namespace {

TEST(HttpReply, AddressesEitherClientPostsTo) {
    // The last two cases pad this address to exactly MAX_URL characters, which is accepted, and to
    // one more, which is not. The scheme is matched without regard to case, but a leading space is
    // not skipped.
    const std::string host = "http://127.0.0.1/";
    const struct {
        std::string url;
        bool ok;
    } cases[] = {
        {"http://127.0.0.1:8790/signal", true},
        {"HTTPS://example.test/x", true},
        {"Http://a", true},
        {"http://", false},   // nothing after the scheme
        {"https:/a", false},
        {"ftp://a", false},
        {"file:///etc/passwd", false},
        {" http://a", false},
        {"", false},
        {host + std::string(http_reply::MAX_URL - host.size(), 'a'), true},
        {host + std::string(http_reply::MAX_URL - host.size() + 1, 'a'), false},
    };
    // Only the first 40 characters are printed, since two of the addresses are as long as the
    // limit.
    for (const auto& c : cases) EXPECT_EQ(http_reply::address_ok(c.url), c.ok) << c.url.substr(0, 40);
}

TEST(HttpReply, TimeLimitsAreHeldInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    // Seconds become milliseconds held between 50 and 600000: 2.5 gives 2500, zero and negative
    // values give 50, and infinity gives the upper end. NaN compares false with both bounds, so it
    // needs a case of its own and gets 10000.
    const struct {
        double s;
        long ms;
    } cases[] = {{2.5, 2500},           {0.0, 50},      {-3.0, 50},         {1e12, 600000},
                 {inf, 600000},         {-inf, 50},     {std::nan(""), 10000}};
    for (const auto& c : cases) EXPECT_EQ(http_reply::timeout_ms(c.s), c.ms) << c.s;
}

TEST(HttpReply, FinishedTransfers) {
    // A hundred balanced brackets are valid JSON, so only the nesting keeps this reply from being
    // parsed. It still counts as a reply: status and body are kept.
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "[";
    for (int i = 0; i < 100; ++i) deep += "]";
    // One byte over the limit, the smallest size that must be dropped.
    const std::string big(Http::MAX_REPLY + 1, ' ');
    // A transfer that fails ends with status 0, no body and a reason, with "request failed"
    // standing in when none was given. The size flag wins over both the status and the transport's
    // own error text.
    const struct {
        const char* name;
        int status;
        std::string body, error;
        bool too_large;
        int want_status;
        bool want_json;
        std::string want_body, want_error;
    } cases[] = {
        {"json", 200, R"({"room":"ABCD"})", "", false, 200, true, R"({"room":"ABCD"})", ""},
        {"error status keeps its json", 404, R"({"error":"no such room"})", "", false, 404, true,
         R"({"error":"no such room"})", ""},
        {"text", 502, "Bad Gateway", "", false, 502, false, "Bad Gateway", ""},
        {"cut json", 200, R"({"room":)", "", false, 200, false, R"({"room":)", ""},
        {"too deep to parse", 200, deep, "", false, 200, false, deep, ""},
        {"transport failure", 0, "", "Couldn't connect to server", false, 0, false, "", "Couldn't connect to server"},
        {"failure with no word", 0, "half", "", false, 0, false, "", "request failed"},
        {"over the limit", 200, big, "", false, 0, false, "", "reply too large"},
        {"cut for its size", 0, "{", "Failed writing received data", true, 0, false, "", "reply too large"},
        {"size seen without a copy", 200, "", "", true, 0, false, "", "reply too large"},
    };
    for (const auto& c : cases) {
        const HttpResponse r = http_reply::finish(c.status, c.body, c.error, c.too_large);
        EXPECT_EQ(r.status, c.want_status) << c.name;
        EXPECT_EQ(r.is_json, c.want_json) << c.name;
        EXPECT_EQ(r.body, c.want_body) << c.name;
        EXPECT_EQ(r.error, c.want_error) << c.name;
    }
    // The table checks only the flag; this checks that the parsed value itself is filled in.
    const HttpResponse r = http_reply::finish(200, R"({"room":"ABCD"})", "", false);
    EXPECT_EQ(r.json.value("room", std::string()), "ABCD");
}

}  // namespace
}  // namespace velmora
