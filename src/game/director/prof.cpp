// The frame profiler's running sums.
#include "game/director/prof.h"

#include <chrono>

namespace velmora {

bool Prof::on = false;

namespace {
std::map<std::string, int64_t>& table() {
    static std::map<std::string, int64_t> t;
    return t;
}
int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Prof::t() { return on ? now_us() : 0; }

void Prof::add(const std::string& key, int64_t t0) {
    if (on) table()[key] += now_us() - t0;
}

const std::map<std::string, int64_t>& Prof::sums() { return table(); }

void Prof::reset() { table().clear(); }

}  // namespace velmora
