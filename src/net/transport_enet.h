// The local-network link: one ENet host (listening) or client (connecting) with one remote peer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace velmora {

class TransportEnet : public Transport {
public:
    // The peer is untrusted: ENet refuses bigger datagrams and caps what it may keep us buffering.
    static constexpr size_t MAX_PACKET = 64 * 1024;
    static constexpr size_t MAX_WAITING = 1024 * 1024;
    // Datagrams taken per poll; the rest wait in ENet for the next poll.
    static constexpr size_t MAX_POLL = 1024;

    // Listens on UDP `port` (0: any free port, see port()) for at most one client. Binds loopback
    // unless another address is asked for. nullptr when the host cannot be made (port taken, ...).
    static std::unique_ptr<TransportEnet> host(uint16_t port, const std::string& bind_address = "127.0.0.1");
    // Connects to address:port (numeric addresses are never looked up). nullptr when it cannot start.
    static std::unique_ptr<TransportEnet> join(const std::string& address, uint16_t port);

    TransportEnet(const TransportEnet&) = delete;
    TransportEnet& operator=(const TransportEnet&) = delete;
    ~TransportEnet() override;

    // Unreliable and unsequenced unless `reliable` is set; dropped while not connected.
    void send(const Bytes& bytes) override;
    // Services the host, then returns the datagrams that arrived, in arrival order.
    std::vector<Bytes> poll() override;
    bool is_open() const override { return connected; }
    void close() override;

    // The UDP port the host is bound to (the real one when made with port 0).
    uint16_t port() const;

    void _on_connected(uint32_t id, _ENetPeer* p);
    void _on_disconnected();

    _ENetHost* peer = nullptr;   // owned
    uint32_t remote_id = 0;
    bool connected = false;
    bool is_server = false;
    bool reliable = false;

private:
    TransportEnet() = default;
    _ENetPeer* remote_ = nullptr;
};

}  // namespace velmora
