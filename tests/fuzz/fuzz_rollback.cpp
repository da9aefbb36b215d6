// The rollback session's receive path: a session plays a round over a loopback link while the far end
// sends whatever the input says: raw datagrams, or packets built from the session's own frame
// numbers so that plausible inputs, corrections, checksums and pongs reach the deep paths.
//
// Input: byte 0 picks the local side; then records of [op][arguments], op & 7 saying what:
//   0, 1  raw datagram: [length][bytes]
//   2     INPUT: [start delta][count][word seed][ack delta][frame delta][advantage]
//   3     CHECKSUM: [frame back][4 bytes]
//   4     PING or PONG: [tick back]
//   5, 6  advance (op >> 3) + 1 ticks with the local word [2 bytes]
//   7     poll
#include <memory>

#include "fuzz_target.h"
#include "net/loopback.h"
#include "net/rollback.h"
#include "sim/match.h"

using namespace velmora;

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool more() const { return at < n; }
    uint8_t u8() { return at < n ? p[at++] : 0; }
    uint16_t u16() { return uint16_t(u8() | u8() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
};

const Match& setup_match() {
    static const Match m = [] {
        Match x;
        x.setup({"kapi", "bao"}, {"mei", "zui"});
        return x;
    }();
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reader in{data, size};
    const int side = in.u8() & 1;
    Match m = setup_match();
    Loopback lb(1, 0.0);
    Rollback rb(m, side, lb.end(0));
    Loopback::End& peer = lb.end(1);
    int ticks = 0;
    while (in.more() && ticks < 600) {
        const uint8_t op = in.u8();
        switch (op & 7) {
            case 0:
            case 1: {
                size_t len = in.u8();
                Bytes d;
                for (size_t i = 0; i < len && in.more(); ++i) d.push_back(in.u8());
                peer.send(d);
                break;
            }
            case 2: {
                int64_t start = rb.remote_conf + int8_t(in.u8());
                int n = 1 + in.u8() % Packet::MAX_SEND;
                uint16_t seed = in.u16();
                std::vector<uint16_t> words;
                for (int i = 0; i < n; ++i) words.push_back(uint16_t((seed >> (i % 11)) & 0x7FF));
                int64_t ack = rb.local_last + 1 - (in.u8() & 15);
                int64_t sim_f = rb.local_last + int8_t(in.u8()) / 8;
                peer.send(Packet::input(start, words, ack, sim_f, int8_t(in.u8())));
                break;
            }
            case 3: {
                int64_t f = (rb.sim_f / Rollback::CS_EVERY - (in.u8() & 3)) * Rollback::CS_EVERY;
                peer.send(Packet::checksum(f, in.u32()));
                break;
            }
            case 4: {
                uint32_t tick = uint32_t(std::max<int64_t>(0, rb.tick_n - in.u8()));
                peer.send(op & 8 ? Packet::ping(tick) : Packet::pong(tick - tick % Rollback::PING_EVERY));
                break;
            }
            case 5:
            case 6: {
                int64_t bits = in.u16() & 0x7FF;
                for (int k = 0; k <= (op >> 3) && ticks < 600; ++k, ++ticks) {
                    lb.tick();
                    const int64_t before = rb.sim_f;
                    auto r = rb.advance(bits);
                    FUZZ_CHECK(rb.sim_f == before + (r.stalled ? 0 : 1), "a tick steps one frame or stalls");
                    FUZZ_CHECK(rb.max_depth <= rb.max_rb + 1, "no re-simulation deeper than the limit");
                }
                break;
            }
            default: {
                lb.tick();
                ++ticks;
                const int64_t before = rb.sim_f;
                rb.poll();
                FUZZ_CHECK(rb.sim_f == before, "a poll never steps");
                break;
            }
        }
        peer.poll();  // what the session sends back is not read
    }
    rb.settled();
    rb.drained();
    rb.confirmed_pairs(0);
    return 0;
}

namespace velmora::fuzz {

std::vector<Seed> seeds() {
    auto b = [](std::initializer_list<int> v) {
        std::string s;
        for (int x : v) s.push_back(char(x));
        return s;
    };
    std::string play;  // a peer that keeps sending its inputs each tick
    for (int t = 0; t < 40; ++t) play += b({2, 1, 1, 0x10, 0, 0, 8, 0}) + b({5, 0x10, 0});
    std::string correct = b({0}) + b({5 | (7 << 3), 0, 0}) + b({2, 0, 6, 0x40, 1, 0, 0, 0}) + b({5, 0, 0}) + b({5, 0, 0});
    std::string checks;
    for (int t = 0; t < 8; ++t) checks += b({5 | (7 << 3), 0x20, 0}) + b({3, 0, 1, 2, 3, 4}) + b({4 | 8, 0}) + b({4, 3});
    return {
        {"peer_plays", b({0}) + play},
        {"late_correction", correct},
        {"checksums_and_pings", b({1}) + checks},
        {"raw_garbage", b({0, 0, 5, 1, 2, 3, 4, 5, 1, 15, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 5, 0, 0, 7})},
    };
}

}  // namespace velmora::fuzz
