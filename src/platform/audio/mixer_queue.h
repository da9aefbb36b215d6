// Lock-free single-producer single-consumer rings: commands from the game thread to the audio callback,
// notices back, and decoded samples from the stream decoder to the callback. Neither side ever waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace velmora {

// A fixed ring of N items (N a power of two) of a trivially copyable type.
template <typename T, std::size_t N>
class SpscQueue {
    static_assert((N & (N - 1)) == 0, "N must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>);

public:
    bool push(const T& item) {
        std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= N) return false;
        items_[head & (N - 1)] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& item) {
        std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (head_.load(std::memory_order_acquire) == tail) return false;
        item = items_[tail & (N - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    std::size_t size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

private:
    T items_[N]{};
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

// A ring of floats whose capacity is set once, before the two threads start using it.
class SampleRing {
public:
    explicit SampleRing(std::size_t min_capacity) {
        cap_ = 1;
        while (cap_ < min_capacity) cap_ <<= 1;
        data_ = std::make_unique<float[]>(cap_);
    }
    std::size_t capacity() const { return cap_; }
    std::size_t readable() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }
    std::size_t writable() const { return cap_ - readable(); }

    // Producer side: copies up to n floats, returns how many went in.
    std::size_t write(const float* src, std::size_t n) {
        std::size_t head = head_.load(std::memory_order_relaxed);
        std::size_t room = cap_ - (head - tail_.load(std::memory_order_acquire));
        if (n > room) n = room;
        for (std::size_t i = 0; i < n; ++i) data_[(head + i) & (cap_ - 1)] = src[i];
        head_.store(head + n, std::memory_order_release);
        return n;
    }
    // Consumer side: copies up to n floats out, returns how many came.
    std::size_t read(float* dst, std::size_t n) {
        std::size_t tail = tail_.load(std::memory_order_relaxed);
        std::size_t have = head_.load(std::memory_order_acquire) - tail;
        if (n > have) n = have;
        for (std::size_t i = 0; i < n; ++i) dst[i] = data_[(tail + i) & (cap_ - 1)];
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

private:
    std::size_t cap_ = 0;
    std::unique_ptr<float[]> data_;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace velmora
