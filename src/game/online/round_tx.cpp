// Round tags on the player link.
#include "game/online/round_tx.h"

namespace velmora {

namespace {
// Shares one base transport between the current round, the previous round and control messages by
// putting a one-byte tag before each payload. Whichever view is polled, _pump drains the base and
// sorts everything into the queues, so polling one view also fills the other's. The cap applies
// separately to each round's inbox.
constexpr size_t MAX_INBOX = 4096;
}

void RoundTx::send(const Bytes& bytes) {
    Bytes d;
    d.reserve(bytes.size() + 1);
    d.push_back(round);
    d.insert(d.end(), bytes.begin(), bytes.end());
    base.send(d);
}

void RoundTx::send_control(const Json& record) {
    const std::string text = JsonText::dump(record);
    Bytes d;
    d.reserve(text.size() + 1);
    d.push_back(CONTROL);
    d.insert(d.end(), text.begin(), text.end());
    base.send(d);
}

void RoundTx::_pump() {
    for (Bytes& d : base.poll()) {
        if (d.empty()) {
            ++dropped;
            continue;
        }
        // Updated before the tag is examined, so a datagram from a stale round still shows that
        // the peer is alive. Empty datagrams do not count.
        last_rx = now();
        const uint8_t tag = d[0];
        // Control is tested first, so a round tag must never be 255.
        if (tag == CONTROL) {
            if (controls.size() >= MAX_CONTROLS) {
                ++dropped;
                continue;
            }
            controls.emplace_back(d.begin() + 1, d.end());
        } else if (tag == round && inbox_.size() < MAX_INBOX) {
            inbox_.emplace_back(d.begin() + 1, d.end());
        } else if (prev_ >= 0 && tag == uint8_t(prev_) && prev_inbox_.size() < MAX_INBOX) {
            prev_inbox_.emplace_back(d.begin() + 1, d.end());
        } else {
            ++dropped;
        }
    }
}

std::vector<Bytes> RoundTx::poll() {
    _pump();
    std::vector<Bytes> out;
    out.swap(inbox_);
    return out;
}

void RoundTx::set_round(uint8_t tag) {
    if (tag == round) return;
    prev_ = round;
    prev_inbox_.clear();
    round = tag;
    inbox_.clear();
}

void RoundTx::PrevView::send(const Bytes& bytes) {
    // With no previous round, a late send is silently discarded.
    if (o->prev_ < 0) return;
    Bytes d;
    d.push_back(uint8_t(o->prev_));
    d.insert(d.end(), bytes.begin(), bytes.end());
    o->base.send(d);
}

std::vector<Bytes> RoundTx::PrevView::poll() {
    o->_pump();
    std::vector<Bytes> out;
    out.swap(o->prev_inbox_);
    return out;
}

}  // namespace velmora
