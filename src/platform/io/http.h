// HTTP client: POST of JSON through the libcurl multi interface, polled from the game loop. Replies
// complete through callbacks on the thread that polls; nothing ever blocks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/json.h"

namespace velmora {

class App;

struct HttpResponse {
    int status = 0;      // the HTTP status, or 0 when the request failed or could not start
    std::string body;    // the reply's text (at most Http::MAX_REPLY bytes)
    bool is_json = false;
    Json json;           // the reply parsed, when is_json
    std::string error;   // why status is 0
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class Http {
public:
    static constexpr std::size_t MAX_REPLY = 1u << 20;
    static constexpr double DEFAULT_TIMEOUT_S = 10.0;

    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // POSTs body as JSON ("Content-Type: application/json") to an http:// or https:// URL. Returns the
    // request's id. A request that cannot start calls back at once with status 0 and returns 0.
    int post_json(const std::string& url, const Json& body, HttpCallback callback,
                  double timeout_s = DEFAULT_TIMEOUT_S);
    // Advances every request; calls back the finished ones, oldest first. Call once per frame.
    void poll();
    // Calls poll() at every frame of the app, paused or not; detaches itself when the client goes.
    void attach(App& app);
    // Drops a request without calling back.
    void cancel(int id);
    void cancel_all();
    int pending() const { return static_cast<int>(requests_.size()); }

    struct Request;  // one transfer in flight (opaque)

private:
    void* multi_ = nullptr;  // CURLM*
    App* app_ = nullptr;
    int app_cb_ = 0;
    int next_id_ = 1;
    std::map<int, std::unique_ptr<Request>> requests_;
    // Finished requests whose callbacks have yet to run in this poll: a cancel still drops them.
    std::vector<int> finishing_;
    // Lets poll() notice that a callback destroyed the client.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
