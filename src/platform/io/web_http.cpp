// HTTP POST of JSON through the browser's fetch, for the web build (the same client as on desktop).
#include "platform/io/http.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/app/app.h"
#include "platform/io/http_reply.h"

namespace velmora {

namespace {

// What one fetch leaves behind. The browser calls back even after the client dropped the request,
// so a dropped request's state is freed by that last callback.
struct FetchState {
    std::string body_out;      // the request's text, alive while the browser sends it
    // Set by on_done(). poll() looks for it to find finished requests, and ~Request() uses it to
    // decide who frees this state.
    bool done = false;
    // Set by ~Request() when the request goes away while the fetch still runs. From then on the
    // state belongs to on_done(), which deletes it.
    bool abandoned = false;
    int status = 0;
    std::string reply;
    std::string error;
    bool too_large = false;
};

// Handles success and failure alike. It just records the outcome; the caller's callback runs
// later, from poll().
void on_done(emscripten_fetch_t* f) {
    auto* st = static_cast<FetchState*>(f->userData);
    st->done = true;
    st->status = f->status;
    // Status 0 means no HTTP reply came at all, so the browser's text becomes the error. A 404 has
    // a status and keeps its body.
    if (f->status == 0)
        st->error = f->statusText;
    else if (f->numBytes > Http::MAX_REPLY)
        st->too_large = true;   // not copied: the checker fails it
    else if (f->data)
        st->reply.assign(f->data, static_cast<std::size_t>(f->numBytes));
    // Closing releases the fetch's data, so the reply has to be copied before this line.
    emscripten_fetch_close(f);
    if (st->abandoned) delete st;
}

}  // namespace

struct Http::Request {
    int id = 0;
    FetchState* state = nullptr;
    HttpCallback callback;
    // One side frees the state: this destructor once the fetch is done, otherwise on_done().
    // Deleting it earlier would pull body_out away from a running upload.
    ~Request() {
        if (!state) return;
        if (state->done) delete state;
        else state->abandoned = true;
    }
};

Http::Http() { multi_ = this; }

Http::~Http() {
    // The frame callback captures this object, so it is removed before anything else is torn down.
    if (app_) app_->remove_callback(app_cb_);
    cancel_all();
    *alive_ = false;
}

// Returns the id that cancel() takes, or 0 when nothing was started. A bad address calls the
// callback before this returns.
int Http::post_json(const std::string& url, const Json& body, HttpCallback callback, double timeout_s) {
    auto fail_now = [&](const char* why) {
        if (callback) {
            HttpResponse r;
            r.error = why;
            callback(r);
        }
        return 0;
    };
    if (!http_reply::address_ok(url)) return fail_now("not an http or https address");
    auto req = std::make_unique<Request>();
    req->id = next_id_++;
    if (next_id_ <= 0) next_id_ = 1;
    req->callback = std::move(callback);
    req->state = new FetchState;
    req->state->body_out = JsonText::dump(body);

    emscripten_fetch_attr_t a;
    emscripten_fetch_attr_init(&a);
    std::strcpy(a.requestMethod, "POST");
    static const char* HEADERS[] = {"Content-Type", "application/json", nullptr};
    a.requestHeaders = HEADERS;
    // The fetch gets a pointer into body_out, which is why the text lives in the state and not in
    // a local variable.
    a.requestData = req->state->body_out.data();
    a.requestDataSize = req->state->body_out.size();
    a.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    a.timeoutMSecs = static_cast<unsigned>(http_reply::timeout_ms(timeout_s));
    a.userData = req->state;
    a.onsuccess = on_done;
    a.onerror = on_done;
    if (!emscripten_fetch(&a, url.c_str())) {
        HttpCallback cb = std::move(req->callback);
        // No browser callback follows a fetch that did not start, so the state is marked done to
        // make reset() free it here. The user's callback was moved out first because reset()
        // destroys the request.
        req->state->done = true;
        req.reset();
        http_reply::fail_at_start(std::move(cb));
        return 0;
    }
    int id = req->id;
    requests_[id] = std::move(req);
    return id;
}

void Http::poll() {
    if (requests_.empty()) return;
    // Finished requests leave the map before any callback runs, so a callback that posts or
    // cancels cannot disturb this loop.
    std::vector<std::pair<std::unique_ptr<Request>, HttpResponse>> done;
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (!it->second->state->done) {
            ++it;
            continue;
        }
        std::unique_ptr<Request> req = std::move(it->second);
        it = requests_.erase(it);
        FetchState& st = *req->state;
        HttpResponse r = http_reply::finish(st.status, std::move(st.reply), std::move(st.error), st.too_large);
        done.emplace_back(std::move(req), std::move(r));
    }
    http_reply::deliver(done, finishing_, std::shared_ptr<bool>(alive_));
}

void Http::attach(App& app) {
    if (app_) app_->remove_callback(app_cb_);
    app_ = &app;
    app_cb_ = app.on_frame([this](double) { poll(); }, /*pausable=*/false);
}

void Http::cancel(int id) {
    // A request that poll() has taken out is no longer in requests_, so its id is also removed
    // from the list that poll() gives to deliver().
    finishing_.erase(std::remove(finishing_.begin(), finishing_.end(), id), finishing_.end());
    requests_.erase(id);
}

void Http::cancel_all() {
    finishing_.clear();
    requests_.clear();
}

}  // namespace velmora

#endif
