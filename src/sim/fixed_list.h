// A list with a fixed inline capacity: copying a fighter never allocates for its input history.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace velmora {

template <class T, size_t N>
class FixedList {
public:
    static constexpr size_t CAPACITY = N;

    FixedList() = default;
    FixedList(std::initializer_list<T> init) {
        for (const T& v : init) push_back(v);
    }

    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    bool full() const { return n_ == N; }
    void clear() { n_ = 0; }

    // Refused (returns false) when full.
    bool push_back(const T& v) {
        if (n_ == N) return false;
        v_[n_++] = v;
        return true;
    }
    // Appends; a full list first drops its oldest entry.
    void push_drop_oldest(const T& v) {
        if (n_ == N) {
            for (size_t i = 1; i < N; ++i) v_[i - 1] = v_[i];
            --n_;
        }
        v_[n_++] = v;
    }

    const T& operator[](size_t i) const { return v_[i]; }
    T& operator[](size_t i) { return v_[i]; }
    const T& back() const { return v_[n_ - 1]; }
    const T* begin() const { return v_.data(); }
    const T* end() const { return v_.data() + n_; }
    T* begin() { return v_.data(); }
    T* end() { return v_.data() + n_; }

    bool operator==(const FixedList& o) const {
        if (n_ != o.n_) return false;
        for (size_t i = 0; i < n_; ++i)
            if (!(v_[i] == o.v_[i])) return false;
        return true;
    }

private:
    std::array<T, N> v_{};
    size_t n_ = 0;
};

}  // namespace velmora
