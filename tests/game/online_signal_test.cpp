// The signalling endpoint (tools/signal_server.py) on loopback, in memory and over a real redis-server,
// and the online session against it: rooms by code, spectator roles, faults of the endpoint's replies,
// and a room over the WebRTC link.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include "game/online/online.h"
#include "online_fixture.h"
#include "platform/io/http.h"

namespace velmora {
namespace {

using test::OnlineClock;
using test::run_until;

// A child process that is stopped when the test ends.
struct Child {
    // Minus one stands for no child, before start() and after a failed fork alike. The pid > 0
    // test in stop() depends on it, since kill() with -1 would signal every process the user may
    // signal.
    pid_t pid = -1;
    // Read end of the child's standard output, owned here and closed by stop().
    FILE* out = nullptr;
    ~Child() { stop(); }
    // May be called more than once, as both fields are reset. waitpid() blocks until the child is
    // gone, so no zombie is left and whatever is stopped next can rely on this process having
    // ended.
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        // Tested apart from pid, because a failed fork leaves pid at -1 with the stream open.
        if (out) {
            std::fclose(out);
            out = nullptr;
        }
    }
    // Runs argv with standard output on a pipe.
    bool start(std::vector<std::string> argv) {
        // fd[0] is the end the parent reads, fd[1] the end that becomes the child's standard
        // output.
        int fd[2];
        if (::pipe(fd) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fd[1], 1);
            ::close(fd[0]);
            // execvp() wants mutable pointers ended by a null. argv was taken by value, so its
            // strings can be handed over as they are and live until the new program replaces this
            // one.
            std::vector<char*> a;
            for (auto& s : argv) a.push_back(s.data());
            a.push_back(nullptr);
            ::execvp(a[0], a.data());
            ::_exit(127);
        }
        ::close(fd[1]);
        // The parent's write end is closed by now. Were it still open, line() would never see end
        // of file after the child exits and would block.
        out = ::fdopen(fd[0], "r");
        // True means only that the fork worked. A program that can't be run ends the child with
        // 127, which the caller notices as an empty line().
        return pid > 0;
    }
    // Blocks until the child writes a line or closes its output. The newline is kept, so a blank
    // line comes back as "\n" and an empty string means end of output or no stream.
    std::string line() {
        char buf[256] = {};
        return out && std::fgets(buf, sizeof buf, out) ? std::string(buf) : std::string();
    }
};

// The address keeps port 0, which lets the kernel choose, and getsockname() reads the choice back.
// The socket is closed before returning so that another program can bind the port.
int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    const int port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// The name goes into a shell command as it is, so pass a plain program name. `command -v` exits
// with 0 when the shell finds it.
bool have(const char* prog) {
    return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0;
}

struct Endpoint {
    // Members are destroyed in reverse order, so the server stops before the Redis it talks to.
    // Keep redis declared first.
    Child redis, server;
    // Both stay empty until their process is known to be up; the tests assert on site rather than
    // on a return value.
    std::string site, redis_url;
    // Starts the server (on Redis when asked, or on the Redis at `on`); empty site when it could not start.
    void start(bool with_redis, const std::string& on = "") {
        // No port is fixed here: the script gets 0, and the port in use is read from the line it
        // prints.
        std::vector<std::string> argv = {"python3", VELMORA_SOURCE_DIR "/tools/signal_server.py", "--port", "0"};
        // A given URL wins over with_redis, and then no Redis child is started or owned here.
        if (!on.empty()) {
            argv.insert(argv.end(), {"--redis", on});
        } else if (with_redis) {
            // Redis takes port 0 as no TCP listener at all, so a real number has to be found
            // beforehand, and the URL below needs it too.
            const int rp = free_port();
            if (!redis.start({"redis-server", "--port", std::to_string(rp), "--bind", "127.0.0.1", "--save", "",
                              "--appendonly", "no"}))
                return;
            for (int k = 0; k < 100; ++k) {   // until it prints that it is ready
                const std::string l = redis.line();
                if (l.find("Ready to accept") != std::string::npos) break;
                // End of output means that Redis exited, for instance because it could not bind
                // the port. Returning leaves site empty.
                if (l.empty()) return;
            }
            redis_url = "redis://127.0.0.1:" + std::to_string(rp) + "/0";
            argv.insert(argv.end(), {"--redis", redis_url});
        }
        if (!server.start(argv)) return;
        // This read is also the wait for the script to start up.
        const std::string l = server.line();
        const auto at = l.find("port=");
        if (at == std::string::npos) return;
        // Five skips "port=", and stoi() stops at the first character that is no digit:
        // "port=8123\n" gives 8123.
        site = "http://127.0.0.1:" + std::to_string(std::stoi(l.substr(at + 5)));
    }
};

