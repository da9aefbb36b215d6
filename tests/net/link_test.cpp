// Links: the simulated loopback network and the ENet link on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/loopback.h"
#ifndef __EMSCRIPTEN__
#include "net/transport_enet.h"
#endif

using namespace velmora;

namespace {
Bytes B(std::initializer_list<uint8_t> v) { return Bytes(v); }
}  // namespace

// The datagram must still be under way after two ticks and be there after the third. With 37 ms of
// latency this fits a tick of between about 12.3 ms (37 / 3) and 18.5 ms (37 / 2).
TEST(Loopback, DefaultLatencyDeliversOnTheThirdTick) {
    Loopback lb;  // 37 ms one way
    lb.tick();    // a datagram sent between two ticks
    lb.end(0).send(B({1, 2, 3}));
    lb.tick();
    lb.tick();
    EXPECT_TRUE(lb.end(1).poll().empty());
    lb.tick();
    auto got = lb.end(1).poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], B({1, 2, 3}));
    EXPECT_TRUE(lb.end(0).poll().empty());  // never echoed back to the sender
    EXPECT_TRUE(lb.end(1).poll().empty());  // poll empties the inbox
}

TEST(Loopback, LossDrawsOncePerDatagramAndJitterTwice) {
    // The loss draw happens even when loss is 0, and jitter adds a second draw only when it is in
    // use. Ten datagrams therefore take 10 draws without jitter and 20 with it.
    struct Case { double loss, jitter; int draws_per_datagram; };
    for (Case c : {Case{0.0, 0.0, 1}, Case{1.0, 0.0, 1}, Case{0.0, 5.0, 2}}) {
        Loopback lb(42, 37.0, c.jitter, c.loss);
        for (int i = 0; i < 10; ++i) lb.end(0).send(B({uint8_t(i)}));
        Rng ref(42);
        for (int i = 0; i < 10 * c.draws_per_datagram; ++i) ref.randf();
        // Comparing the whole generator state catches an additional or skipped draw even when the
        // deliveries look right. Such a draw would shift the network pattern of every later
        // datagram for the same seed.
        EXPECT_EQ(lb.rng, ref) << "loss " << c.loss << " jitter " << c.jitter;
        // A lost datagram still counts as sent, so with a loss of 1.0 both counters reach 10.
        EXPECT_EQ(lb.sent, 10);
        EXPECT_EQ(lb.dropped, c.loss >= 1.0 ? 10 : 0);
        for (int t = 0; t < 10; ++t) lb.tick();
        EXPECT_EQ(lb.end(1).poll().size(), c.loss >= 1.0 ? 0u : 10u);
    }
}

TEST(Loopback, JitterBelowZeroDeliversAtTheNextTickAndOrdersByDueTime) {
    Loopback lb(7, 1.0, 500.0, 0.0);  // offsets mostly far below -latency
    for (int i = 0; i < 50; ++i) lb.end(1).send(B({uint8_t(i)}));
    // A large negative offset would put the due time in the past; it is held at the current time
    // instead.
    for (const auto& p : lb.pending) EXPECT_GE(p.due, lb.now_ms);
    size_t early = 0;
    // Adds one for each datagram held at the current time, as the comparison is evaluated before
    // the addition.
    for (const auto& p : lb.pending) early += p.due == lb.now_ms;
    EXPECT_GT(early, 10u);
    lb.tick();
    auto first = lb.end(0).poll();
    // The first poll may bring more than these, since others can fall due within the tick that has
    // just passed.
    EXPECT_GE(first.size(), early);
    // Everything arrives once; same-instant datagrams keep their send order.
    size_t total = first.size();
    for (int t = 0; t < 40; ++t) {
        lb.tick();
        total += lb.end(0).poll().size();
    }
    EXPECT_EQ(total, 50u);
    // Only the first `early` datagrams share a due time, so only they must keep the send order,
    // which their payload byte records. Those after them are ordered by due time, and their
    // numbers may go up or down.
    for (size_t i = 1; i < early; ++i) EXPECT_LT(first[i - 1][0], first[i][0]);
}

