// The player link as the rollback session sees it: every datagram carries the round tag in front, so
// packets of another round or match are dropped, and tag 255 carries the control messages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/transport.h"
#include "platform/io/json.h"

namespace velmora {

class RoundTx : public Transport {
public:
    static constexpr uint8_t CONTROL = 255;
    static constexpr size_t MAX_CONTROLS = 64;   // kept between ticks; more are dropped (a flood)

    RoundTx(Transport& base_, std::function<int64_t()> clock) : base(base_), now(std::move(clock)) {}

    void send(const Bytes& bytes) override;
    void send_control(const Json& record);
    // The payloads of this round; control messages go to `controls`, the previous round's to its view.
    std::vector<Bytes> poll() override;
    bool is_open() const override { return base.is_open(); }
    void close() override { base.close(); }

    // Moves to a new round tag; the old one stays readable through previous() until dropped.
    void set_round(uint8_t tag);
    void drop_previous() { prev_ = -1; prev_inbox_.clear(); }
    Transport& previous() { return prev_view_; }

    Transport& base;
    uint8_t round = 0;
    std::vector<std::string> controls;   // texts of control messages, oldest first
    int64_t last_rx = 0;
    int64_t dropped = 0;                 // datagrams of another round, empty or over the caps

private:
    void _pump();
    struct PrevView : Transport {
        explicit PrevView(RoundTx* owner) : o(owner) {}
        RoundTx* o;
        void send(const Bytes& bytes) override;
        std::vector<Bytes> poll() override;
        bool is_open() const override { return o->base.is_open(); }
    };
    std::function<int64_t()> now;
    std::vector<Bytes> inbox_;
    int prev_ = -1;
    std::vector<Bytes> prev_inbox_;
    PrevView prev_view_{this};
};

}  // namespace velmora
