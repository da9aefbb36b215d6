// HTTP POST of JSON over the curl multi interface.
#include "platform/io/http.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <curl/curl.h>

#include "platform/app/app.h"
#include "platform/io/http_reply.h"

namespace velmora {

// Sends JSON by POST without blocking and hands each reply to a callback. post_json builds one of
// these per call, adds its easy handle to the shared multi handle and keeps it in requests_ under
// its id. poll, run each frame once attach was called, drives the transfers while on_write
// collects the reply, then takes finished requests out of the map and delivers them. A handle must
// leave the multi handle before its request is destroyed, and every path that drops a running
// request does so in that order.
struct Http::Request {
    int id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    bool overflow = false;
    HttpCallback callback;
    ~Request() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

std::once_flag g_curl_once;
bool g_curl_ok = false;

std::size_t on_write(char* data, std::size_t size, std::size_t n, void* user) {
    auto* r = static_cast<Http::Request*>(user);
    std::size_t bytes = size * n;
    // A reply of exactly MAX_REPLY bytes still fits. Returning fewer bytes than offered makes curl
    // fail the transfer, and the overflow flag lets poll pass on the real reason.
    if (r->reply.size() + bytes > Http::MAX_REPLY) {
        r->overflow = true;
        return 0;  // aborts the transfer
    }
    r->reply.append(data, bytes);
    return bytes;
}

}  // namespace

Http::Http() {
    // curl's global setup is done once per process, however many clients exist. If it fails, no
    // multi handle is made and post_json reports the client as unavailable.
    std::call_once(g_curl_once, [] { g_curl_ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    if (g_curl_ok) multi_ = curl_multi_init();
}

Http::~Http() {
    // The frame callback goes first so that no poll can reach a client being torn down. The
    // attached App must therefore still exist here. Requests are dropped next, and the multi
    // handle is cleaned up last, once no easy handle is left in it.
    if (app_) app_->remove_callback(app_cb_);
    cancel_all();
    *alive_ = false;
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

int Http::post_json(const std::string& url, const Json& body, HttpCallback callback, double timeout_s) {
    // The callback runs before post_json returns 0, so the caller has no id yet when it is told of
    // the failure. This helper is of use only until the callback is moved into the request.
    auto fail_now = [&](const char* why) {
        if (callback) {
            HttpResponse r;
            r.error = why;
            callback(r);
        }
        return 0;
    };
    if (!multi_) return fail_now("http client unavailable");
    if (!http_reply::address_ok(url)) return fail_now("not an http or https address");
    auto req = std::make_unique<Request>();
    req->easy = curl_easy_init();
    if (!req->easy) return fail_now("cannot create a request");
    req->id = next_id_++;
    if (next_id_ <= 0) next_id_ = 1;
    req->callback = std::move(callback);
    req->headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // An empty "Expect:" stops curl from asking for a 100-continue answer before it sends a larger
    // body.
    req->headers = curl_slist_append(req->headers, "Expect:");
    const std::string text = JsonText::dump(body);
    const long timeout_ms = http_reply::timeout_ms(timeout_s);
    CURL* e = req->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, req->headers);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(text.size()));
    // curl takes its own copy, needed because text dies when this function returns. The size has
    // to be set before this call, as it tells curl how much to copy.
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, text.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_write);
    // Moving the unique_ptr into requests_ later does not move the Request, so this pointer stays
    // valid during the transfer.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, req.get());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // A redirect is not followed; its 3xx status is what the caller gets.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The loopback never goes through a proxy from the environment.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        // Taken out before the request is freed, so the callback outlives it.
        HttpCallback cb = std::move(req->callback);
        req.reset();
        http_reply::fail_at_start(std::move(cb));
        return 0;
    }
    int id = req->id;
    requests_[id] = std::move(req);
    return id;
}

void Http::poll() {
    if (!multi_ || requests_.empty()) return;
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    // Does whatever work is ready and returns without waiting, so a frame is not held up by the
    // network.
    curl_multi_perform(m, &running);
    std::vector<std::pair<std::unique_ptr<Request>, HttpResponse>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        // Handle and result are copied now because msg is no longer valid after
        // curl_multi_remove_handle.
        CURLcode code = msg->data.result;
        auto it = std::find_if(requests_.begin(), requests_.end(), [&](auto& kv) { return kv.second->easy == e; });
        if (it == requests_.end()) continue;
        std::unique_ptr<Request> req = std::move(it->second);
        requests_.erase(it);
        curl_multi_remove_handle(m, e);
        long status = 0;
        // Status stays 0 when the transfer failed. A 404 is a completed transfer for curl and
        // arrives here as CURLE_OK with status 404.
        if (code == CURLE_OK) curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        HttpResponse r = http_reply::finish(static_cast<int>(status), std::move(req->reply),
                                            code == CURLE_OK ? "" : curl_easy_strerror(code), req->overflow);
        done.emplace_back(std::move(req), std::move(r));
    }
    // Callbacks run after the bookkeeping, so they may start new requests or cancel others.
    done.erase(std::remove_if(done.begin(), done.end(), [](auto& d) { return !d.first; }), done.end());
    // A callback may destroy this client. The shared copy of alive_ outlives it, and the
    // destructor has then set the flag to false.
    http_reply::deliver(done, finishing_, std::shared_ptr<bool>(alive_));
}

void Http::attach(App& app) {
    // Attaching again first removes the old frame callback, so poll is not registered twice.
    if (app_) app_->remove_callback(app_cb_);
    app_ = &app;
    app_cb_ = app.on_frame([this](double) { poll(); }, /*pausable=*/false);
}

void Http::cancel(int id) {
    // A finished request is no longer in requests_, so its id is removed from finishing_ as well.
    // An unknown id does nothing.
    finishing_.erase(std::remove(finishing_.begin(), finishing_.end(), id), finishing_.end());
    auto it = requests_.find(id);
    if (it == requests_.end()) return;
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    requests_.erase(it);
}

// Drops everything without running a callback.
void Http::cancel_all() {
    finishing_.clear();
    for (auto& [id, req] : requests_)
        if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), req->easy);
    requests_.clear();
}

}  // namespace velmora
