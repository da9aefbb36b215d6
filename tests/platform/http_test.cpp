// HTTP POST of JSON against a small server on the loopback, started by the test on port 0.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/app.h"
#include "platform/io/http.h"

using velmora::Http;
using velmora::HttpResponse;
using velmora::Json;

namespace {

// Answers one request per connection by path: /echo (JSON echo), /text (not JSON), /missing (404),
// /slow (never answers before the client gives up). It stops by itself when destroyed.
class TestServer {
public:
    // Port 0 lets the system pick a free port, which getsockname then reads back. If bind or
    // listen fails, the port stays 0 and no thread starts. The socket listens before the thread
    // exists, so a client may connect at once and wait in the queue.
    TestServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0) return;
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because the thread uses the listening socket straight away.
        thread_ = std::thread([this] { _serve(); });
    }
    // The order matters: the thread is told to stop and joined before the socket is closed, so it
    // never polls a closed or reused descriptor. After a failed start there is no thread to join.
    ~TestServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Returns a copy under the lock, since the server thread may be storing the next request.
    std::string last_request() {
        std::lock_guard<std::mutex> l(m_);
        return last_;
    }

private:
    void _serve() {
        // A limit of its own, so the thread ends even if nothing sets the stop flag.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Waiting at most 50 ms at a time lets the loop notice the stop flag soon; a blocking
            // accept would hold up the destructor's join.
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // Connections are handled one after another on this thread, so a second client waits
            // in the listen queue until the first is answered.
            _handle(c);
            ::close(c);
        }
    }
    void _handle(int c) {
        std::string req;
        char buf[4096];
        // npos means the end of the headers has not been seen yet. The wanted body length stays 0
        // if no Content-Length is found, so such a request is complete once its headers are.
        std::size_t body_at = std::string::npos, want = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            req.append(buf, static_cast<std::size_t>(n));
            // A request may arrive in pieces, so the blank line is searched for in everything
            // received so far, and only until it is found. The body starts 4 bytes later, after
            // the two line ends.
            if (body_at == std::string::npos && (body_at = req.find("\r\n\r\n")) != std::string::npos) {
                body_at += 4;
                auto cl = req.find("Content-Length: ");
                // 16 is the length of "Content-Length: " with its space, and stoul stops at the
                // first character that is not a digit: "15\r\n..." gives 15.
                if (cl != std::string::npos) want = std::stoul(req.substr(cl + 16));
            }
            if (body_at != std::string::npos && req.size() >= body_at + want) break;
        }
        {
            // The lock covers only this store. Held any longer, it would block last_request() for
            // as long as a slow answer takes.
            std::lock_guard<std::mutex> l(m_);
            last_ = req;
        }
        // Takes the text between the first two spaces: "POST /echo HTTP/1.1" gives "/echo".
        std::string path = req.substr(req.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        std::string body = body_at == std::string::npos ? "" : req.substr(body_at);
        std::string status = "200 OK", reply;
        if (path == "/echo") {
            // The body is pasted in unparsed, so the reply is JSON only if the request was:
            // {"op":"create"} comes back as the value of "got".
            reply = "{\"got\":" + body + ",\"ok\":true}";
        } else if (path == "/big") {
            // Two mebibytes of blanks between brackets are still valid JSON, so size is the only
            // reason to drop this reply.
            reply = "[" + std::string(2u << 20, ' ') + "]";
        } else if (path == "/text") {
            reply = "<html>not json</html>";
        } else if (path == "/slow") {
            // Holds the connection until the client hangs up or the test ends.
            for (int i = 0; i < 60 && !stop_; ++i) {
                pollfd p{c, POLLIN, 0};
                // A recv result of 0 or less means the client has hung up. Otherwise the
                // connection is held for 60 waits of up to 50 ms, about 3 seconds, and is then
                // closed without an answer.
                if (::poll(&p, 1, 50) > 0 && ::recv(c, buf, sizeof buf, 0) <= 0) return;
            }
            return;
        } else {
            status = "404 Not Found";
            reply = "{\"error\":\"no such room\"}";
        }
        // The JSON content type is sent even for /text. Sending uses MSG_NOSIGNAL so that a client
        // that has already gone, as may happen with /big, causes an error return and not a signal
        // that ends the process.
        std::string out = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                          std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the test's thread sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::string last_;
};

