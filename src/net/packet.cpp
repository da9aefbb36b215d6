// Rollback packet encoding and decoding.
#include "net/packet.h"

#include <algorithm>

namespace velmora {

namespace {
// put32() and get32() move the 32-bit fields, low byte first; the builders append their fields in
// a fixed order and decode() reads them back at matching offsets, so both must change together.
// decode() writes to `out` only once a packet has passed its checks, so after any status but ok
// the caller's packet is as it was.
void put32(Bytes& b, int64_t v) {
    // Large values saturate instead of wrapping: 0x100000000 is sent as 0xffffffff.
    uint32_t u = v < 0 ? 0u : v > 0xffffffffLL ? 0xffffffffu : uint32_t(v);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
}
uint32_t get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
}  // namespace

Bytes Packet::input(int64_t start, const std::vector<uint16_t>& words, int64_t ack, int64_t sim_f, int64_t adv) {
    Bytes b;
    b.reserve(INPUT_BASE + 2 * words.size());
    b.push_back(KIND_INPUT);
    put32(b, start);
    // The count has one byte, and decode() refuses more than MAX_SEND words, so callers must stay
    // within that.
    b.push_back(uint8_t(words.size()));
    for (uint16_t w : words) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    }
    put32(b, ack);
    put32(b, sim_f);
    // The int8_t cast keeps the sign in two's complement: -3 travels as 0xfd and decode() casts it
    // back to -3.
    b.push_back(uint8_t(int8_t(std::clamp<int64_t>(adv, -127, 127))));
    return b;
}

Bytes Packet::checksum(int64_t frame, uint32_t cs) {
    Bytes b{KIND_CHECKSUM};
    put32(b, frame);
    put32(b, cs);
    return b;
}

Bytes Packet::ping(uint32_t tick) {
    Bytes b{KIND_PING};
    put32(b, tick);
    return b;
}

Bytes Packet::pong(uint32_t tick) {
    Bytes b{KIND_PONG};
    put32(b, tick);
    return b;
}

Packet::Status Packet::decode(const Bytes& b, Packet& out) {
    if (b.empty()) return Status::empty;
    const uint8_t kind = b[0];
    switch (kind) {
        case KIND_INPUT: {
            // This makes b[5] readable; the full length can be checked only once n is known.
            if (b.size() < INPUT_BASE) return Status::truncated;
            const size_t n = b[5];
            if (n == 0) return Status::malformed;
            if (n > size_t(MAX_SEND)) return Status::oversized;
            // Bytes past the kind's own fields are a newer peer's additions: ignored.
            if (b.size() < INPUT_BASE + 2 * n) return Status::truncated;
            // The advantage is sent clamped to -127..127: -128 comes from no peer of ours.
            if (b[14 + 2 * n] == 0x80) return Status::malformed;
            out = Packet{};
            out.kind = kind;
            out.start = get32(b, 1);
            out.words.resize(n);
            // The fields after the words shift by 2n: with n = 3 the ack is at byte 12, the frame
            // at 16 and the advantage at 20, the last of 21 bytes.
            for (size_t i = 0; i < n; ++i) out.words[i] = uint16_t(b[6 + 2 * i] | b[7 + 2 * i] << 8);
            out.ack = get32(b, 6 + 2 * n);
            out.sim_f = get32(b, 10 + 2 * n);
            out.adv = int8_t(b[14 + 2 * n]);
            return Status::ok;
        }
        case KIND_CHECKSUM:
            if (b.size() < CHECKSUM_SIZE) return Status::truncated;
            out = Packet{};
            out.kind = kind;
            out.frame = get32(b, 1);
            out.value = get32(b, 5);
            return Status::ok;
        case KIND_PING:
        case KIND_PONG:
            if (b.size() < PING_SIZE) return Status::truncated;
            out = Packet{};
            out.kind = kind;
            out.value = get32(b, 1);
            return Status::ok;
        default:
            return Status::unknown;
    }
}

}  // namespace velmora
