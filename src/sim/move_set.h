// A fighter's built move set: move key -> move record, in the builder's insertion order, plus the two
// guard counters the match derives from the stance heavies. Records are named by their key wherever
// state leaves the simulation (checksums, dumps): a pointer into a set is identified, never walked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/move_record.h"

namespace velmora {

class MoveSet {
public:
    // Keys of the guard counters of stance 0 and 1. They are no slot of the set (entries() leaves
    // them out) but find() and key_of() know them.
    static constexpr std::array<std::string_view, 2> GUARD_COUNTER_KEYS = {"gc", "gc1"};

    // The fighter id the set was built for; "" for an empty set.
    const std::string& fid() const { return fid_; }

    // nullptr when the set has no move under that key (e.g. "s4" for most fighters).
    const MoveRecord* find(std::string_view key) const {
        // Keys are short: their length and first letter settle almost every mismatch without a
        // call to compare the rest (the match and the CPU opponent look moves up every tick).
        if (key.empty()) return nullptr;
        for (const auto& [k, m] : entries_)
            if (k.size() == key.size() && k[0] == key[0] && std::string_view(k) == key) return &m;
        for (size_t st = 0; st < 2; ++st)
            if (key == GUARD_COUNTER_KEYS[st]) return &gc_[st];
        return nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    const std::vector<std::pair<std::string, MoveRecord>>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    // The guard counter of a stance (0 or 1).
    const MoveRecord* guard_counter(int64_t stance) const { return &gc_[stance == 1 ? 1 : 0]; }

    // The key under which this set holds the very record m points at; "" when m is not one of its
    // records (a copy of a record is not the record).
    std::string_view key_of(const MoveRecord* m) const {
        if (!m || entries_.empty()) return {};
        // Records sit in one array, a fixed stride apart: the address gives the index at once.
        const auto a = reinterpret_cast<uintptr_t>(m);
        const auto first = reinterpret_cast<uintptr_t>(&entries_.front().second);
        if (a >= first) {
            const uintptr_t i = (a - first) / sizeof(Entry);
            if (i < entries_.size() && &entries_[i].second == m) return entries_[i].first;
        }
        for (size_t st = 0; st < 2; ++st)
            if (m == &gc_[st]) return GUARD_COUNTER_KEYS[st];
        return {};
    }

    // ---- builder only ----
    void reserve(size_t n) { entries_.reserve(n); }
    void set_fid(std::string fid) { fid_ = std::move(fid); }
    // Appends (or replaces) a record.
    void put(std::string key, MoveRecord m) {
        for (auto& e : entries_)
            if (e.first == key) { e.second = std::move(m); return; }
        entries_.emplace_back(std::move(key), std::move(m));
    }
    void set_guard_counter(int64_t stance, MoveRecord m) { gc_[stance == 1 ? 1 : 0] = std::move(m); }

private:
    using Entry = std::pair<std::string, MoveRecord>;
    std::string fid_;
    std::vector<Entry> entries_;
    std::array<MoveRecord, 2> gc_{};
};

}  // namespace velmora
