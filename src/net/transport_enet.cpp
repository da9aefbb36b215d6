// ENet link.
#include "net/transport_enet.h"

#include <enet/enet.h>

#include <cstdlib>

namespace velmora {

namespace {
// Carries datagrams over one ENet host, made either to listen or to connect. Arrivals and
// connection changes are handled only in poll, so the link opens when a poll meets the connect
// event, and send drops data until then. The remote pointer is set by that event and cleared on
// disconnect or close.
bool enet_ready() {
    // Runs once per process; a failed start is remembered too, so later calls return false without
    // trying again.
    static const bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

bool set_address(ENetAddress& a, const std::string& host) {
    if (enet_address_set_host_ip(&a, host.c_str()) == 0) return true;
    return enet_address_set_host(&a, host.c_str()) == 0;
}

void limit(ENetHost* h) {
    h->maximumPacketSize = TransportEnet::MAX_PACKET;
    h->maximumWaitingData = TransportEnet::MAX_WAITING;
}
}  // namespace

std::unique_ptr<TransportEnet> TransportEnet::host(uint16_t port, const std::string& bind_address) {
    if (!enet_ready()) return nullptr;
    ENetAddress a{};
    if (!set_address(a, bind_address.empty() ? std::string("127.0.0.1") : bind_address)) return nullptr;
    a.port = port;
    // One peer slot and two channels: send uses 0 for reliable data and 1 for the rest. The zeros
    // leave bandwidth unlimited.
    ENetHost* h = enet_host_create(&a, 1, 2, 0, 0);
    if (!h) return nullptr;
    limit(h);
    std::unique_ptr<TransportEnet> t(new TransportEnet());
    t->peer = h;
    t->is_server = true;
    return t;
}

std::unique_ptr<TransportEnet> TransportEnet::join(const std::string& address, uint16_t port) {
    if (!enet_ready()) return nullptr;
    ENetAddress a{};
    if (!set_address(a, address)) return nullptr;
    a.port = port;
    ENetHost* h = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!h) return nullptr;
    limit(h);
    // This only starts the attempt; connected stays false until a poll sees it succeed.
    if (!enet_host_connect(h, &a, 2, 0)) {
        enet_host_destroy(h);
        return nullptr;
    }
    std::unique_ptr<TransportEnet> t(new TransportEnet());
    t->peer = h;
    return t;
}

TransportEnet::~TransportEnet() {
    if (peer) {
        if (remote_) enet_peer_disconnect_now(remote_, 0);
        enet_host_flush(peer);
        enet_host_destroy(peer);
    }
}

uint16_t TransportEnet::port() const { return peer ? peer->address.port : 0; }

void TransportEnet::send(const Bytes& bytes) {
    if (!connected || !remote_ || !peer || bytes.empty() || bytes.size() > MAX_PACKET) return;
    enet_uint32 flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (!p) return;
    // ENet takes the packet over only when the send succeeds, so a refused one must be freed here.
    if (enet_peer_send(remote_, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    enet_host_flush(peer);
}

std::vector<Bytes> TransportEnet::poll() {
    std::vector<Bytes> out;
    if (!peer) return out;
    ENetEvent ev;
    // The size is tested first, so a full batch never takes an event off the queue and loses it.
    // The zero timeout keeps the call from waiting.
    while (out.size() < MAX_POLL && enet_host_service(peer, &ev, 0) > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                _on_connected(ev.peer->connectID, ev.peer);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (ev.peer == remote_) _on_disconnected();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (connected && ev.peer == remote_ && ev.packet->dataLength > 0)
                    out.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                // A received packet belongs to the caller, so it is freed even when ignored; its
                // bytes were copied above.
                enet_packet_destroy(ev.packet);
                break;
            default:
                break;
        }
    }
    return out;
}

void TransportEnet::close() {
    if (peer && remote_) {
        // An immediate disconnect raises no local event, so the fields are cleared by hand below.
        // The null host then makes a second close, or the destructor, do nothing.
        enet_peer_disconnect_now(remote_, 0);
        enet_host_flush(peer);
    }
    if (peer) enet_host_destroy(peer);
    peer = nullptr;
    remote_ = nullptr;
    connected = false;
}

void TransportEnet::_on_connected(uint32_t id, _ENetPeer* p) {
    remote_id = id;
    remote_ = p;
    connected = true;
}

void TransportEnet::_on_disconnected() {
    connected = false;
    remote_ = nullptr;
}

}  // namespace velmora