TEST(Loopback, SameSeedSamePattern) {
    auto run = [](uint64_t seed) {
        Loopback lb(seed, 40.0, 20.0, 0.3);
        std::vector<int> arrivals;
        for (int t = 0; t < 60; ++t) {
            lb.end(0).send(B({uint8_t(t)}));
            lb.tick();
            // Packs the arrival tick above the send tick: a datagram sent at 3 and received at 5
            // gives 5 * 256 + 3 = 1283. Equal lists therefore mean equal losses, delays and order.
            for (auto& d : lb.end(1).poll()) arrivals.push_back(t * 256 + d[0]);
        }
        return arrivals;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(Loopback, ClosedEndStopsSendingButStillReceives) {
    Loopback lb(1, 0.0);
    lb.end(0).close();
    EXPECT_FALSE(lb.end(0).is_open());
    lb.end(0).send(B({9}));
    EXPECT_EQ(lb.sent, 0);
    lb.end(1).send(B({8}));
    lb.tick();
    EXPECT_TRUE(lb.end(1).poll().empty());
    auto got = lb.end(0).poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][0], 8);
}

#ifndef __EMSCRIPTEN__  // the web build has no ENet
namespace {
// Services both ENet links until cond holds or about two seconds pass.
template <class F>
bool pump(std::vector<TransportEnet*> links, std::vector<std::vector<Bytes>>& got, F cond, int rounds = 400) {
    // Resizing keeps what earlier calls collected, so the tests clear `got` before a phase whose
    // datagrams they want to see alone. got[k] belongs to links[k], in the order the links were
    // passed.
    got.resize(links.size());
    for (int i = 0; i < rounds; ++i) {
        for (size_t k = 0; k < links.size(); ++k)
            for (auto& d : links[k]->poll()) got[k].push_back(std::move(d));
        // Checked after every link has been polled, so a condition that reads `got` finds an entry
        // for each link.
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
}  // namespace

TEST(TransportEnet, ConnectsOnLoopbackAndCarriesDatagramsBothWays) {
    // Port 0 asks the system for any free port, so the test cannot collide with one in use; port()
    // then tells the client where to connect.
    auto srv = TransportEnet::host(0);
    ASSERT_TRUE(srv);
    EXPECT_TRUE(srv->is_server);
    ASSERT_NE(srv->port(), 0);
    EXPECT_FALSE(srv->is_open());
    srv->send(B({1}));  // dropped: nothing connected yet

    auto cli = TransportEnet::join("127.0.0.1", srv->port());
    ASSERT_TRUE(cli);
    std::vector<std::vector<Bytes>> got;
    ASSERT_TRUE(pump({srv.get(), cli.get()}, got, [&] { return srv->is_open() && cli->is_open(); }));

    cli->send(B({1, 2, 3}));
    srv->reliable = true;
    srv->send(B({4, 5}));
    cli->send(Bytes(TransportEnet::MAX_PACKET + 1, 7));  // refused before it leaves
    got.clear();
    ASSERT_TRUE(pump({srv.get(), cli.get()}, got, [&] { return !got[0].empty() && !got[1].empty(); }));
    ASSERT_EQ(got[0].size(), 1u);
    EXPECT_EQ(got[0][0], B({1, 2, 3}));
    ASSERT_EQ(got[1].size(), 1u);
    EXPECT_EQ(got[1][0], B({4, 5}));

    // A second client is refused while the one seat is taken.
    auto extra = TransportEnet::join("127.0.0.1", srv->port());
    ASSERT_TRUE(extra);
    got.clear();
    // The result is ignored because running out of time is the expected outcome here. Sixty rounds
    // of 5 ms keep that wait to roughly 0.3 seconds instead of two.
    pump({srv.get(), cli.get(), extra.get()}, got, [&] { return extra->is_open(); }, 60);
    EXPECT_FALSE(extra->is_open());
    extra.reset();   // stops its connection attempts

    cli->close();
    EXPECT_FALSE(cli->is_open());
    EXPECT_TRUE(cli->poll().empty());
    got.clear();
    // The listening side learns of the close only while it is being polled, so it has to be pumped
    // until its link reports closed.
    EXPECT_TRUE(pump({srv.get()}, got, [&] { return !srv->is_open(); }));

    // The seat is free again: a new client opens the listening side once more.
    auto again = TransportEnet::join("127.0.0.1", srv->port());
    ASSERT_TRUE(again);
    got.clear();
    EXPECT_TRUE(pump({srv.get(), again.get()}, got, [&] { return srv->is_open() && again->is_open(); }));
}

TEST(TransportEnet, TakenPortGivesNoHost) {
    auto a = TransportEnet::host(0);
    ASSERT_TRUE(a);
    // `a` must still be alive here, since it is what keeps the port taken.
    EXPECT_EQ(TransportEnet::host(a->port()), nullptr);
}
#endif
