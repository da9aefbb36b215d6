// The frame profiler's running sums and its report line.
#include "game/director/prof.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace velmora {

bool Prof::on = false;
int64_t Prof::frames = 0;

namespace {
std::map<std::string, int64_t>& table() { return Prof::acc; }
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

std::string Prof::report() {
    std::vector<std::pair<std::string, int64_t>> rows(table().begin(), table().end());
    // Equal sums keep the keys' alphabetical order, so the line is the same on every run.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const double per = 1000.0 * double(std::max<int64_t>(1, frames));
    std::string entries;
    for (const auto& [key, us] : rows) {
        char num[32];
        std::snprintf(num, sizeof num, " %.2f", double(us) / per);
        if (!entries.empty()) entries += " | ";
        entries += key + num;
    }
    char head[64];
    std::snprintf(head, sizeof head, "PROF ms/frame over %lld frames: ", static_cast<long long>(frames));
    return head + entries;
}

void Prof::reset() {
    table().clear();
    frames = 0;
}

}  // namespace velmora
