// Wire form of the rollback packets INPUT, CHECKSUM, PING and PONG (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/transport.h"

namespace velmora {

struct Packet {
    static constexpr uint8_t KIND_INPUT = 1;
    static constexpr uint8_t KIND_CHECKSUM = 2;
    static constexpr uint8_t KIND_PING = 3;
    static constexpr uint8_t KIND_PONG = 4;
    static constexpr int MAX_SEND = 40;               // frames per input packet
    static constexpr size_t INPUT_BASE = 15;          // INPUT is 15 + 2n bytes
    static constexpr size_t CHECKSUM_SIZE = 9;
    static constexpr size_t PING_SIZE = 5;            // PONG too

    enum class Status {
        ok,
        empty,       // nothing to read: ignored
        truncated,   // shorter than its kind needs
        oversized,   // more frames than MAX_SEND
        malformed,   // a field out of its range (n of 0, an advantage of -128)
        unknown,     // a kind this build does not speak
    };

    uint8_t kind = 0;
    // INPUT
    int64_t start = 0;
    std::vector<uint16_t> words;
    int64_t ack = 0;      // the sender's remote_conf + 1
    int64_t sim_f = 0;
    int64_t adv = 0;      // signed, -127..127
    // CHECKSUM
    int64_t frame = 0;
    // CHECKSUM: the checksum; PING and PONG: the tick carried
    uint32_t value = 0;

    // Frames are sent as 32-bit unsigned fields (negative ones as 0); adv is clamped to -127..127.
    static Bytes input(int64_t start, const std::vector<uint16_t>& words, int64_t ack, int64_t sim_f, int64_t adv);
    static Bytes checksum(int64_t frame, uint32_t cs);
    static Bytes ping(uint32_t tick);
    static Bytes pong(uint32_t tick);

    // Reads one datagram: it must hold at least its kind's fields (INPUT 15 + 2n bytes, n 1..MAX_SEND);
    // bytes beyond them are ignored, so a newer peer that appends fields is still understood.
    static Status decode(const Bytes& b, Packet& out);
};

}  // namespace velmora
