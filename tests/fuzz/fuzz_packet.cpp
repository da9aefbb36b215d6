// Rollback packets from the peer: any datagram decodes to a status, and what decodes re-encodes to
// the same fields.
#include "fuzz_target.h"
#include "net/packet.h"

using namespace velmora;

// Decodes a datagram, encodes its fields again and decodes that, expecting the same fields back.
// Fields are compared rather than bytes, so an accepted datagram need not match the encoder's
// output byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes b(data, data + size);
    Packet p;
    if (Packet::decode(b, p) != Packet::Status::ok) return 0;
    Bytes again;
    switch (p.kind) {
        case Packet::KIND_INPUT:
            FUZZ_CHECK(!p.words.empty() && p.words.size() <= size_t(Packet::MAX_SEND), "INPUT frame count");
            FUZZ_CHECK(p.adv >= -127 && p.adv <= 127, "INPUT advantage within -127..127");
            // Only the fields this kind carries are passed on. The comparison below covers the
            // others too, so decode must leave those equal in both packets.
            again = Packet::input(p.start, p.words, p.ack, p.sim_f, p.adv);
            break;
        case Packet::KIND_CHECKSUM: again = Packet::checksum(p.frame, p.value); break;
        case Packet::KIND_PING: again = Packet::ping(p.value); break;
        case Packet::KIND_PONG: again = Packet::pong(p.value); break;
        // A kind added to the decoder needs a case here, or its first accepted packet aborts.
        default: FUZZ_CHECK(false, "decoded an unknown kind");
    }
    Packet q;
    FUZZ_CHECK(Packet::decode(again, q) == Packet::Status::ok, "re-encoded packet decodes");
    FUZZ_CHECK(q.kind == p.kind && q.start == p.start && q.words == p.words && q.ack == p.ack && q.sim_f == p.sim_f &&
                   q.adv == p.adv && q.frame == p.frame && q.value == p.value,
               "fields survive a round trip");
    return 0;
}

namespace velmora::fuzz {

// Most seeds come from the encoder and so follow changes to the wire format; the last is written
// by hand.
std::vector<Seed> seeds() {
    auto s = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    return {
        {"input_one", s(Packet::input(10, {16}, 9, 12, 1))},
        {"input_forty", s(Packet::input(300, std::vector<uint16_t>(40, 0x0412), 290, 305, -3))},
        {"checksum", s(Packet::checksum(30, 0xDEADBEEF))},
        {"ping", s(Packet::ping(77))},
        {"pong", s(Packet::pong(77))},
        {"input_trailing", s(Packet::input(1, {1, 2}, 1, 2, 0)) + "xyz"},
        {"unknown_kind", "\x09\x01\x02"},
    };
}

}  // namespace velmora::fuzz
