// Grading of seal presses and the choice of the finisher from the grades.
#include "sim/seal.h"

namespace velmora {

std::string_view Seal::name_of(Finisher kind) {
    for (const auto& row : NAMES)
        if (row.kind == kind) return row.name;
    return {};
}

void Seal::start(int64_t n, Rng& rng) {
    if (n < 0) n = 0;
    prompts.clear();
    results.clear();
    // Takes exactly one draw per prompt, so the generator's later numbers depend on n. BUTTONS has
    // 4 entries, which divides 2^32 evenly, so the remainder favours no button. The same button
    // may come up twice.
    for (int64_t k = 0; k < n; ++k)
        prompts.emplace_back(BUTTONS[rng.next_u32() % BUTTONS.size()]);
    i = 0;
    t = 0.0;
    active = n > 0;
    soul_ring = false;
    perfect_w = PERFECT;
    good_w = GOOD;
}

void Seal::start_soul(Rng& rng) {
    start(1, rng);
    // These settings must follow start(), which resets the flag and both windows.
    soul_ring = true;
    perfect_w = SOUL_PERFECT;
    // With both windows equal, a soul ring has no good grade: within 0.06 s is perfect, anything
    // else a miss.
    good_w = SOUL_PERFECT;
}

SealResult Seal::advance(double real_dt) {
    if (!active) return {};
    t += real_dt;
    // An unanswered prompt lasts until 0.9 + 0.3 = 1.2 s. One call settles at most one prompt, and
    // _resolve drops any time left over.
    if (t > WINDOW + good_w) return _resolve(SealGrade::miss);
    return {};
}

SealResult Seal::press(std::string_view btn) {
    // An early press is ignored rather than graded, even with the wrong button.
    if (!active || t < GRACE) return {};
    if (btn != current()) return _resolve(SealGrade::miss);
    const double d = t - WINDOW;
    const double err = d < 0.0 ? -d : d;
    if (err <= perfect_w) return _resolve(SealGrade::perfect);
    if (err <= good_w) return _resolve(SealGrade::good);
    return _resolve(SealGrade::miss);
}

SealResult Seal::_resolve(SealGrade grade) {
    results.push_back(grade);
    // Takes the index before i moves on, so the result names the prompt just graded.
    SealResult r{grade, i};
    i += 1;
    t = 0.0;
    if (i >= static_cast<int64_t>(prompts.size())) active = false;
    return r;
}

std::string Seal::current() const {
    if (!active || i < 0 || i >= static_cast<int64_t>(prompts.size())) return "";
    return prompts[static_cast<size_t>(i)];
}

double Seal::ring() const {
    const double r = 1.0 - t / WINDOW;
    return r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
}

bool Seal::done() const {
    // The check on prompts keeps a seal that was never started from counting as done.
    return !active && !prompts.empty() && results.size() == prompts.size();
}

bool Seal::captured() const {
    return soul_ring && results.size() == 1 && results[0] == SealGrade::perfect;
}

int64_t Seal::perfects() const {
    int64_t n = 0;
    for (const auto& r : results)
        if (r == SealGrade::perfect) ++n;
    return n;
}

Finisher Seal::finisher() const {
    const auto n = static_cast<int64_t>(prompts.size());
    int64_t good = 0;
    for (const auto& r : results)
        if (r == SealGrade::good) ++good;
    const int64_t perfect = perfects();
    // Mountain wants every prompt answered perfect, so a seal read before its end never earns it.
    // With no prompts the count rule below holds (0 >= 0): the director never starts such a seal.
    if (n > 0 && perfect == n) return Finisher::mountain;
    // Half the prompts, rounded up, must be good or better: 2 of 3, or 3 of 5.
    if (perfect + good >= (n + 1) / 2) return Finisher::gourd;
    return Finisher::cloud;
}

}  // namespace velmora
