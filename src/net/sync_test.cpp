// Synctest: roll back and re-simulate every frame.
#include "net/sync_test.h"

namespace velmora {

namespace {
// Steps the match once and records the state before it, both words, the event texts and the
// checksum after it. Once enough frames are recorded, it loads an older state and replays the
// stored words against those records.
std::vector<std::string> texts(const std::vector<FightEvent>& evs) {
    std::vector<std::string> out;
    out.reserve(evs.size());
    for (const auto& e : evs) out.push_back(e.to_text());
    return out;
}
}  // namespace

std::vector<FightEvent> SyncTest::advance(int64_t in0, int64_t in1) {
    Frame& fr = hist_[frame];
    State::save_into(m, fr.before);
    fr.in0 = in0;
    fr.in1 = in1;
    std::vector<FightEvent> first = m.step(in0, in1);
    fr.events = texts(first);
    fr.cs_after = State::checksum(m);
    frame += 1;

    // With depth 3, the first two calls give -2 and -1 and only record; the third gives 0 and
    // re-runs frames 0 to 2.
    const int64_t from = frame - depth;
    if (from >= 0) {
        rollbacks += 1;
        State::load(m, hist_[from].before);
        for (int64_t f = from; f < frame; ++f) {
            const Frame& h = hist_[f];
            const std::vector<std::string> ev = texts(m.step(h.in0, h.in1));
            checked += 1;
            if (State::checksum(m) != h.cs_after || ev != h.events) {
                mismatches += 1;
                if (first_mismatch < 0) first_mismatch = f;
            }
        }
    }
    while (!hist_.empty() && hist_.begin()->first < frame - depth) hist_.erase(hist_.begin());
    return first;
}

}  // namespace velmora