// Polls until every request has called back, for at most a few seconds.
void pump(Http& http, const std::function<bool()>& done) {
    // Running out of time is not reported, so callers have to assert their own condition
    // afterwards.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < until) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

TEST(Http, PostsJsonAndParsesTheReply) {
    TestServer server;
    ASSERT_GT(server.port(), 0);
    Http http;
    std::vector<HttpResponse> got;
    int id = http.post_json(server.url("/echo"), Json{{"op", "create"}}, [&](const HttpResponse& r) { got.push_back(r); });
    EXPECT_GT(id, 0);
    EXPECT_TRUE(got.empty());  // replies come through poll(), never inside post_json
    pump(http, [&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, 200);
    ASSERT_TRUE(got[0].is_json);
    EXPECT_EQ(got[0].json["got"]["op"], "create");
    EXPECT_EQ(got[0].json["ok"], true);
    EXPECT_EQ(http.pending(), 0);
    std::string req = server.last_request();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(req.rfind("POST /echo HTTP/1.1", 0), 0u) << req;
    EXPECT_NE(req.find("Content-Type: application/json"), std::string::npos);
}

TEST(Http, StatusAndBodyOfNonJsonAndErrorReplies) {
    TestServer server;
    Http http;
    // One slot per request, so the checks hold whichever reply comes first.
    std::vector<HttpResponse> got(2);
    int n = 0;
    http.post_json(server.url("/text"), Json::object(), [&](const HttpResponse& r) { got[0] = r, ++n; });
    http.post_json(server.url("/missing"), Json::object(), [&](const HttpResponse& r) { got[1] = r, ++n; });
    pump(http, [&] { return n == 2; });
    ASSERT_EQ(n, 2);
    EXPECT_EQ(got[0].status, 200);
    // This reply also claims to be JSON in its header, so the flag has to come from parsing the
    // body.
    EXPECT_FALSE(got[0].is_json);
    EXPECT_EQ(got[0].body, "<html>not json</html>");
    EXPECT_EQ(got[1].status, 404);
    EXPECT_TRUE(got[1].is_json);
    EXPECT_EQ(got[1].json["error"], "no such room");
}

TEST(Http, OversizedReplyIsDropped) {
    TestServer server;
    Http http;
    HttpResponse got;
    bool done = false;
    http.post_json(server.url("/big"), Json::object(), [&](const HttpResponse& r) { got = r, done = true; });
    pump(http, [&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.error, "reply too large");
    EXPECT_TRUE(got.body.empty());
}

TEST(Http, RefusedPortGivesStatusZero) {
    int port = 0;
    {
        // A port that was just free and is now closed: connecting is refused.
        TestServer s;
        // The server is destroyed at the end of this block, which closes its listening socket;
        // only the number is kept.
        port = s.port();
    }
    Http http;
    HttpResponse got;
    bool done = false;
    http.post_json("http://127.0.0.1:" + std::to_string(port) + "/echo", Json::object(),
                   [&](const HttpResponse& r) { got = r, done = true; });
    pump(http, [&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.error.empty());
}

TEST(Http, TimeOutGivesStatusZero) {
    TestServer server;
    Http http;
    HttpResponse got;
    bool done = false;
    auto t0 = std::chrono::steady_clock::now();
    http.post_json(server.url("/slow"), Json::object(), [&](const HttpResponse& r) { got = r, done = true; }, 0.3);
    pump(http, [&] { return done; });
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(done);
    EXPECT_EQ(got.status, 0);
    // The lower bound shows that the client really waited, with 50 ms of slack on its 0.3 seconds.
    // The upper bound shows that its own limit ended the request and not the server, which holds
    // on for about 3 seconds.
    EXPECT_GE(secs, 0.25);
    EXPECT_LT(secs, 3.0);
}

TEST(Http, RequestsThatCannotStartCallBackAtOnce) {
    Http http;
    const char* urls[] = {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "not a url"};
    for (const char* u : urls) {
        // Starts at -1 because 0 is the expected status: a callback that never ran would otherwise
        // look right. The status is checked without any poll(), so the callback must have run
        // inside post_json, unlike for a request that starts.
        int status = -1;
        int id = http.post_json(u, Json::object(), [&](const HttpResponse& r) { status = r.status; });
        EXPECT_EQ(id, 0) << u;
        EXPECT_EQ(status, 0) << u;
    }
    EXPECT_EQ(http.pending(), 0);
}

TEST(Http, CancelledRequestNeverCallsBack) {
    TestServer server;
    Http http;
    bool called = false;
    int id = http.post_json(server.url("/slow"), Json::object(), [&](const HttpResponse&) { called = true; }, 1.0);
    http.poll();
    http.cancel(id);
    // Cancelling takes effect at once, without waiting for another poll().
    EXPECT_EQ(http.pending(), 0);
    for (int i = 0; i < 20; ++i) http.poll();
    EXPECT_FALSE(called);
}

TEST(Http, RequestCancelledByAnotherCallbackInTheSamePollNeverCallsBack) {
    int port = 0;
    {
        TestServer s;
        port = s.port();
    }
    Http http;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/echo";
    // Both ids exist before the first post, as the callbacks capture them by reference and read
    // them only when they run, after both requests have been made.
    int first = 0, second = 0, calls = 0;
    // Whichever finishes first drops the other; refused connections end in the same poll.
    first = http.post_json(url, Json::object(), [&](const HttpResponse&) { ++calls, http.cancel(second); });
    second = http.post_json(url, Json::object(), [&](const HttpResponse&) { ++calls, http.cancel(first); });
    // Gives both connections time to be refused before the first poll(), so that both results are
    // ready when one callback cancels the other request.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pump(http, [&] { return http.pending() == 0; });
    for (int i = 0; i < 10; ++i) http.poll();
    EXPECT_EQ(calls, 1);

    // A callback may also let the whole client go; the other reply goes with it.
    auto owned = std::make_unique<Http>();
    calls = 0;
    // The callback destroys the client while its poll() is still running, so poll() must not touch
    // the object after such a callback returns, nor deliver the second reply.
    for (int i = 0; i < 2; ++i) owned->post_json(url, Json::object(), [&](const HttpResponse&) { ++calls, owned.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The pointer is tested before each poll because the callback empties it.
    for (int i = 0; i < 2000 && owned; ++i) {
        owned->poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(owned);
    EXPECT_EQ(calls, 1);
}

TEST(Http, AttachedClientPollsEveryFrameEvenPaused) {
    TestServer server;
    velmora::App app;
    velmora::AppConfig cfg;
    cfg.headless = true;
    cfg.window.want_gl = false;
    ASSERT_TRUE(app.start(cfg));
    app.paused = true;
    Http http;
    // From here on app.step() has to drive the client: the test never calls poll() itself, and the
    // pause set above must not stop it.
    http.attach(app);
    int status = -1;
    http.post_json(server.url("/echo"), Json::object(), [&](const HttpResponse& r) { status = r.status; });
    // Ends on any result, including a failure with status 0, and gives up after 400 steps, at
    // least 2 seconds.
    for (int i = 0; i < 400 && status < 0; ++i) {
        app.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(status, 200);
}
