// A fighter's built move set: move key -> move record, in the builder's insertion order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/move_record.h"

namespace velmora {

class MoveSet {
public:
    // nullptr when the set has no move under that key (e.g. "s4" for most fighters).
    const MoveRecord* find(std::string_view key) const {
        for (const auto& [k, m] : entries_)
            if (k == key) return &m;
        return nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    const std::vector<std::pair<std::string, MoveRecord>>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    void reserve(size_t n) { entries_.reserve(n); }

    // Builder only: appends (or replaces) a record.
    void put(std::string key, MoveRecord m) {
        for (auto& e : entries_)
            if (e.first == key) { e.second = std::move(m); return; }
        entries_.emplace_back(std::move(key), std::move(m));
    }

private:
    std::vector<std::pair<std::string, MoveRecord>> entries_;
};

}  // namespace velmora
