// The abstract link: whole datagrams in and out. Rollback and the online session only know this.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

using Bytes = std::vector<uint8_t>;

class Transport {
public:
    virtual ~Transport() = default;
    // Hands one datagram to the link; a link that is not open drops it.
    virtual void send(const Bytes& bytes) { (void)bytes; }
    // Datagrams received since the last call, oldest first, each whole.
    virtual std::vector<Bytes> poll() { return {}; }
    // Datagrams can flow now.
    virtual bool is_open() const { return false; }
    virtual void close() {}
};

}  // namespace velmora
