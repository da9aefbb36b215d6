// The network driver (--net-test): two rollback sessions in one process over a link pair, each side
// played by its own input source, round after round; or one session alone under a synctest.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "main/driver_options.h"
#include "main/driver_registry.h"
#include "net/bot_input.h"
#include "net/local_pair.h"
#include "net/loopback.h"
#include "net/scripted_input.h"
#include "net/state.h"
#include "net/sync_test.h"
#include "net/transport_enet.h"
#include "sim/match.h"
#include "sim/moves.h"

namespace velmora {

namespace {

// Plays whole rounds and reports for each whether the copies agreed, with the verdict also in the
// exit code: 0 when the rounds matched, 1 on a mismatch, a failed set-up or a failed link, 2 on a
// bad option. net_test parses the arguments once, then hands the Options to run_synctest or
// run_pair. Both create the players once and a fresh Match for each round, so the input sources
// keep their state while the match restarts. On ENet one connection serves the whole run, and
// RoundLink keeps the rounds' datagrams apart.
const char* HELP =
    "usage: velmora --net-test [options]\n"
    "  Runs two rollback sessions in one process and checks that both copies of every round end\n"
    "  on the same frame with equal checksums.\n"
    "  --latency=MS        one-way delay of the loopback (default 37)\n"
    "  --jitter=MS         uniform jitter of the loopback, +-MS (default 0)\n"
    "  --loss=FRACTION     share of datagrams lost, 0..1 (default 0)\n"
    "  --seed=N            seed of the loopback's network pattern (default 1)\n"
    "  --rounds=N          rounds to play (default 3)\n"
    "  --teams=a,b:c,d     fighter ids of side 0 and side 1 (default kapi:bao)\n"
    "  --levels=L0:L1      CPU levels 0..2 of the two sides (default 2:2)\n"
    "  --link=loopback|enet  the simulated network, or two ENet hosts on 127.0.0.1; with enet\n"
    "                      --latency, --jitter, --loss and --seed are refused (real sockets)\n"
    "  --synctest=N        one session alone that rolls back N frames every frame and compares\n"
    "                      every re-simulated frame's checksum and events with the first run's\n"
    "  --frames=N          longest round in frames (default 9600); both sides stop there\n"
    "  --players=cpu|script  who plays both sides (default cpu): the CPU opponent at the given\n"
    "                      levels, or a seeded scripted player (random bursts of walking, jumping,\n"
    "                      crouching, blocking and button presses aimed at the opponent)\n"
    "  Side s is seeded 17 + s either way. A round ends when the match has ended and every remote\n"
    "  input up to its last frame is confirmed, on both sides.\n";

// The defaults describe a run without arguments, with latency and jitter in milliseconds. synctest
// doubles as the mode switch: 0 means the pair run, and since parse accepts only 1..30, the option
// itself cannot ask for 0.
struct Options {
    double latency = 37.0;
    double jitter = 0.0;
    double loss = 0.0;
    uint64_t seed = 1;
    int64_t rounds = 3;
    std::vector<std::string> team0{"kapi"};
    std::vector<std::string> team1{"bao"};
    int64_t level0 = 2, level1 = 2;
    bool enet = false;
    int64_t synctest = 0;
    int64_t frames = 9600;
    bool scripted = false;
};

// Fighters a side the driver plays with.
constexpr size_t MAX_TEAM = 4;

// nullopt (after printing the one line) when an option is bad; `help` set for --help.
std::optional<Options> parse(const std::vector<std::string>& args, bool& help) {
    Options o;
    auto fail = [](const std::string& what) -> std::optional<Options> {
        std::printf("NETTEST error: %s\n", what.c_str());
        return std::nullopt;
    };
    std::string link_option;   // the first option that shapes the simulated link
    // The list lives for the whole loop, so the key reference and the value view below stay valid
    // inside it. A repeated option overwrites the earlier value. One given without = has an empty
    // value, which each of the branches below refuses.
    for (const DriverOptions::Option& opt : DriverOptions::of(args)) {
        const std::string& a = opt.text;
        if (a == "--help" || a == "-h") {
            help = true;
            return o;
        }
        const std::string& key = opt.key;
        const std::string_view val = opt.value;
        // Only noted here, because --link=enet may come later on the line; the check after the
        // loop sees both in either order. The first such option is kept, so --loss=0.1 --seed=4
        // --link=enet is reported with --loss=0.1.
        if (key == "--latency" || key == "--jitter" || key == "--loss" || key == "--seed")
            if (link_option.empty()) link_option = a;
        if (key == "--latency") {
            auto v = DriverOptions::real(val, 0.0, 10000.0);
            if (!v) return fail("bad --latency (milliseconds 0..10000): " + a);
            o.latency = *v;
        } else if (key == "--jitter") {
            auto v = DriverOptions::real(val, 0.0, 10000.0);
            if (!v) return fail("bad --jitter (milliseconds 0..10000): " + a);
            o.jitter = *v;
        } else if (key == "--loss") {
            auto v = DriverOptions::real(val, 0.0, 1.0);
            if (!v) return fail("bad --loss (a fraction 0..1): " + a);
            o.loss = *v;
        } else if (key == "--seed") {
            auto v = DriverOptions::whole(val, 0, INT64_MAX);
            if (!v) return fail("bad --seed (a whole number): " + a);
            o.seed = uint64_t(*v);
        } else if (key == "--rounds") {
            auto v = DriverOptions::whole(val, 1, 1000);
            if (!v) return fail("bad --rounds (1..1000): " + a);
            o.rounds = *v;
        } else if (key == "--teams") {
            auto t = DriverOptions::teams(val, MAX_TEAM);
            if (!t) return fail("bad --teams (fighter ids a,b:c,d, 1 to 4 a side): " + a);
            o.team0 = (*t)[0];
            o.team1 = (*t)[1];
        } else if (key == "--levels") {
            auto l = DriverOptions::levels(val);
            if (!l) return fail("bad --levels (L0:L1, each 0..2): " + a);
            o.level0 = (*l)[0];
            o.level1 = (*l)[1];
        } else if (key == "--link") {
            if (val == "loopback") o.enet = false;
            else if (val == "enet") o.enet = true;
            else return fail("bad --link (loopback or enet): " + a);
        } else if (key == "--synctest") {
            auto v = DriverOptions::whole(val, 1, 30);
            if (!v) return fail("bad --synctest (frames 1..30): " + a);
            o.synctest = *v;
        } else if (key == "--players") {
            if (val == "cpu") o.scripted = false;
            else if (val == "script") o.scripted = true;
            else return fail("bad --players (cpu or script): " + a);
        } else if (key == "--frames") {
            auto v = DriverOptions::whole(val, 1, 1000000);
            if (!v) return fail("bad --frames (1..1000000): " + a);
            o.frames = *v;
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    // Real sockets have their own delays and losses: a pattern asked of them would go unheard.
    if (o.enet && !link_option.empty())
        return fail("--link=enet plays over real sockets; the simulated link's --latency, --jitter, --loss and --seed do not apply: " +
                    link_option);
    return o;
}

// Separates the rounds on one long-lived link: a leading round byte, other rounds' datagrams dropped.
class RoundLink : public Transport {
public:
    // The inner link is borrowed and must outlive this object. Both ends of a round have to be
    // given the same round byte, or each drops everything the other sends.
    RoundLink(Transport& inner, uint8_t round) : inner_(inner), round_(round) {}
    void send(const Bytes& b) override {
        Bytes out;
        out.reserve(b.size() + 1);
        out.push_back(round_);
        out.insert(out.end(), b.begin(), b.end());
        inner_.send(out);
    }
    // Takes everything waiting on the inner link, not just this round's datagrams: with round_ 2,
    // {2, 7, 9} comes back as {7, 9}, while a late {1, 7} from the round before is consumed and
    // dropped. Without the filter, old inputs could be read as the new round's.
    std::vector<Bytes> poll() override {
        std::vector<Bytes> out;
        for (auto& d : inner_.poll())
            if (!d.empty() && d[0] == round_) out.emplace_back(d.begin() + 1, d.end());
        return out;
    }
    bool is_open() const override { return inner_.is_open(); }
    void close() override { inner_.close(); }

private:
    Transport& inner_;
    uint8_t round_;
};

// The two players; they carry over from round to round.
struct Players {
    std::unique_ptr<InputSource> p[2];
    explicit Players(const Options& o) {
        for (int s = 0; s < 2; ++s) {
            // Sides 0 and 1 get the seeds 17 and 18, so the two sources do not start alike. A
            // scripted player takes no level, so --levels has no effect with --players=script.
            if (o.scripted) p[s] = std::make_unique<ScriptedInput>(17 + s);
            else p[s] = std::make_unique<BotInput>(17 + s, s == 0 ? o.level0 : o.level1);
        }
    }
};

bool make_match(Match& m, const Options& o) {
    if (m.setup(o.team0, o.team1)) return true;
    std::printf("NETTEST error: the match could not be set up\n");
    return false;
}

void print_round(int64_t round, int64_t frames, int64_t desyncs, int64_t rollbacks, int64_t max_depth,
                 int64_t stalls, uint32_t cs0, uint32_t cs1) {
    std::printf("NETTEST round=%d frames=%d desyncs=%d rollbacks=%d max_depth=%d stalls=%d checksum0=%08x checksum1=%08x\n",
                int(round), int(frames), int(desyncs), int(rollbacks), int(max_depth), int(stalls), cs0, cs1);
    std::fflush(stdout);
}

int run_synctest(const Options& o) {
    Players pl(o);
    InputSource& p0 = *pl.p[0];
    InputSource& p1 = *pl.p[1];
    int64_t desyncs = 0;
    for (int64_t round = 1; round <= o.rounds; ++round) {
        Match m;
        if (!make_match(m, o)) return 1;
        SyncTest st(m, o.synctest);
        while (st.frame < o.frames && m.phase != Phase::seal && m.phase != Phase::over)
            st.advance(p0.bits(m, 0), p1.bits(m, 1));
        // There is a single match, so its checksum fills both columns and stalls is 0. The verdict
        // is the mismatch count, which starts anew with each round's SyncTest and is added up
        // here.
        const uint32_t cs = State::checksum(m);
        desyncs += st.mismatches;
        print_round(round, st.frame, st.mismatches, st.rollbacks, st.depth, 0, cs, cs);
    }
    std::printf("NETTEST SUMMARY rounds=%d desyncs=%d equal=%s\n", int(o.rounds), int(desyncs),
                desyncs == 0 ? "true" : "false");
    return desyncs == 0 ? 0 : 1;
}

int run_pair(const Options& o) {
    Players pl(o);
    InputSource& p0 = *pl.p[0];
    InputSource& p1 = *pl.p[1];
    std::unique_ptr<TransportEnet> host, join;
    if (o.enet) {
        // Port 0 leaves the choice of a free port to the system, so the joining side has to ask
        // the host for the number and can only be made after it.
        host = TransportEnet::host(0);
        if (host) join = TransportEnet::join("127.0.0.1", host->port());
        if (!host || !join) {
            std::printf("NETTEST error: could not open ENet hosts on 127.0.0.1\n");
            return 1;
        }
        // Both ends are polled in turn because they share this thread, and the handshake needs
        // each side to handle the other's packets. Five seconds bound the wait, and steady_clock
        // keeps that limit unaffected by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(host->is_open() && join->is_open()) && std::chrono::steady_clock::now() < until) {
            host->poll();
            join->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!(host->is_open() && join->is_open())) {
            std::printf("NETTEST error: the ENet link did not connect on 127.0.0.1\n");
            return 1;
        }
    }
    int64_t desyncs = 0;
    bool equal = true;
    for (int64_t round = 1; round <= o.rounds; ++round) {
        Match m0, m1;
        if (!make_match(m0, o) || !make_match(m1, o)) return 1;
        // Bounds the ticks, so that a round which cannot finish, for example because every
        // datagram is lost, still ends. The default 9600 frames give 4 * 9600 + 20000 = 58400
        // ticks; a round of 1 frame still gets 20004.
        const int64_t tick_cap = 4 * o.frames + 20000;
        LocalPair::Result r;
        if (o.enet) {
            // The remainder fits the byte: rounds 249, 250 and 251 carry 249, 0 and 1. A value
            // comes back only after 250 rounds, so neighbouring rounds never share one.
            RoundLink a(*host, uint8_t(round % 250)), b(*join, uint8_t(round % 250));
            // Real sockets: a little real time per tick lets the datagrams cross.
            r = LocalPair::play(m0, m1, a, b, p0, p1, o.frames, tick_cap,
                                [] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
        } else {
            // A new simulated link for each round, so nothing in flight crosses over and no round
            // byte is needed. With --seed=1 round 1 gets 1000004 and round 2 gets 1000005: the
            // rounds differ, yet the same --seed gives the same series again.
            Loopback lb(o.seed * 1000003ULL + uint64_t(round), o.latency, o.jitter, o.loss);
            r = LocalPair::play(m0, m1, lb.end(0), lb.end(1), p0, p1, o.frames, tick_cap, [&] { lb.tick(); });
        }
        // Equal checksums count only if play finished and both sides stopped on the same frame.
        // One bad round makes equal false for good, but the remaining rounds are still played and
        // printed.
        const bool ok = r.finished && r.frames == r.frames1 && r.checksum0 == r.checksum1 && r.desyncs == 0;
        if (!r.finished) std::printf("NETTEST error: round %d did not end within %d ticks\n", int(round), int(tick_cap));
        equal = equal && ok;
        desyncs += r.desyncs;
        print_round(round, r.frames, r.desyncs, r.rollbacks, r.max_depth, r.stalls, r.checksum0, r.checksum1);
    }
    std::printf("NETTEST SUMMARY rounds=%d desyncs=%d equal=%s\n", int(o.rounds), int(desyncs),
                equal ? "true" : "false");
    return equal && desyncs == 0 ? 0 : 1;
}

int net_test(const std::vector<std::string>& args) {
    bool help = false;
    std::optional<Options> o = parse(args, help);
    if (!o) return 2;
    if (help) {
        std::fputs(HELP, stdout);
        return 0;
    }
    // With --synctest the link options are still checked by parse but not used.
    return o->synctest > 0 ? run_synctest(*o) : run_pair(*o);
}

}  // namespace

VELMORA_DRIVER("test/net_test", net_test);

}  // namespace velmora