// One request through the game's HTTP client, waited for.
struct Reply {
    // Stays 0 when no answer comes within the wait in post(), so a comparison with a real HTTP
    // status fails instead of hanging the test.
    int status = 0;
    Json json;
};
Reply post(Http& http, const std::string& url, const Json& body) {
    Reply r;
    bool done = false;
    http.post_json(url, body, [&](const HttpResponse& h) {
        r.status = h.status;
        if (h.is_json) r.json = h.json;
        done = true;
    });
    // The callback runs out of poll(), so the loop has to keep polling. With 1 ms of sleep a round
    // it gives up after a little over two seconds.
    for (int k = 0; k < 2000 && !done; ++k) {
        http.poll();
        usleep(1000);
    }
    return r;
}

// The parameter picks the storage: false keeps rooms in the server's memory, true puts them in
// Redis. Both must behave alike.
class SignalServer : public ::testing::TestWithParam<bool> {};

TEST_P(SignalServer, RoomsRolesMailboxesAndTheirLimits) {
    if (GetParam() && !have("redis-server")) GTEST_SKIP() << "redis-server is not installed";
    Endpoint ep;
    ep.start(GetParam());
    ASSERT_FALSE(ep.site.empty());
    const std::string url = ep.site + std::string(Online::SIGNAL_PATH);
    Http http;
    Reply c = post(http, url, {{"op", "create"}});
    ASSERT_EQ(c.status, 200);
    const std::string room = c.json.value("room", "");
    ASSERT_TRUE(online_msg::valid_room_code(room) && room.size() == 4) << room;
    EXPECT_EQ(post(http, url, {{"op", "join"}, {"room", room}, {"role", "b"}}).status, 200);
    // A spectator role can't be claimed through join; it is handed out by watch, as shown further
    // down.
    EXPECT_EQ(post(http, url, {{"op", "join"}, {"room", room}, {"role", "s1"}}).status, 400);
    // Every poller of a role sees every message, each from its own cursor.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(post(http, url, {{"op", "msg"}, {"room", room}, {"role", "b"}, {"to", "a"}, {"m", {{"t", "ice"}, {"k", k}}}})
                      .status,
                  200);
    // The cursor is the index of the first message wanted. Of the indices 0, 1 and 2, since 0
    // gives all three and since 1 gives the last two. The second poll also shows that the first
    // one removed nothing.
    Reply p1 = post(http, url, {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", 0}});
    Reply p2 = post(http, url, {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", 1}});
    ASSERT_EQ(p1.json["msgs"].size(), 3u);
    ASSERT_EQ(p2.json["msgs"].size(), 2u);
    EXPECT_EQ(p1.json["msgs"][2]["i"], 2);
    EXPECT_EQ(p1.json["msgs"][0]["from"], "b");
    EXPECT_EQ(p2.json["msgs"][0]["m"]["k"], 1);
    // The three messages went to a, so their sender finds its own mailbox empty.
    EXPECT_TRUE(post(http, url, {{"op", "poll"}, {"room", room}, {"role", "b"}, {"since", 0}}).json["msgs"].empty());
    // Spectators: four roles, then 409; unknown rooms 404.
    for (int k = 1; k <= 4; ++k) {
        Reply w = post(http, url, {{"op", "watch"}, {"room", room}});
        EXPECT_EQ(w.status, 200);
        EXPECT_EQ(w.json.value("role", ""), "s" + std::to_string(k));
    }
    EXPECT_EQ(post(http, url, {{"op", "watch"}, {"room", room}}).status, 409);
    EXPECT_EQ(post(http, url, {{"op", "watch"}, {"room", "ZZZZ"}}).status, 404);
    // Wrong shapes are refused with 400 and store nothing.
    const std::vector<Json> bad = {
        {{"op", "msg"}, {"room", room}, {"role", "x"}, {"to", "a"}, {"m", Json::object()}},
        {{"op", "msg"}, {"room", room}, {"role", "b"}, {"to", "a"}, {"m", "text"}},
        {{"op", "msg"}, {"room", room}, {"role", "b"}, {"to", "b"}, {"m", Json::object()}},
        {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", -1}},
        {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", "0"}},
        {{"op", "poll"}, {"room", "../x"}, {"role", "a"}, {"since", 0}},
        {{"op", "fly"}, {"room", room}},
        Json::array({1, 2}),
    };
    // Apart from the array, which is no object at all, the bodies are wrong in a role, a message,
    // a recipient, a cursor, a room code or an op. The string "0" is refused as a cursor although
    // the number 0 is fine.
    for (const Json& b : bad) EXPECT_EQ(post(http, url, b).status, 400) << b.dump();
    // The shape is right here and only the size is wrong, hence 413 rather than 400.
    EXPECT_EQ(post(http, url, {{"op", "msg"}, {"room", room}, {"role", "b"}, {"to", "a"},
                               {"m", {{"t", "offer"}, {"sdp", std::string(20000, 'x')}}}})
                  .status,
              413);
    // Still the three messages from the start: neither the malformed bodies nor the oversized one
    // reached the mailbox.
    EXPECT_EQ(post(http, url, {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", 0}}).json["msgs"].size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Storage, SignalServer, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Redis") : std::string("Memory"); });

TEST(SignalServerRedis, TwoInstancesServeOneSetOfRooms) {
    if (!have("redis-server")) GTEST_SKIP() << "redis-server is not installed";
    // Only a owns a Redis. b gets its URL, so the two servers share nothing but that storage.
    Endpoint a, b;
    a.start(true);
    ASSERT_FALSE(a.site.empty());
    b.start(false, a.redis_url);
    ASSERT_FALSE(b.site.empty());
    Http http;
    Reply c = post(http, a.site + "/s", {{"op", "create"}});
    ASSERT_EQ(c.status, 200);
    const std::string room = c.json.value("room", "");
    // The first role comes from b and the second from a. Counters kept per server would hand out
    // s1 twice.
    EXPECT_EQ(post(http, b.site + "/s", {{"op", "watch"}, {"room", room}}).json.value("role", ""), "s1");
    EXPECT_EQ(post(http, a.site + "/s", {{"op", "watch"}, {"room", room}}).json.value("role", ""), "s2");
    EXPECT_EQ(post(http, b.site + "/s", {{"op", "msg"}, {"room", room}, {"role", "s2"}, {"to", "a"},
                                         {"m", {{"t", "spectate"}}}})
                  .status,
              200);
    Reply p = post(http, a.site + "/s", {{"op", "poll"}, {"room", room}, {"role", "a"}, {"since", 0}});
    ASSERT_EQ(p.json["msgs"].size(), 1u);
    EXPECT_EQ(p.json["msgs"][0]["from"], "s2");
    b.server.stop();   // stopped before a, whose Redis it uses
}

// The session against scripted endpoint replies: the failures the player sees, and late replies.
struct ScriptedOnline : Online {
    using Online::Online;
    struct Call {
        Json body;
        Done done;
    };
    std::vector<Call> calls;
    // Nothing is sent. Each request waits in calls until the test answers it, which lets a test
    // act between request and reply.
    void _http(const std::string&, const Json& body, Done done) override { calls.push_back({body, std::move(done)}); }
    void answer(size_t i, int status, const Json* reply) {
        // The callback is copied before it runs, because it may issue another request and so grow
        // calls, which can move the element it came from.
        auto d = calls.at(i).done;
        if (d) d(status, reply);
    }
};

TEST(OnlineSignalFaults, CreateAndWatchFailuresGiveTheirMessages) {
    OnlineClock clock;
    struct Case {
        const char* op;
        int status;
        const char* body;   // nullptr: no JSON body
        const char* err;
    };
    // For create, an error text in the reply is shown first; without a body it is "network"
    // whatever the status, a 200 without a usable code is "bad reply", and otherwise the status is
    // named. For watch only 404 and 409 have their own text.
    const std::vector<Case> cases = {
        {"create", 503, R"({"error":"busy"})", "Couldn't create a room (busy). Try again in a minute."},
        {"create", 503, nullptr, "Couldn't create a room (network). Try again in a minute."},
        {"create", 0, nullptr, "Couldn't create a room (network). Try again in a minute."},
        {"create", 200, R"({"room":"ab"})", "Couldn't create a room (bad reply). Try again in a minute."},
        {"create", 200, R"({"room":7})", "Couldn't create a room (bad reply). Try again in a minute."},
        {"create", 500, R"({})", "Couldn't create a room (status 500). Try again in a minute."},
        {"watch", 404, R"({"error":"no such room"})", "No room with that code."},
        {"watch", 409, R"({})", "That room already has 4 spectators."},
        {"watch", 503, R"({})", "Couldn't reach the server."},
        {"watch", 200, nullptr, "Couldn't reach the server."},
        {"watch", 200, R"({"role":"a"})", "Couldn't reach the server."},
        {"watch", 200, R"({"role":["s1"]})", "Couldn't reach the server."},
    };
    for (const Case& c : cases) {
        ScriptedOnline o(clock.fn());
        if (std::string(c.op) == "create") o.host({"kapi"}, true, "courtyard", false);
        else o.watch("ABCD");
        // Both calls must have issued one request by the time they return; no tick is needed.
        ASSERT_EQ(o.calls.size(), 1u);
        EXPECT_EQ(o.calls[0].body["op"], c.op);
        Json j = c.body ? Json::parse(c.body) : Json();
        o.answer(0, c.status, c.body ? &j : nullptr);
        EXPECT_EQ(o.state, "error") << c.op << " " << c.status;
        EXPECT_EQ(o.err, c.err);
        EXPECT_FALSE(o.tx);
    }
}

TEST(OnlineSignalFaults, AReplyAfterACancelDoesNotReopenTheRoom) {
    OnlineClock clock;
    ScriptedOnline o(clock.fn());
    o.webrtc_supported = true;
    o.host({"kapi"}, true, "courtyard", false);
    o.reset();   // the player backed out while the room was being made
    Json ok{{"room", "ABCD"}};
    o.answer(0, 200, &ok);
    EXPECT_EQ(o.state, "idle");
    EXPECT_EQ(o.room, "");
    EXPECT_FALSE(o.tx);
    EXPECT_EQ(o.counters.late_replies, 1);
    o.watch("ABCD");
    o.reset();
    Json role{{"role", "s1"}};
    // Index 1, since calls also keeps the create request answered above.
    o.answer(1, 200, &role);
    EXPECT_EQ(o.state, "idle");
    EXPECT_FALSE(o.spectator);
    EXPECT_EQ(o.spec_link(), nullptr);
}

TEST(OnlineSignalFaults, WithoutWebrtcTheRoomSaysSo) {
    OnlineClock clock;
    ScriptedOnline o(clock.fn());
    o.webrtc_supported = false;
    o.signal_site = "https://example.test";
    o.join("abcd", true);
    // The code is put in capitals and kept even though the join fails at once.
    EXPECT_EQ(o.room, "ABCD");
    EXPECT_EQ(o.state, "error");
    EXPECT_EQ(o.err, "Online play needs the browser version (https://example.test).");
}

TEST(OnlineSignalFaults, AGuestOfNoRoomGivesUpAfterTheConnectLimit) {
    OnlineClock clock;
    ScriptedOnline o(clock.fn());
    // A link that never opens and never reports anything, so that only the session's own clock can
    // end the attempt.
    o.peer_factory = [](const RtcPeer::Options&, std::string*) -> std::unique_ptr<RtcPeer> {
        struct Silent : RtcPeer {
            void create_offer() override {}
            void set_remote(const std::string&, const std::string&) override {}
            void add_ice(const std::string&, int, const std::string&) override {}
            void service() override {}
            bool channel_open() const override { return false; }
            void send(const std::vector<uint8_t>&) override {}
            std::vector<std::vector<uint8_t>> take() override { return {}; }
            void close() override {}
        };
        return std::make_unique<Silent>();
    };
    o.join("wx!z", true);   // not even a code: still only the time limit ends it
    EXPECT_EQ(o.state, "connecting");
    // 5700 rounds of 16 ms are 91.2 s of test time, so the limit has to fall within that.
    for (int k = 0; k < 5700 && o.state == "connecting"; ++k) {
        clock.advance(16);
        o.tick();
        // The endpoint answers nothing useful: replies that are not objects, polls of every wrong shape.
        for (auto& c : o.calls)
            if (c.done) {
                static const Json junk[] = {Json::array(), Json{{"msgs", 5}}, Json{{"msgs", {1, "x", Json::object()}}},
                                            Json{{"msgs", {{{"i", -3}, {"from", "a"}, {"m", Json::object()}}}}}};
                // The callback is moved out so that a request is answered once, with the reply
                // picked by k % 4.
                auto d = std::move(c.done);
                d(200, &junk[k % 4]);
            }
    }
    EXPECT_EQ(o.state, "error");
    EXPECT_EQ(o.err, "Couldn't connect to that room.");
}

// Two sessions through the real endpoint and the real WebRTC link on loopback.
TEST(OnlineRtc, HostAndGuestMeetByCodeOverTheDataChannel) {
    Endpoint ep;
    ep.start(false);
    ASSERT_FALSE(ep.site.empty());
    OnlineClock clock;
    Online host(clock.fn()), guest(clock.fn());
    for (Online* o : {&host, &guest}) {
        o->signal_site = ep.site;
        o->stun = "";   // loopback only
    }
    host.host({"kapi"}, true, "courtyard", false);
    ASSERT_TRUE(run_until(clock, {&host}, [&] { return host.state == "waiting" || host.state == "error"; }, 300));
    // A machine that can't make the link skips the test, with the session's own message as the
    // reason.
    if (host.state == "error") GTEST_SKIP() << "no WebRTC link on this machine: " << host.err;
    ASSERT_EQ(host.room.size(), 4u);
    guest.join(host.room, true);
    // The clock is the test's own and costs no real time, but the sockets and the WebRTC link do
    // need it, so 2 ms of real sleep are added.
    ASSERT_TRUE(run_until(clock, {&host, &guest}, [&] { return guest.state == "pick"; }, 3000, [] { usleep(2000); }))
        << "host " << host.state << " guest " << guest.state;
    guest.set_team({"mei"});
    ASSERT_TRUE(run_until(clock, {&host, &guest}, [&] { return host.state == "ready" && guest.state == "ready"; }, 600));
    EXPECT_EQ(guest.setup.t1, std::vector<std::string>{"mei"});
}

}  // namespace
}  // namespace velmora
